// Files as a careless or hostile user leaves them: the file layer reads only regular files,
// never past their bound, and writes only through a file it has just made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "../common/TempDir.h"
#include "platform/Files.h"
#include "platform/SystemFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBound = 4096;

std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

// Every case returns at once: a read that waited (a FIFO with no writer) or went on (a
// device, a file of /proc) would hold the test until its time-out.
TEST(HostileFiles, OnlyRegularFilesAreReadAndNeverPastTheirBound) {
  struct Case {
    const char* name;
    std::function<void()> make;  // what stands at "f"
    int result;
    size_t bytesKept;
  } const cases[] = {
      {"regular", [] { PutFile("f", "abc"); }, 0, 3},
      {"exactly the bound", [] { PutFile("f", std::string(kBound, 'x')); }, 0, kBound},
      {"one byte past it", [] { PutFile("f", std::string(kBound + 1, 'x')); }, EFBIG, kBound},
      {"missing", [] {}, ENOENT, 0},
      {"folder", [] { fs::create_directory("f"); }, ENODEV, 0},
#ifndef _WIN32  // no FIFO, no /dev, no /proc, links only for the privileged
      {"link to a regular file", [] { PutFile("g", "abc"), fs::create_symlink("g", "f"); }, 0, 3},
      {"dangling link", [] { fs::create_symlink("nowhere", "f"); }, ENOENT, 0},
      {"FIFO", [] { ASSERT_EQ(mkfifo("f", 0644), 0); }, ENODEV, 0},
      {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "f"); }, ENODEV, 0},
      {"link to /dev/urandom", [] { fs::create_symlink("/dev/urandom", "f"); }, ENODEV, 0},
      // A regular file by its type, of no size by its claim, and far larger when read.
      {"link to /proc/self/pagemap", [] { fs::create_symlink("/proc/self/pagemap", "f"); },
       EFBIG, kBound},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make();
    std::string bytes = "old";
    EXPECT_EQ(plat::ReadRegularFile("f", kBound, bytes), c.result);
    EXPECT_EQ(bytes.size(), c.bytesKept);
  }
}

// Whatever stands where a careless or hostile user put it, the write makes its own file
// and renames it into place: nothing is written through a link, nothing else is touched.
TEST(HostileFiles, WritesGoThroughAFreshFileAndNeverThroughALink) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } const cases[] = {
      {"nothing there", [] {}},
      {"an old note", [] { PutFile("note", "old"); }},
#ifndef _WIN32
      {"link at the note", [] { fs::create_symlink("precious", "note"); }},
      {"link at the old temporary name", [] { fs::create_symlink("precious", "note.tmp"); }},
      {"FIFO at the old temporary name", [] { ASSERT_EQ(mkfifo("note.tmp", 0644), 0); }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PutFile("precious", "keep me");
    c.make();
    std::set<std::string> names = Names();
    names.insert("note");
    ASSERT_EQ(plat::WriteFileAtomic("note", "new"), 0);
    EXPECT_EQ(GetFile("precious"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("note")));
    EXPECT_EQ(GetFile("note"), "new");
    EXPECT_EQ(Names(), names) << "a temporary file was left behind, or something removed";
  }
}

#ifndef _WIN32
// The file a write makes first is new or nothing: a link or a dangling link at its name,
// which would take the bytes elsewhere, makes it fail and stay as it stood.
TEST(HostileFiles, ANewFileIsNeverMadeThroughWhatStandsAtItsName) {
  TempDir dir;
  PutFile("precious", "keep me");
  fs::create_symlink("precious", "link");
  fs::create_symlink("missing", "dangling");
  EXPECT_EQ(plat::WriteNewFile("link", "x"), EEXIST);
  EXPECT_EQ(plat::WriteNewFile("dangling", "x"), EEXIST);
  EXPECT_EQ(GetFile("precious"), "keep me");
  EXPECT_FALSE(fs::exists("missing"));
  EXPECT_EQ(plat::WriteNewFile("fresh", "x"), 0);
  EXPECT_EQ(GetFile("fresh"), "x");
}
#endif

}  // namespace
