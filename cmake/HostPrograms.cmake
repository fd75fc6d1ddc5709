# Programs the build runs on the build machine: the project's tools (tools/NAME, the
# programs quorvane-NAME) and the helpers of tools/host. A build for the build machine
# itself (Linux) has them as targets of its own. A cross build (Windows, the browser)
# cannot run what it compiles, so it configures this same tree for the build machine in
# host/ and builds there the programs it names; that is the only way they are built.
#
#   qv_host_programs(NAME...)
#
# sets, for each NAME, QV_HOST_<NAME> to the program's path and QV_HOST_<NAME>_DEPENDS to
# what a custom command that runs it must depend on.
set(QV_HOST_DIR ${CMAKE_BINARY_DIR}/host)

function(qv_host_programs)
  if(NOT CMAKE_CROSSCOMPILING)
    foreach(name ${ARGN})
      set(QV_HOST_${name} $<TARGET_FILE:${name}> PARENT_SCOPE)
      set(QV_HOST_${name}_DEPENDS ${name} PARENT_SCOPE)
    endforeach()
    return()
  endif()
  if(TARGET host_programs)
    message(FATAL_ERROR "qv_host_programs: name every program of the host build in one call")
  endif()
  set(programs)
  foreach(name ${ARGN})
    list(APPEND programs ${QV_HOST_DIR}/${name})
    set(QV_HOST_${name} ${QV_HOST_DIR}/${name} PARENT_SCOPE)
    set(QV_HOST_${name}_DEPENDS host_programs ${QV_HOST_DIR}/${name} PARENT_SCOPE)
  endforeach()
  set(launcher)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  # Under make, the host build shares the outer build's jobs ($(MAKE) joins its jobserver).
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build $(MAKE) -C ${QV_HOST_DIR} ${ARGN})
  else()
    set(build ${CMAKE_COMMAND} --build ${QV_HOST_DIR} --target ${ARGN})
  endif()
  include(ExternalProject)
  # emcmake points pkg-config at emscripten's libraries; the host build wants the machine's.
  ExternalProject_Add(host_programs
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${QV_HOST_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
      ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S ${CMAKE_SOURCE_DIR} -B ${QV_HOST_DIR}
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF ${launcher}
    BUILD_COMMAND ${build}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${programs})
endfunction()
