// The unlock file: what unlocks the spectator mode, and what a win leaves on disk.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../common/ScopedEnv.h"
#include "../common/TempDir.h"

#include "core/UnitCore.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Each test in a folder of its own, with the player's data folder (where the note goes
// when the game's folder refuses writes), as each system names it, inside it.
class FlagFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.emplace();
    const std::string data = (dir_->Path() / "data").string();
    for (const char* name : {"XDG_DATA_HOME", "APPDATA"})
      env_.emplace_back(std::make_unique<ScopedEnv>(name, data.c_str()));
    fallback_ = dir_->Path() / "data" / "quorvane" / "flag.txt";
  }
  void TearDown() override {
    env_.clear();
    dir_.reset();
  }
  static void Put(const std::string& bytes) {
    std::ofstream("flag.txt", std::ios::binary) << bytes;
  }
  static std::string Get() {
    std::ifstream in("flag.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void PutFallback(const std::string& bytes) {
    fs::create_directories(fallback_.parent_path());
    std::ofstream(fallback_, std::ios::binary) << bytes;
  }
  std::optional<TempDir> dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  fs::path fallback_;
};

TEST_F(FlagFile, TheNoteIsItsFiftySixShiftJisBytes) {
  EXPECT_EQ(UnlockNote.size(), 56u);
  EXPECT_EQ(UnlockNote, plat::Sjis("観戦の印です。このファイルを残すと観戦モードが選べます。"));
}

TEST_F(FlagFile, OnlyTheExactNoteOnTheFirstLineUnlocks) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: a folder of that name
    bool unlocks;
  };
  const std::string utf8Note = "観戦の印です。このファイルを残すと観戦モードが選べます。";
  for (const Case& c : {Case{"the note", UnlockNote, true},
                        {"the note and LF", UnlockNote + "\n", true},
                        {"the note, CR LF and more lines", UnlockNote + "\r\nmore lines\r\n", true},
                        {"a trailing blank", UnlockNote + " ", false},
                        {"a leading blank", " " + UnlockNote, false},
                        {"cut short", UnlockNote.substr(0, 54), false},
                        {"in UTF-8", utf8Note, false},
                        {"empty", std::string(), false},
                        {"an LF first", "\n" + UnlockNote, false},
                        {"a blank line first", "\r\n" + UnlockNote, false},
                        {"a folder", std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all("flag.txt");
    if (c.content)
      Put(*c.content);
    else
      fs::create_directories("flag.txt/inside");
    EXPECT_EQ(CheckFlagFile(), c.unlocks);
  }
  fs::remove_all("flag.txt");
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
  // Nothing is left beside it, and a folder in the way is a fault of the note's place, not
  // a folder that refuses writes: the note is not sent to the player's data folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "a temporary file or the data folder was left beside flag.txt";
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

TEST_F(FlagFile, TheNoteUnlocksFromEitherPlace) {
  struct Case {
    const char* local;     // nullptr: no flag.txt beside dat/
    const char* fallback;  // nullptr: none in the player's data folder
    bool unlocks;
  };
  const std::string note = UnlockNote, other = "not the note";
  for (const Case& c : {Case{nullptr, nullptr, false},
                        {note.c_str(), nullptr, true},
                        {nullptr, note.c_str(), true},
                        {other.c_str(), note.c_str(), true},
                        {note.c_str(), other.c_str(), true},
                        {other.c_str(), other.c_str(), false}}) {
    SCOPED_TRACE(std::string(c.local ? c.local : "-") + " / " + (c.fallback ? c.fallback : "-"));
    fs::remove("flag.txt");
    fs::remove(fallback_);
    if (c.local) Put(c.local);
    if (c.fallback) PutFallback(c.fallback);
    EXPECT_EQ(CheckFlagFile(), c.unlocks);
  }
  // A folder where the fallback note would be is not a note.
  fs::remove("flag.txt");
  fs::remove(fallback_);
  fs::create_directories(fallback_);
  EXPECT_FALSE(CheckFlagFile());
}

// A game folder that can be written keeps its note there, as the portable layouts do.
TEST_F(FlagFile, AWritableGameFolderKeepsTheNoteBesideDat) {
  WriteFlagFile();
  EXPECT_EQ(Get(), UnlockNote);
  EXPECT_FALSE(fs::exists(fallback_.parent_path()));
}

#ifndef _WIN32
TEST(DataFolder, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string folder;
  };
  for (const Case& c : {Case{"/x/data", "/home/p", "/x/data/quorvane"},
                        {nullptr, "/home/p", "/home/p/.local/share/quorvane"},
                        {"", "/home/p", "/home/p/.local/share/quorvane"},
                        {"relative/data", "/home/p", "/home/p/.local/share/quorvane"},
                        {nullptr, nullptr, ""}}) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(plat::DataFolder(), c.folder);
  }
}

// WriteFlagFile in the folder `game`, in a child process run as an ordinary user (root
// writes through any permission, so a root test's child becomes nobody). Returns the
// child's status: 0 written, 1 raised an error.
int WriteFlagFileAsOrdinaryUser() {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(90);
    }
    if (chdir("game") != 0) _exit(91);
    try {
      WriteFlagFile();
      _exit(0);
    } catch (const plat::Error&) {
      _exit(1);
    }
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FlagFile, AGameFolderThatRefusesWritesSendsTheNoteToTheDataFolder) {
  using fs::perms;
  const perms open = perms::all, enter = perms::group_read | perms::group_exec |
                                         perms::others_read | perms::others_exec,
              shut = perms::owner_read | perms::owner_exec | enter;
  fs::create_directories("game/dat");
  fs::create_directories("data");
  fs::permissions(dir_->Path(), perms::owner_all | enter);  // the child must get in
  fs::permissions("game", shut);
  fs::permissions("data", open);

  ASSERT_EQ(WriteFlagFileAsOrdinaryUser(), 0);
  EXPECT_EQ(GetFile(fallback_.string()), UnlockNote);
  EXPECT_FALSE(fs::exists("game/flag.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(fallback_.parent_path()), {}), 1)
      << "a temporary file was left beside the note";
  fs::current_path("game");
  EXPECT_TRUE(CheckFlagFile());
  fs::current_path("..");

  // When the data folder refuses too, the error is raised and nothing is left that unlocks.
  fs::remove_all("data");
  fs::create_directories("data");
  fs::permissions("data", shut);
  EXPECT_EQ(WriteFlagFileAsOrdinaryUser(), 1);
  EXPECT_FALSE(fs::exists("data/quorvane"));
  EXPECT_FALSE(fs::exists("game/flag.txt"));
  fs::permissions("game", open);
  fs::permissions("data", open);
}
#endif

}  // namespace
