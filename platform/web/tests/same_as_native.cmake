# Runs the native program and the WebAssembly one under node with the same
# arguments, each in a fresh folder; what they print, their status and the
# files they write must be the same to the byte.
#   cmake -DNATIVE=quatro -DNODE=node -DWASM=quatro_node.js -DPICTURES=DIR -DWORK=DIR
#         -DARGS="a|b|c" [-DFILES="x.wav|y.wav"] -P same_as_native.cmake
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/native ${WORK}/wasm)
# The node program finds its pictures in the current folder.
file(COPY ${PICTURES}/ECRAN1 ${PICTURES}/ECRAN2 DESTINATION ${WORK}/wasm)
execute_process(COMMAND ${NATIVE} ${args} WORKING_DIRECTORY ${WORK}/native
                OUTPUT_VARIABLE native_out ERROR_VARIABLE native_err RESULT_VARIABLE native_status)
execute_process(COMMAND ${NODE} --no-experimental-fetch ${WASM} ${args} WORKING_DIRECTORY ${WORK}/wasm
                OUTPUT_VARIABLE wasm_out ERROR_VARIABLE wasm_err RESULT_VARIABLE wasm_status)
foreach(part out err status)
  if(NOT native_${part} STREQUAL wasm_${part})
    message(FATAL_ERROR "the ${part} differs:\nnative: ${native_${part}}\nwasm: ${wasm_${part}}")
  endif()
endforeach()
foreach(file ${files})
  file(SIZE ${WORK}/native/${file} size)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/native/${file} ${WORK}/wasm/${file}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} differs")
  endif()
  message(STATUS "${file}: the same ${size} bytes")
endforeach()
string(LENGTH "${native_out}" printed)
message(STATUS "the same status ${native_status} and ${printed} characters printed")
