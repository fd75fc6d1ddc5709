# Windows, cross-built with mingw-w64 (cmake/mingw-w64-x86_64.cmake): the system's own
# libraries only (text by GDI, code page 932 and file names through the wide-character
# API) and the win32 back end; the program and the folder that is zipped are made in
# packaging/windows. The program's icon and the stories of the window tests come from
# the build machine's programs, built in host/.
set(QV_SYSTEM windows)
set(QV_SYSTEM_TESTS ON)
qv_platform_parts(windows LIBRARIES gdi32)

file(GLOB QV_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/win32/*.cpp)
add_library(qv_backend_win32 STATIC ${QV_WIN32_SOURCES})
target_link_libraries(qv_backend_win32 PUBLIC qv_backend_common user32 gdi32 winmm)

if(QV_TESTS)
  qv_host_programs(make-ico make-text-table quorvane-story)
else()
  qv_host_programs(make-ico make-text-table)
endif()
add_subdirectory(packaging/windows)
