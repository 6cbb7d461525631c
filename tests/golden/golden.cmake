# Plays one golden script: cmake -DQUATRO=program -DSCRIPT=NAME.script
# -DEXPECTED=NAME.expected -DACTUAL=NAME.actual [-DUPDATE=ON] -P golden.cmake,
# run from the build folder, where the pictures lie. Without UPDATE it fails
# on another exit status or another output, showing the difference; with
# UPDATE it writes the output over the expected file.
execute_process(
  COMMAND ${QUATRO} --headless --script ${SCRIPT}
  OUTPUT_FILE ${ACTUAL}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with status ${status}:\n${errors}")
endif()
if(UPDATE)
  file(COPY_FILE ${ACTUAL} ${EXPECTED} ONLY_IF_DIFFERENT)
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL})
  message(FATAL_ERROR "the output of ${SCRIPT} differs from ${EXPECTED} (above)")
endif()
