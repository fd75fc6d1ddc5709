// The Windows text without the font file beside the program (a copy that lost ipagp.ttf):
// the face in use is named when the file is asked for, and text is still drawn, in the
// installed IPAPGothic or a Japanese face of the system. Built into a folder of its own,
// where no ipagp.ttf lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/FontEngine.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;

TEST(NoFontFile, TheFaceInUseIsNamedAndTextIsStillDrawn) {
  const std::string folder = plat::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_FALSE(fs::exists(fs::path(std::u8string(folder.begin(), folder.end())) / "ipagp.ttf"))
      << "ipagp.ttf lies beside the test program in " << folder;
  try {
    plat::JapaneseFontFile();
    FAIL() << "a font file was named";
  } catch (const plat::Error& e) {
    const std::string text = plat::ToUtf8(e.Text());
    EXPECT_TRUE(text.starts_with("The font file ipagp.ttf is not beside quorvane.exe; text uses "))
        << text;
  }
  for (const std::string text : {"START", "観戦モード"}) {
    SCOPED_TRACE(text);
    const plat::Font font{-16, true, true, {}};
    const plat::TextImage image = plat::RenderText(font, text, false);
    EXPECT_GT(image.width, 0);
    EXPECT_EQ(image.width, plat::MeasureText(font, text));
    EXPECT_EQ(image.height, plat::CellHeight(font));
    const auto ink = std::count_if(image.coverage.begin(), image.coverage.end(),
                                   [](uint8_t a) { return a > 128; });
    EXPECT_GT(ink, 20) << "nothing drawn";
  }
}

}  // namespace
