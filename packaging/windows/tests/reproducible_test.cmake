# The packages are the same bytes when made again: the programs carry no
# time of their build (their PE time stamp is 0), and the zip and the
# installer packed again from a copy of the same files, copied now (new
# times, the modes of another umask) into another folder, equal the build's.
#   cmake -DOBJDUMP=objdump "-DPACK=cmake -D... (the build's)" -DPACK_SCRIPT=pack.cmake -DVERSION=1.0.0
#         -DFILES=DIR -DZIP=zip -DSETUP=setup.exe -DWORK=DIR -P reproducible_test.cmake
foreach(program quatro quatro-console)
  execute_process(COMMAND ${OBJDUMP} -p ${FILES}/${program}.exe OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\nTime/Date[ \t]+([^\n]*)" stamp "${headers}")
  if(NOT CMAKE_MATCH_1 MATCHES "1970$")
    message(FATAL_ERROR "${program}.exe carries the time of its build: ${CMAKE_MATCH_1}")
  endif()
endforeach()
get_filename_component(name ${FILES} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${FILES} DESTINATION ${WORK} NO_SOURCE_PERMISSIONS)
execute_process(COMMAND ${PACK} -DVERSION=${VERSION} -DFOLDER=${WORK}/${name} -DZIP=${WORK}/again.zip
                        -DSETUP=${WORK}/again-setup.exe -P ${PACK_SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
foreach(pair "${ZIP}|${WORK}/again.zip" "${SETUP}|${WORK}/again-setup.exe")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 built)
  list(GET pair 1 again)
  file(SHA256 ${built} built_digest)
  file(SHA256 ${again} again_digest)
  if(NOT built_digest STREQUAL again_digest)
    message(FATAL_ERROR "${again} differs from ${built}")
  endif()
endforeach()
message(STATUS "no build time in the programs; the zip and the installer made again are the same bytes")
