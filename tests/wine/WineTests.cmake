# The Windows build's tests. The test programs that need no device (the headless back end:
# script, story, rules, whole games in virtual time, drawing, the file formats) are built
# with googletest from Debian's sources and run under wine64; the real program is driven
# under wine on Xvfb by the scripts beside this file. Every test runs in the private wine
# prefix of the build folder.
set(QV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/run.sh)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The folders of tests/ whose programs need no device. Left out: the picture tool's
# lettering and the story and music tools (they use SDL_ttf or run the Linux tools).
set(QV_WINE_TEST_DIRS bmp core game gfx platform sched script shipped sound story)
# Cases that only mean something on Linux, left out here:
set(QV_WINE_SKIP_script Store.FailedLoadLeavesTheCurrentScriptExactlyAsItWas)  # /proc/self/mem
foreach(name ${QV_WINE_TEST_DIRS})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER test_sources EXCLUDE REGEX "/ToolTest\\.cpp$")
  add_executable(test_${name} ${test_sources})
  qv_link_game(test_${name} qv_backend_headless)
  target_link_libraries(test_${name} PRIVATE gtest gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # -Wno-restrict: mingw's GCC 12 warns falsely inside libstdc++'s string concatenation at
  # -O2 (GCC bug 105329).
  target_compile_options(test_${name} PRIVATE -Wno-restrict
    -include ${CMAKE_CURRENT_SOURCE_DIR}/wine/PosixCompat.h)
  set(filter)
  if(QV_WINE_SKIP_${name})
    list(JOIN QV_WINE_SKIP_${name} ":" skip)
    set(filter --gtest_filter=-${skip})
  endif()
  add_test(NAME wine_${name} COMMAND test_${name} --gtest_brief=1 ${filter})
  set_tests_properties(wine_${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "WINEPREFIX=${QV_WINEPREFIX}")
endforeach()

# The Windows parts of the platform, with the font file beside the test program as beside
# the game; and the win32 back end on its own.
add_executable(test_windows ${CMAKE_CURRENT_SOURCE_DIR}/wine/unit/WindowsPlatformTest.cpp)
qv_link_game(test_windows qv_backend_headless)
target_link_libraries(test_windows PRIVATE gtest gtest_main)
add_custom_command(TARGET test_windows POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QV_FONT_FILE} $<TARGET_FILE_DIR:test_windows>/ipagp.ttf)
add_executable(test_win32_backend ${CMAKE_CURRENT_SOURCE_DIR}/wine/backend/Win32BackendTest.cpp)
target_link_libraries(test_win32_backend PRIVATE qv_backend_win32 gtest gtest_main)
add_test(NAME wine_windows COMMAND test_windows --gtest_brief=1)
set_tests_properties(wine_windows PROPERTIES TIMEOUT 300 ENVIRONMENT "WINEPREFIX=${QV_WINEPREFIX}")
# The back end's window needs a display.
add_test(NAME wine_win32_backend
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/with-display.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} $<TARGET_FILE:test_win32_backend> --gtest_brief=1)
set_tests_properties(wine_win32_backend PROPERTIES LABELS real-window TIMEOUT 300)

# The real program under wine on Xvfb: its window, a game started and lost, a game won.
add_executable(qv_winwindows ${CMAKE_CURRENT_SOURCE_DIR}/wine/helper/WineWindows.cpp)
target_link_libraries(qv_winwindows PRIVATE user32 gdi32)
set(QV_HOST_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH
  "The Linux build whose story tool encodes the stories of the window tests")
foreach(name window loss win faults closebox keys)
  add_test(NAME wine_real_${name}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/${name}.sh
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${QV_HOST_BUILD_DIR})
  set_tests_properties(wine_real_${name} PROPERTIES LABELS real-window TIMEOUT 300)
endforeach()

# The program's version info carries the project's one version number, in both its strings.
add_test(NAME windows_version_info
  COMMAND bash -c "[ \"$(strings -el \"$1\" | grep -A1 -x -e FileVersion -e ProductVersion | grep -cx \"$2\")\" = 2 ]"
          version-info $<TARGET_FILE:quorvane> ${PROJECT_VERSION})
