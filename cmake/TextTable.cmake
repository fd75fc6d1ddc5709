# The game's own texts in each language: the catalogues po/LANG.po made into rows of a C++
# table by a small program built with the build machine's own compiler (so a cross build
# makes it the same way), compiled into the platform. No library reads them at run time.
find_program(QV_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(QV_TEXTS_DIR ${CMAKE_BINARY_DIR}/generated/texts)
set(QV_TEXTS_GEN ${CMAKE_SOURCE_DIR}/src/platform/texts/MakeTextTable.cpp)
set(QV_TEXT_TABLE_TOOL ${QV_TEXTS_DIR}/make-text-table)
file(GLOB QV_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${QV_TEXT_TABLE_TOOL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_TEXTS_DIR}
  COMMAND ${QV_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -o ${QV_TEXT_TABLE_TOOL} ${QV_TEXTS_GEN}
  DEPENDS ${QV_TEXTS_GEN}
  COMMENT "Building make-text-table for the build machine")
add_custom_command(OUTPUT ${QV_TEXTS_DIR}/TextTable.inc
  COMMAND ${QV_TEXT_TABLE_TOOL} ${QV_TEXTS_DIR}/TextTable.inc ${QV_CATALOGUES}
  DEPENDS ${QV_TEXT_TABLE_TOOL} ${QV_CATALOGUES}
  COMMENT "Making the table of the game's texts from po/")
add_custom_target(qv_text_table DEPENDS ${QV_TEXTS_DIR}/TextTable.inc)
target_include_directories(qv_platform PRIVATE ${QV_TEXTS_DIR})
add_dependencies(qv_platform qv_text_table)
