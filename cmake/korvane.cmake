# Small helpers shared by every folder's CMakeLists.txt.

set(KORVANE_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(korvane_add_subdirs parent)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# korvane_library(name SOURCES ... DEPS ...): one library target per source folder.
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# korvane_test(name SOURCES ... DEPS ...): one GoogleTest program per area, each suite (or shard of one)
# a CTest test "<name>.<suite>" labelled with the program's name (see gtest_suites.cmake). One case
# alone: bin/<name> --gtest_filter=Suite.Case.
function(korvane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${suites}"
    COMMAND "${CMAKE_COMMAND}" -D "EXECUTABLE=$<TARGET_FILE:${name}>" -D "NAME=${name}"
            -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "OUTPUT=${suites}" -D TIMEOUT=120
            -P "${KORVANE_CMAKE_DIR}/gtest_suites.cmake"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# korvane_bench(name SOURCES ... DEPS ...): a Google Benchmark program under bench/.
function(korvane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The tests' shared helpers (the temporary folder) serve the benchmarks too.
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# korvane_fuzz(name SOURCES ... DEPS ... CORPUS dir): a libFuzzer target (clang only); scripts/test runs
# every target listed in fuzz_targets.txt for a bounded time, starting from its committed seed corpus.
function(korvane_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} -fsanitize=fuzzer)
  file(APPEND "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "${name} ${ARG_CORPUS}\n")
  add_dependencies(fuzz_all ${name})
endfunction()
