# The two commands of the README: `make run` and `make check`. Both install what they need.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps deps-run deps-web deps-deb deps-windows game-build game build run check test asan fuzz dat clean test-window \
  bench-window install uninstall windows check-windows bench-windows play deb web serve-web \
  check-web bench-web

# The Debian packages of one purpose each (scripts/install-deps.sh keeps the lists):
# deps-run what building and playing the game needs, deps what `make check` needs.
deps-run:
	@bash scripts/install-deps.sh run

deps:
	@bash scripts/install-deps.sh run check deb web windows

# What the web page's build needs (make web).
deps-web:
	@bash scripts/install-deps.sh web

# What building the Debian package needs (make deb).
deps-deb:
	@bash scripts/install-deps.sh deb

# What cross-building the Windows program needs (make windows).
deps-windows:
	@bash scripts/install-deps.sh windows

# The players' build, in its own folder: the game and its tools with no tests and no
# benchmarks, so it needs no test libraries. A rule that wants one of its programs
# depends on game-build and builds that target in $(GAME_BUILD) (run, play, dat, install).
GAME_BUILD = build-play
game-build: deps-run
	cmake -S . -B $(GAME_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF

game: game-build
	cmake --build $(GAME_BUILD) -j $(JOBS) --target quorvane

run: game
	./$(GAME_BUILD)/quorvane

# Everything: the game, its tools, the tests and the benchmarks.
build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=ON -DQV_BENCH=ON
	cmake --build build -j $(JOBS)

# Every test on the normal build, then on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzzer for a bounded time on its seed corpus,
# then the Windows build's tests under wine, then the browser build's tests in Chromium.
check: test asan fuzz check-windows check-web

test: build deb
	cd build && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE 'real-window|package'

fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Only the tests that drive the real window under Xvfb.
test-window: build
	cd build && ctest -L real-window --output-on-failure

# Figures: processor use and start-up time of the real game under Xvfb.
bench-window: build
	bash bench/realgame/run.sh build

# The story authors' loop: builds the game and the story tool alone (no tests) in
# build-play/ and plays assets/story/ on a copy of dat/, again at every save:
#   make play [AT=FILE@LABEL] [SPECTATE=1]
play: game-build
	cmake --build $(GAME_BUILD) -j $(JOBS) --target quorvane quorvane-story
	./$(GAME_BUILD)/quorvane-story play $(if $(SPECTATE),--spectate) $(if $(AT),--at '$(AT)') assets/story

# Makes dat/ from assets/ with the project's own tools, built alone in the players' build.
DAT_TOOLS = quorvane-story quorvane-draw quorvane-mml quorvane-chime
dat: game-build
	cmake --build $(GAME_BUILD) -j $(JOBS) --target $(DAT_TOOLS)
	bash scripts/make-dat.sh $(GAME_BUILD)

# A per-user install: the game of the players' build and its data in one writable folder
# (it finds dat/ beside itself and writes flag.txt there), and the menu entry that starts
# it, made from the package's template.
DATA_HOME ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)
install: game
	mkdir -p "$(DATA_HOME)/quorvane/dat" "$(DATA_HOME)/applications"
	install -m 755 $(GAME_BUILD)/quorvane "$(DATA_HOME)/quorvane/quorvane"
	cp -R --no-preserve=mode,ownership dat/. "$(DATA_HOME)/quorvane/dat/"
	sed -e 's|@QV_DESKTOP_EXEC@|"$(DATA_HOME)/quorvane/quorvane"|' -e 's|@QV_DESKTOP_ICON@|applications-games|' \
	  packaging/quorvane.desktop.in > "$(DATA_HOME)/applications/quorvane.desktop"

uninstall:
	rm -rf "$(DATA_HOME)/quorvane/quorvane" "$(DATA_HOME)/quorvane/dat"
	rm -f "$(DATA_HOME)/applications/quorvane.desktop"

# The Debian package, dist/quorvane_VERSION_ARCH.deb: the game built with Debian's
# hardening flags, installed under /usr as Debian puts games, packed by CPack.
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
DEB_CXXFLAGS = $(shell $(DEB_BUILDFLAGS) CXXFLAGS) $(shell $(DEB_BUILDFLAGS) CPPFLAGS)
deb: deps-deb
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DQV_PACKAGE=ON -DQV_TESTS=OFF -DQV_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  -DCMAKE_CXX_FLAGS="$(DEB_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(shell $(DEB_BUILDFLAGS) LDFLAGS)"
	cmake --build build-deb -j $(JOBS) --target deb

# The Windows program, cross-built with mingw-w64, in dist/quorvane-windows-x86_64.zip
# (the build machine's programs it runs are built in build-windows/host). Without the
# tests, so it needs neither googletest nor wine.
WINDOWS_CONFIGURE = cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
windows: deps-windows
	$(WINDOWS_CONFIGURE) -DQV_TESTS=OFF
	cmake --build build-windows -j $(JOBS) --target windows_zip

# The Windows test programs under wine64 and the real program under wine on Xvfb.
check-windows: deps
	$(WINDOWS_CONFIGURE) -DQV_TESTS=ON
	cmake --build build-windows -j $(JOBS)
	cd build-windows && ctest --output-on-failure -j $(JOBS)

# Figures of the Windows program under wine beside the Linux build's, in one run.
bench-windows: build windows
	bash bench/realgame/run-windows.sh build build-windows

# The web page, built with emscripten: dist/quorvane-web/ and dist/quorvane-web.zip. The
# first build also builds FreeType, HarfBuzz, SDL2 and SDL2_ttf for wasm from Debian's
# source packages into build-web/ (some minutes, once).
WEB_PORT ?= 8000
web check-web bench-web: export NODE_PATH := /usr/share/nodejs
WEB_CONFIGURE = emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
web: deps-web
	$(WEB_CONFIGURE)
	cmake --build build-web -j $(JOBS) --target web_zip

# Serves the page on this machine only.
serve-web: web
	@echo "Quorvane: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory dist/quorvane-web

# The page in Debian's Chromium, headless, against the Linux build's frames.
check-web: build
	$(WEB_CONFIGURE) -DQV_HOST_BUILD_DIR=$(CURDIR)/build
	cmake --build build-web -j $(JOBS) --target web_zip
	cd build-web && ctest --output-on-failure -L browser

# Figures of the page in Chromium beside the Linux build's.
bench-web: build web
	bash bench/web/run.sh build build-web dist/quorvane-web

clean:
	rm -rf build $(GAME_BUILD) build-asan build-fuzz build-windows build-deb build-web dist
