// trivial_window [FPS [BITS [SCALE]]]: the least an SDL program showing a 400x312 frame can
// do, as a yardstick for the game's figures. It opens the window the way SDL's examples
// do (a renderer and a streaming texture of 24-bit pixels, or of 32-bit ones with BITS
// 32, which the renderer need not convert; the window SCALE times the frame, the
// renderer stretching it), then uploads and presents a frame FPS times a second (20 by
// default; 0: only the first frame), sleeping in the event wait in between, until the
// window is closed or the program gets SIGTERM.
// The frame is the game's page grey with a moving bar, so each upload changes pixels.
// trivial_window --renderer: prints the name of the renderer SDL picks here, and ends.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool nameOnly = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;
  const int fps = argc > 1 ? std::atoi(argv[1]) : 20;
  const int bytes = argc > 2 && std::atoi(argv[2]) == 32 ? 4 : 3;
  const int scale = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  constexpr int kWidth = 400, kHeight = 312;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth * scale, kHeight * scale, SDL_WINDOW_HIDDEN);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  if (nameOnly) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("%s\n", info.name ? info.name : "?");
    return 0;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, bytes == 4 ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_BGR24,
                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!texture) return 1;
  SDL_ShowWindow(window);

  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * bytes);
  uint64_t frame = 0;
  uint64_t next = SDL_GetTicks64();
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return 0;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return 0;
    }
    const uint64_t now = SDL_GetTicks64();
    if (now >= next && (fps > 0 || frame == 0)) {
      std::fill(pixels.begin(), pixels.end(), uint8_t{68});
      const int bar = static_cast<int>(frame % kWidth);
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + bar) * bytes];
        p[0] = p[1] = p[2] = 255;
      }
      SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * bytes);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      ++frame;
      if (fps > 0) next = std::max(next + 1000 / fps, now + 1);
    }
    if (fps > 0) {
      const uint64_t after = SDL_GetTicks64();
      if (next > after) SDL_WaitEventTimeout(nullptr, static_cast<int>(next - after));
    } else {
      SDL_WaitEvent(nullptr);
    }
  }
}
