// The Linux build's pictures that the browser build must show byte for byte, made on the
// headless back end with the shipped data:
//   web-reference-frames SOURCE_DIR OUT_DIR
// writes OUT_DIR/title.bgr (the title page once its fade is over) and
// OUT_DIR/no-story-box.bgr (the face of the box the game gives at start when dat/story.txt
// is missing). Each file is "WIDTH HEIGHT\n" and then the rows top down, blue, green, red.
// OUT_DIR/title-fade.txt holds the signature (FNV-1a of those bytes) of every frame the
// title page shows while its text fades. OUT_DIR/face.txt names the font file the Linux build drew them with, so that the page
// can be given the same face and the two text engines compared on equal terms.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "platform/FontEngine.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kStart = 1'000'000;
constexpr int64_t kFadeOver = kStart + 10'000;  // the fade takes a few seconds

bool Write(const fs::path& path, int width, int height, const uint8_t* bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "%d %d\n", width, height);
  const size_t n = static_cast<size_t>(width) * height * 3;
  const bool ok = std::fwrite(bytes, 1, n, f) == n;
  return std::fclose(f) == 0 && ok;
}

// FNV-1a over the frame's bytes, as the browser tests sign the page's canvas.
uint32_t Signature(const std::vector<uint8_t>& bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web-reference-frames SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = fs::absolute(argv[1]), out = fs::absolute(argv[2]);
  const fs::path work = out / "run";
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(source / "dat", work / "dat", fs::copy_options::recursive);
  if (chdir(work.c_str()) != 0) return 1;

  bool ok = true;
  headless::Reset(kStart);
  std::set<uint32_t> fade;
  headless::OnWait([&] {
    fade.insert(Signature(headless::FramePixels()));
    if (headless::Now() < kFadeOver) return;
    ok = Write(out / "title.bgr", headless::FrameWidth(), headless::FrameHeight(),
               headless::FramePixels().data()) && ok;
    headless::OnWait({});
    headless::CloseAt(headless::Now());
  });
  headless::CloseAt(kFadeOver + 1'000);
  RunProgram();
  std::FILE* sigs = std::fopen((out / "title-fade.txt").c_str(), "w");
  for (uint32_t sig : fade) ok = sigs && std::fprintf(sigs, "%u\n", sig) > 0 && ok;
  ok = sigs && std::fclose(sigs) == 0 && ok;

  fs::remove(work / "dat" / "story.txt");
  headless::Reset(kStart);
  headless::CloseAt(kStart + 5'000);
  RunProgram();
  if (headless::Boxes().empty()) {
    std::fprintf(stderr, "web-reference-frames: no box without the story\n");
    return 1;
  }
  const backend::MessageBoxView& box = headless::Boxes().front().view;
  ok = Write(out / "no-story-box.bgr", box.width, box.height, box.face.data()) && ok;
  fs::remove_all(work);
  std::FILE* face = std::fopen((out / "face.txt").c_str(), "w");
  ok = face && std::fprintf(face, "%s\n", plat::JapaneseFontFile().c_str()) > 0 && ok;
  ok = face && std::fclose(face) == 0 && ok;
  return ok ? 0 : 1;
}
