# Runs PROGRAM with the arguments after "--" and checks its exit status
# against STATUS, and its standard output and error against the regular
# expressions STDOUT and STDERR (each left unchecked when not given).
#   cmake -DPROGRAM=... -DSTATUS=2 -DSTDOUT=^$ -DSTDERR=... -P check_command.cmake -- ARGS...
set(args)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(problems)
if(NOT status STREQUAL STATUS)
  string(APPEND problems "status ${status}, not ${STATUS}\n")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  string(APPEND problems "standard output does not match ${STDOUT}\n")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  string(APPEND problems "standard error does not match ${STDERR}\n")
endif()
if(problems)
  message(FATAL_ERROR "quatro ${args}\n${problems}--- standard output:\n${out}--- standard error:\n${err}")
endif()
