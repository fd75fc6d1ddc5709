// The Windows parts of the platform: code page 932 through the system, files by UTF-8 name
// through the wide-character calls, the settings folder, the unlock note's place, and GDI
// text in the font shipped beside the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "../../common/ScopedEnv.h"
#include "core/UnitCore.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/FontEngine.h"
#include "platform/PlayerSettings.h"
#include "platform/SystemFiles.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;

TEST(CodePage932, BadBytesBecomeReplacementCharactersAndDecodingGoesOn) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  for (const Case& c : {Case{"a\x81", "a\xEF\xBF\xBD"},          // a lead byte cut short
                        Case{"\x81\x20" "b", "\xEF\xBF\xBD b"},   // a trail byte out of range
                        Case{"\x82\xA0\x81", "あ\xEF\xBF\xBD"},
                        Case{"", ""}}) {
    SCOPED_TRACE(c.sjis);
    EXPECT_EQ(plat::ToUtf8(c.sjis), c.utf8);
  }
}

TEST(CodePage932, TextWithoutAShiftJisFormNamesTheByteWhereItFails) {
  try {
    plat::FromUtf8("aあ\xF0\x9F\x98\x80");
    FAIL() << "no error";
  } catch (const plat::Error& e) {
    EXPECT_NE(e.Text().find("at byte 4"), std::string::npos) << e.Text();
  }
  EXPECT_THROW(plat::FromUtf8("\xC3"), plat::Error);  // UTF-8 cut short
  EXPECT_EQ(plat::FromUtf8("ゲームオーバー"), plat::Sjis("ゲームオーバー"));
}

// A folder with a Japanese name under the system's temporary folder, removed afterwards.
class JapaneseFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / fs::path(u8"クオ試験");
    fs::remove_all(root_);
    base_ = reinterpret_cast<const char*>(root_.u8string().c_str());
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  std::string base_;  // UTF-8, as the platform names files
};

TEST_F(JapaneseFolder, FilesAreMadeWrittenReadRenamedAndRemovedByUtf8Name) {
  const std::string folder = base_ + "\\下/dat";  // either separator
  ASSERT_EQ(plat::MakeFolders(folder), 0);
  ASSERT_EQ(plat::MakeFolders(folder), 0);  // already there
  const std::string file = folder + "\\表紙.txt";
  ASSERT_EQ(plat::WriteFileAtomic(file, "one"), 0);
  ASSERT_EQ(plat::WriteFileAtomic(file, "two"), 0);  // replaces the file in place
  EXPECT_TRUE(plat::IsRegularFile(file));
  EXPECT_FALSE(plat::IsRegularFile(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / fs::path(u8"下") / "dat"),
                          fs::directory_iterator()),
            1) << "a temporary file was left behind";
  std::string text;
  EXPECT_EQ(plat::ReadRegularFile(file, 8, text), 0);
  EXPECT_EQ(text, "two");
  EXPECT_TRUE(fs::exists(root_ / fs::path(u8"下") / "dat" / fs::path(u8"表紙.txt")));

  EXPECT_EQ(plat::RenameFile(file, folder), EISDIR);  // a folder in the way
  EXPECT_EQ(plat::MakeFolders(file), ENOTDIR);        // a file in the way
  EXPECT_EQ(plat::RemoveFile(file), 0);
  EXPECT_EQ(plat::RemoveFile(file), ENOENT);
  EXPECT_EQ(plat::RenameFile(file, file + "2"), ENOENT);
  EXPECT_EQ(plat::ReadRegularFile(file, 8, text), ENOENT);
}

// Only a file on disk is read, and never past its bound; a new file is never made over
// what stands at its name.
TEST_F(JapaneseFolder, OnlyRegularFilesAreReadAndNewFilesAreNew) {
  ASSERT_EQ(plat::MakeFolders(base_), 0);
  const std::string file = base_ + "\\表紙.txt";
  ASSERT_EQ(plat::WriteNewFile(file, "12345"), 0);
  EXPECT_EQ(plat::WriteNewFile(file, "x"), EEXIST);
  std::string bytes;
  EXPECT_EQ(plat::ReadRegularFile(file, 5, bytes), 0);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(plat::ReadRegularFile(file, 4, bytes), EFBIG);
  EXPECT_EQ(bytes, "1234");
  EXPECT_EQ(plat::ReadRegularFile(base_, 4, bytes), ENODEV);           // a folder
  EXPECT_EQ(plat::ReadRegularFile(base_ + "\\NUL", 4, bytes), ENODEV);  // a device
  EXPECT_NE(plat::ReadRegularFile("CON", 4, bytes), 0);  // wine opens no console at all
}

