# Run after a test program is built (cmake -P): lists its GoogleTest suites and writes one CTest test per
# suite, "<program>.<suite>", running that suite's cases in one process. A process of its own for every
# case cost more than most cases themselves under the sanitizers; a suite's cases share a fixture class
# and leave the process as they found it, and CTest still runs the suites in parallel. A suite of more
# than kCasesPerProcess cases is split into GoogleTest shards ("<program>.<suite>#2of3"), and the suites
# with most cases start first, so that a few long suites do not run alone at the end.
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

set(kCasesPerProcess 4)

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the start of the line (a typed suite adds a comment); its
  # cases follow, indented. Anything else (gtest_main's greeting) is neither.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    else()
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    endif()
  elseif(suite AND line MATCHES "^  [A-Za-z0-9_/]+" AND NOT line MATCHES "^  DISABLED_")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  math(EXPR shards "(${cases} + ${kCasesPerProcess} - 1) / ${kCasesPerProcess}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  foreach(shard RANGE 1 ${shards})
    set(test "${NAME}.${suite}")
    set(environment "")
    if(shards GREATER 1)
      string(APPEND test "#${shard}of${shards}")
      math(EXPR index "${shard} - 1")
      set(environment "ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]==] ")
    endif()
    string(APPEND script
      "add_test([==[${test}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
      "LABELS [==[${NAME}]==] ${environment}COST ${cases})\n")
  endforeach()
endforeach()
if(NOT suites)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${script}")
