# The code page 932 tables, made from the build machine's iconv by a program built with the
# build machine's own compiler, and the codec over them, added to `target`.
find_program(QV_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(QV_CP932_DIR ${CMAKE_BINARY_DIR}/generated/cp932)
set(QV_CP932_GEN ${CMAKE_SOURCE_DIR}/src/platform/cp932/MakeCp932Table.cpp)
add_custom_command(OUTPUT ${QV_CP932_DIR}/Cp932Table.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_CP932_DIR}
  COMMAND ${QV_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -I${CMAKE_SOURCE_DIR}/src
          -o ${QV_CP932_DIR}/make-cp932-table
          ${QV_CP932_GEN}
  COMMAND ${QV_CP932_DIR}/make-cp932-table ${QV_CP932_DIR}/Cp932Table.inc
  DEPENDS ${QV_CP932_GEN} ${CMAKE_SOURCE_DIR}/src/backend/Unicode.h
  COMMENT "Making the CP932 tables from the build machine's iconv")
add_custom_target(qv_cp932_table DEPENDS ${QV_CP932_DIR}/Cp932Table.inc)
function(qv_add_cp932_codec target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/cp932/Cp932.cpp)
  target_include_directories(${target} PRIVATE ${QV_CP932_DIR})
  add_dependencies(${target} qv_cp932_table)
endfunction()
