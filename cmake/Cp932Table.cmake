# The code page 932 tables, made from the build machine's iconv by make-cp932-table
# (tools/host; the including system names it with qv_host_programs first), and the codec
# over them, added to `target`.
set(QV_CP932_DIR ${CMAKE_BINARY_DIR}/generated/cp932)
add_custom_command(OUTPUT ${QV_CP932_DIR}/Cp932Table.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_CP932_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${QV_HOST_make-cp932-table} ${QV_CP932_DIR}/Cp932Table.inc
  DEPENDS ${QV_HOST_make-cp932-table_DEPENDS}
  COMMENT "Making the CP932 tables from the build machine's iconv")
add_custom_target(qv_cp932_table DEPENDS ${QV_CP932_DIR}/Cp932Table.inc)
function(qv_add_cp932_codec target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/cp932/Cp932.cpp)
  target_include_directories(${target} PRIVATE ${QV_CP932_DIR})
  add_dependencies(${target} qv_cp932_table)
endfunction()
