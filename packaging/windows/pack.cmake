# The zip and the installer of FOLDER (the staged quatro-VERSION-win64), the
# same bytes from the same files whatever the build's time, place or file
# system: each file's time set to EPOCH (seconds since 1970) and its mode to
# one for all, the zip's entries and the installer's files in name order.
#   cmake -DFOLDER=DIR -DEPOCH=SECONDS -DZIP=out.zip -DSETUP=setup.exe -DMAKENSIS=makensis -DNSI=installer.nsi
#         -DVERSION=1.0.0 -DICON=quatro.ico -DHOMEPAGE=URL -DUNINSTALLER=uninstall.exe -P pack.cmake
get_filename_component(parent ${FOLDER} DIRECTORY)
get_filename_component(name ${FOLDER} NAME)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${parent} "${FOLDER}/*")
file(GLOB_RECURSE files RELATIVE ${parent} "${FOLDER}/*")
list(SORT files)
# Unix modes mean nothing to Windows, but the zip keeps them: the same for all.
file(CHMOD_RECURSE ${FOLDER} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${FOLDER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND touch -h -d @${EPOCH} ${name} ${entries} WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
list(JOIN files "\n" list)
file(WRITE ${ZIP}.files "${list}\n")
# Info-ZIP's zip, without the extra fields that would keep each file's
# change time, owner and access time: only its time, in UTC.
file(REMOVE ${ZIP}.new)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D ${ZIP}.new -@ INPUT_FILE ${ZIP}.files
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${ZIP}.files)
file(RENAME ${ZIP}.new ${ZIP})

set(installed ${SETUP}.nsh)
execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -DOUTPUT=${installed}
                        -P ${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DFILES=${FOLDER} -DINSTALLED=${installed} -DICON=${ICON}
                        -DHOMEPAGE=${HOMEPAGE} -DUNINSTALLER=${UNINSTALLER} -DOUTFILE=${SETUP}.new ${NSI}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${installed})
file(RENAME ${SETUP}.new ${SETUP})
