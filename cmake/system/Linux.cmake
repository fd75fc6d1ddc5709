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
# SDL_mixer and FluidSynth: the back end plays its sounds through the mixer and the music
# through FluidSynth with settings of its own. Both are loaded when the first sound plays
# (OnDemandLibraries.cpp), by the names the dynamic linker knows them by, and the package
# depends on the packages that hold them.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(X11LIB REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# qv_on_demand(NAME LIBRARY_DIRS): QV_<NAME>_SONAME and QV_<NAME>_PACKAGE of libNAME.so.
function(qv_on_demand name dirs)
  string(TOUPPER ${name} var)
  find_library(QV_${var}_FILE NAMES ${name} HINTS ${dirs} REQUIRED)
  execute_process(COMMAND objdump -p ${QV_${var}_FILE} OUTPUT_VARIABLE dump)
  if(NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "cannot read the library name of ${QV_${var}_FILE} (objdump)")
  endif()
  set(QV_${var}_SONAME ${CMAKE_MATCH_1} PARENT_SCOPE)
  file(REAL_PATH ${QV_${var}_FILE} real)
  execute_process(COMMAND dpkg -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE unowned
    ERROR_QUIET)
  string(REGEX REPLACE ":.*" "" package "${owner}")
  if(unowned OR NOT package)
    message(FATAL_ERROR "no Debian package holds ${real}")
  endif()
  set(QV_${var}_PACKAGE ${package} PARENT_SCOPE)
endfunction()
qv_on_demand(SDL2_mixer "${SDL2MIXER_LIBRARY_DIRS}")
qv_on_demand(fluidsynth "${FLUIDSYNTH_LIBRARY_DIRS}")
file(GLOB QV_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/sdl/*.cpp)
add_library(qv_backend_sdl STATIC ${QV_SDL_SOURCES})
target_link_libraries(qv_backend_sdl PUBLIC qv_backend_common PkgConfig::SDL2
  PkgConfig::X11LIB ${CMAKE_DL_LIBS})
target_include_directories(qv_backend_sdl SYSTEM PUBLIC ${SDL2MIXER_INCLUDE_DIRS}
  ${FLUIDSYNTH_INCLUDE_DIRS})
target_compile_definitions(qv_backend_sdl PRIVATE
  QV_MIXER_LIBRARY="${QV_SDL2_MIXER_SONAME}" QV_FLUIDSYNTH_LIBRARY="${QV_FLUIDSYNTH_SONAME}")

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
