// The face the Linux text engine draws with: the order of preference over what fontconfig
// offers, the file really opened on this system, and the word on stderr without it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../common/ScopedEnv.h"
#include "../common/TempDir.h"
#include "platform/FontEngine.h"
#include "platform/linux/JapaneseFace.h"

namespace {

namespace fs = std::filesystem;
using plat::FaceOffer;

TEST(JapaneseFace, IPAPGothicFirstThenProportionalThenAny) {
  const FaceOffer gothic{"ipag.ttf", {"IPAGothic", "IPAゴシック"}, false};
  const FaceOffer pgothic{"ipagp.ttf", {"IPAPGothic", "IPA Pゴシック"}, true};
  const FaceOffer noto{"noto.ttc", {"Noto Sans CJK JP"}, true};
  const FaceOffer mono{"mono.ttf", {"Some Mono"}, false};
  struct Case {
    const char* what;
    std::vector<FaceOffer> offers;
    const char* chosen;  // nullptr: none
  };
  const Case cases[] = {
      {"IPAPGothic far behind a fixed-width face", {gothic, mono, noto, pgothic}, "ipagp.ttf"},
      {"IPAPGothic first", {pgothic, gothic}, "ipagp.ttf"},
      {"no IPAPGothic: the first proportional face", {gothic, mono, noto}, "noto.ttc"},
      {"only fixed-width faces: the first", {mono, gothic}, "mono.ttf"},
      {"nothing offered", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FaceOffer* face = plat::ChooseJapaneseFace(c.offers);
    if (!c.chosen) {
      EXPECT_EQ(face, nullptr);
      continue;
    }
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->file, c.chosen);
    EXPECT_EQ(plat::IsPreferredFace(*face), face->file == "ipagp.ttf");
  }
}

// The font files this process holds open (the text engine keeps its face file open).
std::vector<fs::path> OpenFontFiles() {
  std::vector<fs::path> files;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(fd.path(), ec);
    const std::string ext = target.extension().string();
    if (!ec && (ext == ".ttf" || ext == ".otf" || ext == ".ttc")) files.push_back(target);
  }
  return files;
}

// fonts-ipafont-gothic is a dependency, so this system has IPAPGothic, and the engine must
// open it rather than the fixed-width IPAGothic that fontconfig puts first for Japanese.
TEST(JapaneseFace, TheTextEngineOpensIPAPGothic) {
  const plat::TextImage image = plat::RenderText(plat::Font{}, "観戦モード", false);
  EXPECT_GT(image.width, 0);
  const std::vector<fs::path> open = OpenFontFiles();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(fs::canonical(open[0]).filename(), "ipagp.ttf") << open[0];
  EXPECT_EQ(fs::canonical(plat::JapaneseFontFile()), fs::canonical(open[0]));
}

// Without IPAPGothic (the system's font settings plus a rule that rejects it) another face
// is drawn with, and stderr names its file. Run in a fresh process: the face is looked up
// once.
TEST(JapaneseFace, WithoutIPAPGothicStderrNamesTheFaceUsed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  {
    std::ofstream conf(dir.Path() / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig>\n  <include>/etc/fonts/fonts.conf</include>\n"
            "  <selectfont><rejectfont><pattern><patelt name=\"family\">"
            "<string>IPAPGothic</string></patelt></pattern></rejectfont></selectfont>\n"
            "</fontconfig>\n";
  }
  const ScopedEnv config("FONTCONFIG_FILE", (dir.Path() / "fonts.conf").c_str());
  EXPECT_EXIT(
      {
        const std::string file = plat::JapaneseFontFile();
        std::exit(fs::path(file).filename() == "ipagp.ttf" ? 1 : 0);
      },
      ::testing::ExitedWithCode(0),
      "IPAPGothic is not installed \\(Debian package fonts-ipafont-gothic\\); the text is drawn "
      "with /.*\\.tt[fc]");
}

}  // namespace
