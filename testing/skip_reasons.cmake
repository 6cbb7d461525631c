# After a run of the tests, says why each skipped test was skipped, which
# CTest's own line ("***Skipped") does not: CTestCustom.cmake runs it. The
# reason is a line "skipped: REASON" in the test's output, or the message
# GoogleTest prints before its "[  SKIPPED ]" line.
#   cmake -DLOG=BUILD/Testing/Temporary/LastTest.log -P skip_reasons.cmake
# While the run ends, CTest still writes its log under a temporary name.
if(EXISTS "${LOG}.tmp")
  set(LOG "${LOG}.tmp")
endif()
file(STRINGS "${LOG}" lines)
set(reasons "")
set(test "")
set(output OFF)
set(previous "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
    set(test "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "Output:" OR line STREQUAL "<end of output>")
    # What the test printed lies between these; its command line before.
    string(COMPARE EQUAL "${line}" "Output:" output)
  elseif(output AND line MATCHES "^skipped: (.*)$")
    string(APPEND reasons "\t${test}: ${CMAKE_MATCH_1}\n")
  elseif(output AND line MATCHES "^\\[  SKIPPED \\] " AND NOT previous MATCHES "^\\[")
    string(APPEND reasons "\t${test}: ${previous}\n")
  endif()
  set(previous "${line}")
endforeach()
if(reasons)
  message("Why they were skipped:\n${reasons}")
endif()
