# Linux: text drawn by SDL2_ttf in the face fontconfig finds, code page 932 by iconv, files
# through POSIX calls; the SDL back end (an X11 window, SDL_mixer and FluidSynth); the
# Debian package. Linux is also the build machine: the tools and the helpers of tools/host
# that the other builds run are built here.
set(QV_SYSTEM linux)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
qv_platform_parts(linux posix ttf LIBRARIES PkgConfig::SDL2TTF PkgConfig::FONTCONFIG)

# The fuzzing build makes the layers and the fuzzers only.
if(QV_FUZZ)
  return()
endif()
set(QV_SYSTEM_TESTS ON)
set(QV_SYSTEM_BENCH ON)

# Xlib: the back end waits on the X connection and looks for a window manager itself.
# FluidSynth: the back end plays the music through it with settings of its own.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(X11LIB REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
file(GLOB QV_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/sdl/*.cpp)
add_library(qv_backend_sdl STATIC ${QV_SDL_SOURCES})
target_link_libraries(qv_backend_sdl PUBLIC qv_backend_common PkgConfig::SDL2
  PkgConfig::SDL2MIXER PkgConfig::X11LIB PkgConfig::FLUIDSYNTH)

add_executable(quorvane ${CMAKE_SOURCE_DIR}/src/main.cpp)
qv_link_game(quorvane qv_backend_sdl)

# Tools: every folder tools/NAME is the program quorvane-NAME. They run on the headless
# back end, so they can use the game's own modules without a display. tools/host holds
# the small helpers the builds run, each built on its own.
file(GLOB QV_TOOL_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*)
foreach(dir ${QV_TOOL_DIRS})
  get_filename_component(name ${dir} NAME)
  file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(IS_DIRECTORY ${dir} AND tool_sources AND NOT name STREQUAL host)
    add_executable(quorvane-${name} ${tool_sources})
    qv_link_game(quorvane-${name} qv_backend_headless)
  endif()
endforeach()

# The window icon as a header of RGBA bytes, drawn from assets/art/icon.art by the picture
# tool into the build folder: the SDL back end compiles it in, and the helpers make-ico and
# icon-pam turn it into the Windows program's icon and the package's icons. One target
# makes it, so that two never draw it at once.
qv_host_programs(quorvane-draw)
set(QV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QV_ICON_HEADER ${QV_GENERATED_DIR}/IconData.h)
add_custom_command(OUTPUT ${QV_ICON_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${QV_HOST_quorvane-draw} icon assets/art/icon.art ${QV_ICON_HEADER}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${QV_HOST_quorvane-draw_DEPENDS} ${CMAKE_SOURCE_DIR}/assets/art/icon.art
  COMMENT "Drawing the window icon")
add_custom_target(icon_header DEPENDS ${QV_ICON_HEADER})
add_dependencies(qv_backend_sdl icon_header)
target_include_directories(qv_backend_sdl PRIVATE ${QV_GENERATED_DIR})
add_subdirectory(tools/host)

# Linux builds the browser's CP932 codec too, for its test against iconv.
qv_host_programs(make-cp932-table)
include(${CMAKE_SOURCE_DIR}/cmake/Cp932Table.cmake)

# The package's name, known to the build that makes it and to the tests that install it.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE QV_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_dpkg)
if(no_dpkg)
  set(QV_DEB_ARCH unknown)
endif()
set(QV_DEB_NAME quorvane_${PROJECT_VERSION}_${QV_DEB_ARCH}.deb)
if(QV_PACKAGE)
  add_subdirectory(packaging/debian)
endif()
