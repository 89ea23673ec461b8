# Run after a test program is built (cmake -P): lists its GoogleTest suites and writes one CTest test per
# suite, "<program>.<suite>", running that suite's cases in one process. A process of its own for every
# case cost more than most cases themselves under the sanitizers; a suite's cases share a fixture class
# and leave the process as they found it, and CTest still runs the suites in parallel.
# In: EXECUTABLE, NAME (the program's name, also its label), WORKING_DIR, OUTPUT (the CTest file), TIMEOUT.

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the start of the line (a typed suite adds a comment); its
  # cases follow, indented. Anything else (gtest_main's greeting) is not a suite.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    string(APPEND script
      "add_test([==[${NAME}.${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${NAME}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
      "LABELS [==[${NAME}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${script}")
