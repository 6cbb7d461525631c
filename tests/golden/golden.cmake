# Plays one golden script: cmake -DQUATRO=program -DSCRIPT=NAME.script
# -DEXPECTED=NAME.expected -DFILES=NAME.files -DWORK=DIR [-DUPDATE=ON]
# -P golden.cmake. The script runs in the folder WORK, made afresh, with
# its sound written to WORK/NAME.wav (named in full) beside its shots. Without UPDATE it
# fails on another exit status or another output, showing the difference,
# or on another file written: NAME.files holds the SHA-256 of each file the
# run writes (the WAV file and every shot), so that a build elsewhere (the
# Windows one under Wine) is held to the same bytes. With UPDATE it writes
# the output and the digests over the expected files.
get_filename_component(name ${SCRIPT} NAME_WE)
set(actual ${WORK}/${name}.actual)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${QUATRO} --headless --script ${SCRIPT} --audio ${WORK}/${name}.wav
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${actual}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with status ${status}:\n${errors}")
endif()
file(GLOB written RELATIVE ${WORK} ${WORK}/*.png ${WORK}/*.wav)
list(SORT written)
set(digests)
foreach(file ${written})
  file(SHA256 ${WORK}/${file} digest)
  string(APPEND digests "${digest}  ${file}\n")
endforeach()
file(WRITE ${WORK}/${name}.files "${digests}")
# The sound is large (over 100 MB for the longest session): only its digest is kept.
file(REMOVE ${WORK}/${name}.wav)
if(UPDATE)
  file(COPY_FILE ${actual} ${EXPECTED} ONLY_IF_DIFFERENT)
  file(COPY_FILE ${WORK}/${name}.files ${FILES} ONLY_IF_DIFFERENT)
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${actual} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${EXPECTED} ${actual})
  message(FATAL_ERROR "the output of ${SCRIPT} differs from ${EXPECTED} (above)")
endif()
file(READ ${FILES} expected_digests)
if(NOT digests STREQUAL expected_digests)
  message(FATAL_ERROR "the files ${SCRIPT} writes differ from ${FILES}:\n"
                      "expected:\n${expected_digests}written:\n${digests}(kept in ${WORK})")
endif()
