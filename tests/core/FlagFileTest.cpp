// The unlock file: what unlocks the spectator mode, and what a win leaves on disk.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "../common/TempDir.h"

#include "core/UnitCore.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

class FlagFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }
  static void Put(const std::string& bytes) {
    std::ofstream("flag.txt", std::ios::binary) << bytes;
  }
  static std::string Get() {
    std::ifstream in("flag.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::optional<TempDir> dir_;
};

TEST_F(FlagFile, TheNoteIsItsFiftySixShiftJisBytes) {
  EXPECT_EQ(UnlockNote.size(), 56u);
  EXPECT_EQ(UnlockNote, plat::Sjis("観戦の印です。このファイルを残すと観戦モードが選べます。"));
}

TEST_F(FlagFile, OnlyTheExactNoteOnTheFirstLineUnlocks) {
  struct Case {
    std::string content;
    bool unlocks;
  };
  const std::string utf8Note = "観戦の印です。このファイルを残すと観戦モードが選べます。";
  for (const Case& c : {Case{UnlockNote, true},
                        {UnlockNote + "\n", true},
                        {UnlockNote + "\r\nmore lines\r\n", true},
                        {UnlockNote + " ", false},
                        {" " + UnlockNote, false},
                        {UnlockNote.substr(0, 54), false},
                        {utf8Note, false},
                        {"", false},
                        {"\n" + UnlockNote, false}}) {
    Put(c.content);
    EXPECT_EQ(CheckFlagFile(), c.unlocks) << plat::ToUtf8(c.content);
  }
  fs::remove("flag.txt");
  EXPECT_FALSE(CheckFlagFile());
  fs::create_directory("flag.txt");
  EXPECT_FALSE(CheckFlagFile());
}

TEST_F(FlagFile, AWinWritesExactlyTheNoteWhateverWasThere) {
  Put("something much longer than the note, which must not survive in any part of the file");
  WriteFlagFile();
  EXPECT_EQ(Get(), UnlockNote);
  EXPECT_TRUE(CheckFlagFile());
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "a temporary file was left beside flag.txt";
}

// Running as root, permissions do not stop a write; a folder where the file must go does.
TEST_F(FlagFile, AFailedWriteRaisesAndLeavesNothingThatUnlocks) {
  fs::create_directories("flag.txt/inside");
  EXPECT_THROW(WriteFlagFile(), plat::Error);
  EXPECT_FALSE(CheckFlagFile());
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "a temporary file was left beside flag.txt";
}

// Only its first line counts, so a note followed by more than a note's worth still
// unlocks, and a file that never ends (of /proc, which a link makes look like a regular
// file of no size) is not read to its end.
TEST_F(FlagFile, OnlyTheStartOfALongOrEndlessFileIsRead) {
  Put(UnlockNote + "\r\n" + std::string(1 << 20, 'x'));
  EXPECT_TRUE(CheckFlagFile());
#ifndef _WIN32
  fs::remove("flag.txt");
  fs::create_symlink("/proc/self/pagemap", "flag.txt");
  EXPECT_FALSE(CheckFlagFile());
#endif
}

}  // namespace
