# The browser, built with emcmake: text drawn by the Linux build's SDL_ttf engine over
# FreeType, HarfBuzz and SDL2 built for wasm (cmake/WebLibraries.cmake), code page 932
# from tables made with the build machine's iconv, files in the page's in-memory POSIX
# file system; the web back end. The page's folder and zip are made in packaging/web,
# with the tunes rendered by the build machine's synthesiser, built in host/.
set(QV_SYSTEM web)
include(${CMAKE_SOURCE_DIR}/cmake/WebLibraries.cmake)
qv_platform_parts(web posix ttf LIBRARIES qv_web_text)
qv_host_programs(make-cp932-table make-text-table render-tune icon-pam)
include(${CMAKE_SOURCE_DIR}/cmake/Cp932Table.cmake)
qv_add_cp932_codec(qv_platform)

file(GLOB QV_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/web/*.cpp)
add_library(qv_backend_web STATIC ${QV_WEB_SOURCES})
target_link_libraries(qv_backend_web PUBLIC qv_backend_common)

enable_testing()  # the browser tests, when the Linux build is named
add_subdirectory(packaging/web)