TEST_F(JapaneseFolder, GamePathsInShiftJisFindFilesUnderAJapaneseName) {
  ASSERT_EQ(plat::MakeFolders(base_ + "\\dat"), 0);
  ASSERT_EQ(plat::WriteFileAtomic(base_ + "\\dat\\" + "表.txt", "x"), 0);
  const fs::path old = fs::current_path();
  fs::current_path(root_);
  // 表 is 0x95 0x5C: its second byte is no separator.
  EXPECT_TRUE(plat::FileExists(plat::Sjis("dat\\表.txt")));
  EXPECT_FALSE(plat::FileExists("dat"));
  fs::current_path(old);
}

TEST_F(JapaneseFolder, MakesFoldersFromADriveLetterOn) {
  const std::string absolute = reinterpret_cast<const char*>(fs::absolute(root_).u8string().c_str());
  ASSERT_EQ(absolute.substr(1, 2), ":\\");
  EXPECT_EQ(plat::MakeFolders(absolute + "\\a\\b\\"), 0);  // a trailing separator too
  EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
  EXPECT_EQ(plat::MakeFolders(""), ENOENT);
}

// The settings file's path is written with the system's own separator throughout, as the
// player sees it in the "no settings yet" line.
TEST(ConfigFolder, IsQuorvaneInTheRoamingApplicationData) {
  const wchar_t* saved = _wgetenv(L"APPDATA");
  const std::wstring keep = saved ? saved : L"";
  ASSERT_EQ(_wputenv_s(L"APPDATA", L"C:\\ユーザー\\Roaming"), 0);
  EXPECT_EQ(plat::ConfigFolder(), "C:\\ユーザー\\Roaming\\quorvane");
  EXPECT_EQ(plat::SettingsPath(), "C:\\ユーザー\\Roaming\\quorvane\\settings.ini");
  ASSERT_EQ(_wputenv_s(L"APPDATA", L""), 0);
  EXPECT_EQ(plat::ConfigFolder(), "");
  _wputenv_s(L"APPDATA", keep.c_str());
}

// A game folder that refuses writes (an installed copy) sends the note to
// %APPDATA%\quorvane, where a later check finds it. Under wine, Z:\sys is the host's /sys,
// which refuses to make files even for root.
TEST(UnlockNote, AGameFolderThatRefusesWritesSendsItToTheRoamingApplicationData) {
  const fs::path refusing = "Z:\\sys";
  if (!fs::is_directory(refusing / "kernel")) GTEST_SKIP() << "not under wine: no Z:\\sys";
  const fs::path appData = fs::temp_directory_path() / "qv-appdata-test";
  fs::remove_all(appData);
  fs::create_directories(appData);
  const ScopedEnv env("APPDATA", appData.string().c_str());
  const fs::path before = fs::current_path();
  fs::current_path(refusing);
  EXPECT_FALSE(CheckFlagFile());
  EXPECT_NO_THROW(WriteFlagFile());
  EXPECT_TRUE(CheckFlagFile());
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(refusing / "flag.txt"));
  std::FILE* f = _wfopen((appData / "quorvane" / "flag.txt").c_str(), L"rb");
  ASSERT_NE(f, nullptr) << "no note in " << appData.string() << "\\quorvane";
  char bytes[128];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  EXPECT_EQ(std::string(bytes, n), UnlockNote);
  EXPECT_EQ(std::distance(fs::directory_iterator(appData / "quorvane"), {}), 1)
      << "a temporary file was left beside the note";
  fs::remove_all(appData);
}

TEST(Font, TheFileBesideTheProgramIsTheFaceInUse) {
  const std::string file = plat::JapaneseFontFile();
  EXPECT_EQ(fs::path(std::u8string(file.begin(), file.end())).filename(), "ipagp.ttf");
}

// Smoothing is asked for at every size; the face itself keeps its small regular sizes
// in whole pixels, as the system draws it everywhere, so edges are looked for at 24.
TEST(Font, MonoTextIsWholePixelsAndSmoothTextHasEdges) {
  const plat::Font font{-24, false, false, {}};
  const std::string text = "観戦モード";
  const plat::TextImage mono = plat::RenderText(font, text, true);
  const plat::TextImage smooth = plat::RenderText(font, text, false);
  for (const plat::TextImage* image : {&mono, &smooth}) {
    EXPECT_EQ(image->width, plat::MeasureText(font, text));
    EXPECT_EQ(image->height, plat::CellHeight(font));
    ASSERT_EQ(image->coverage.size(), static_cast<size_t>(image->width) * image->height);
  }
  int full = 0, partial = 0;
  for (uint8_t a : mono.coverage) {
    EXPECT_TRUE(a == 0 || a == 255);
    full += a == 255;
  }
  for (uint8_t a : smooth.coverage) partial += a > 0 && a < 255;
  EXPECT_GT(full, 50);
  EXPECT_GT(partial, 20);
  EXPECT_EQ(plat::RenderText(font, "", true).width, 0);
}

}  // namespace
