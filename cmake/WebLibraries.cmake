# The browser build's libraries that Debian does not ship for emscripten: FreeType (with
# Brotli's decoder, for the WOFF2 face), HarfBuzz, SDL2 (its surfaces only) and SDL2_ttf, built for wasm from Debian's source
# packages by scripts/build-web-libs.sh into the build folder at configure time; a later
# configure finds them built and goes on at once.
set(QV_WEB_LIBS ${CMAKE_BINARY_DIR}/web-libs)
if(NOT EXISTS ${QV_WEB_LIBS}/.done)
  message(STATUS "Building Brotli, FreeType, HarfBuzz, SDL2 and SDL2_ttf for wasm (once, some minutes)")
endif()
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-web-libs.sh ${QV_WEB_LIBS}
  OUTPUT_FILE ${CMAKE_BINARY_DIR}/web-libs.log ERROR_FILE ${CMAKE_BINARY_DIR}/web-libs.log
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Building the wasm libraries failed; see ${CMAKE_BINARY_DIR}/web-libs.log")
endif()

add_library(qv_web_text INTERFACE)
target_include_directories(qv_web_text INTERFACE ${QV_WEB_LIBS}/include/SDL2
  ${QV_WEB_LIBS}/include/freetype2 ${QV_WEB_LIBS}/include/harfbuzz)
target_link_libraries(qv_web_text INTERFACE ${QV_WEB_LIBS}/lib/libSDL2_ttf.a
  ${QV_WEB_LIBS}/lib/libharfbuzz.a ${QV_WEB_LIBS}/lib/libfreetype.a ${QV_WEB_LIBS}/lib/libbrotlidec.a
  ${QV_WEB_LIBS}/lib/libSDL2.a)

# The game reports bad input by throwing; emscripten compiles exceptions out unless asked.
# Set as the directory's flags, which reach every target however early it was made.
string(APPEND CMAKE_CXX_FLAGS " -fexceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fexceptions")
