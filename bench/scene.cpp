// One scene frame (DrawScene with its guides) beside a plain memcpy of the bytes that a
// frame's block transfers write, and one text box tick that draws a full line. After the
// run it prints how many memcpys of that size one frame costs; the aim is at most 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/BmpWriter.h"
#include "platform/Random.h"
#include "story/UnitStory.h"

namespace {

// Bytes written per frame: four 316 x 236 transfers for the scene, six 64 x 18 for the
// guides, three bytes a pixel.
constexpr size_t FrameBytes = 4 * 316 * 236 * 3 + 6 * 64 * 18 * 3;

// A 24-bit BMP: a figure of `body` inside a frame of the key colour `key` (0xRRGGBB).
void WriteBmp(const std::string& path, int w, int h, uint32_t key, uint32_t body) {
  plat::BmpImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4;
      const uint32_t c = inside ? body : key;
      image.pixels.insert(image.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  if (plat::WriteBmpFile(path, image) != 0) std::abort();
}

// The game page with every image built, in a temporary folder.
struct Scene {
  std::filesystem::path dir;
  std::unique_ptr<TForm1> form;
  Scene() {
    dir = std::filesystem::temp_directory_path() / ("qv-bench-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "dat");
    std::filesystem::current_path(dir);
    WriteBmp("dat/kestrun.bmp", 320, 240, 0xFF00FF, 0x2080C0);
    WriteBmp("dat/tortoise.bmp", 320, 240, 0x00FF00, 0xC04010);
    WriteBmp("dat/iisugi.bmp", 64, 18, 0x000000, 0xFFFFFF);
    WriteBmp("dat/tinmoku.bmp", 64, 18, 0xFFFFFF, 0x000000);
    headless::Reset();
    plat::Randomize(1);
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    Form1->PageTitle->SetVisible(false);
    Form1->PageMain->SetVisible(true);
    CreateImages();
    BuildImages();
    GameState = Playing;
    Speaker = 0;
  }
  ~Scene() {
    FreeImages();
    Form1 = nullptr;
    form.reset();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SceneFrame(benchmark::State& state) {
  TheScene();
  ResetScroll();
  for (auto _ : state) {
    DrawScene();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_SceneFrame);

void BM_MemcpyFrameBytes(benchmark::State& state) {
  std::vector<uint8_t> from(FrameBytes, 0x5A), to(FrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_MemcpyFrameBytes);

// The last character of a line that fills the box: the whole line is drawn again.
void BM_TextTickFullLine(benchmark::State& state) {
  TheScene();
  GameState = Playing;
  // The longest prefix of a long sentence that still fits the 300-pixel box.
  std::string line = "The runner and the tortoise talk on and on, line by line, all day long.";
  while (line.size() > 1 && TextCanvas->GetCanvas().TextWidth(line) > 300) line.pop_back();
  for (auto _ : state) {
    ShownLine.assign(line, 0, line.size() - 1);
    PendingMessage.assign(1, line.back());
    LineRow = 0;
    TextTick();
    benchmark::ClobberMemory();
  }
  state.counters["line_px"] = TextCanvas->GetCanvas().TextWidth(line);
}
BENCHMARK(BM_TextTickFullLine);

// Console output as usual, keeping each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Wall-clock and processor time; on a busy machine the second is the steadier one.
  std::map<std::string, double> nsPerIteration, cpuNsPerIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        const double toNs = benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
        nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime() * toNs;
        cpuNsPerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime() * toNs;
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto* times : {&reporter.nsPerIteration, &reporter.cpuNsPerIteration}) {
    const auto frame = times->find("BM_SceneFrame");
    const auto copy = times->find("BM_MemcpyFrameBytes");
    if (frame != times->end() && copy != times->end() && copy->second > 0)
      std::printf("scene frame / memcpy of %zu bytes (%s time): %.2fx (target: at most 2x)\n",
                  FrameBytes, times == &reporter.nsPerIteration ? "wall" : "cpu",
                  frame->second / copy->second);
  }
  benchmark::Shutdown();
  return 0;
}
