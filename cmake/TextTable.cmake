# The game's own texts in each language: the catalogues po/LANG.po made into rows of a C++
# table by make-text-table (tools/host), compiled into the platform. No library reads them
# at run time. A build for the build machine makes the helper itself; a cross build names
# it in its system file's qv_host_programs call and gets it from host/.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(make-text-table ${CMAKE_SOURCE_DIR}/tools/host/MakeTextTable.cpp)
  set_target_properties(make-text-table PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  qv_host_programs(make-text-table)
endif()
set(QV_TEXTS_DIR ${CMAKE_BINARY_DIR}/generated/texts)
file(GLOB QV_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${QV_TEXTS_DIR}/TextTable.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_TEXTS_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${QV_HOST_make-text-table} ${QV_TEXTS_DIR}/TextTable.inc ${QV_CATALOGUES}
  DEPENDS ${QV_HOST_make-text-table_DEPENDS} ${QV_CATALOGUES}
  COMMENT "Making the table of the game's texts from po/")
add_custom_target(qv_text_table DEPENDS ${QV_TEXTS_DIR}/TextTable.inc)
target_include_directories(qv_platform PRIVATE ${QV_TEXTS_DIR})
add_dependencies(qv_platform qv_text_table)
