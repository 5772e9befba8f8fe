# suite_program(<name> SOURCES ...): one executable of the suite, placed in the
# suite folder.
function(suite_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_DIR})
  install(TARGETS ${name} RUNTIME DESTINATION .)
endfunction()

# suite_unity(<target>): the target's sources are compiled together, up to
# eight in one unit. Each source alone spends most of its compile time on the
# same headers and templates (GoogleTest, the standard library, Qt), which a
# unit reads and instantiates once: about half the build time of the tests
# and of runtime/. Names local to a source (anonymous namespace, static) must
# therefore differ from those of the other sources of its target. Taken by
# the test targets, runtime, simlib and confshell; -DSUITE_UNITY=OFF compiles
# each source alone. scripts/tidy.sh checks the sources one by one either way.
option(SUITE_UNITY "Compile the sources of the tests and the larger libraries together" ON)
function(suite_unity target)
  if(SUITE_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A class with a base in an anonymous namespace (a test fixture) is
      # fine in its own source; gcc warns only because the unit includes it.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# The runtime folder of the tests' Qt (XDG_RUNTIME_DIR): private to the user,
# as Qt requires.
set(SUITE_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${SUITE_TEST_RUNTIME_DIR})
file(CHMOD ${SUITE_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# suite_test(<name> SOURCES ... LIBS ... [STARTS ...]): one GoogleTest
# executable under CTest. Each of its tests carries the label <name>, so that
# `ctest -L '^<name>$'` runs the tests of this target and nothing else.
# STARTS names the programs and tools its tests start as processes: building
# the target alone builds them too.
function(suite_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES;STARTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE SUITE_DIR="${SUITE_DIR}"
                             SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  suite_unity(${name})
  # Qt wants a runtime folder of the user's own; without XDG_RUNTIME_DIR it
  # makes /tmp/runtime-<user> and leaves it there. The tests take one in the
  # build folder instead (made by suite_test_runtime_dir below).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${SUITE_TEST_RUNTIME_DIR}"
                                  LABELS ${name}
                       ${T_PROPERTIES})
  # The tests read the suite folder's data (panel files, help pages, the
  # language text form): building a test target alone builds them too, and
  # the programs its tests start.
  foreach(dep suite_data suite_lang)
    if(TARGET ${dep})
      add_dependencies(${name} ${dep})
    endif()
  endforeach()
  # A name under STARTS that is no target (a slip, a renamed program) fails
  # the configure: "The dependency target "X" of target "<name>" does not
  # exist." A target defined further on is fine.
  if(T_STARTS)
    add_dependencies(${name} ${T_STARTS})
  endif()
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(add_present_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# suite_panel_ids(<target> <Name>): writes <build>/generated/<Name>_ids.h from
# data/panels/<Name>.json with tools/panelids whenever the panel file changes,
# and gives the target (and what links it) the folder on its include path.
function(suite_panel_ids target name)
  set(json ${CMAKE_SOURCE_DIR}/data/panels/${name}.json)
  set(header ${CMAKE_BINARY_DIR}/generated/${name}_ids.h)
  add_custom_command(OUTPUT ${header}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
                     COMMAND panelids ${json} ${header}
                     DEPENDS panelids ${json}
                     COMMENT "Writing the ids of ${name}.json"
                     VERBATIM)
  add_custom_target(${name}_ids DEPENDS ${header})
  add_dependencies(${target} ${name}_ids)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
