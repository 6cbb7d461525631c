# The installer over copies already installed, under Wine, in the installer
# tests' prefix: an older version (0.9.0, which shipped one file more) for
# the current user, then this one for all users in another folder: the old
# copy is gone, files, entry and shortcut, and one entry is left, with its
# size and links; this one again with no folder given goes into the same
# folder; over a newer version (9.0.0) it refuses with status 2 and leaves
# it as it was.
#   cmake "-DWINE=wine command" -DPREFIX=WINEPREFIX -DSETUP=setup.exe "-DPACK=cmake -D... (the build's)"
#         -DPACK_SCRIPT=pack.cmake -DFILES=DIR -DHOMEPAGE=URL -DWORK=DIR -P upgrade_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/wine_prefix.cmake)
quatro_wine_prefix(${PREFIX})
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quatro")

# An installer of FOLDER's files as VERSION, packed as the build packs.
function(make_installer version folder setup)
  execute_process(COMMAND ${PACK} -DVERSION=${version} -DFOLDER=${folder} -DZIP=${setup}.zip -DSETUP=${setup}
                          -P ${PACK_SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
function(windows_path variable path)
  string(REPLACE "/" "\\" path "Z:${path}")
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
function(install setup expected_status)
  execute_process(COMMAND ${WINE} ${setup} /S ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "${setup} ${ARGN} ended with status ${status}, not ${expected_status}")
  endif()
endfunction()
# The value NAME of the entry in HIVE (HKLM, HKCU), empty without one.
function(entry_value variable hive name)
  execute_process(COMMAND ${WINE} reg query "${hive}\\${uninstall_key}" /v ${name} OUTPUT_VARIABLE out ERROR_QUIET)
  set(value "")
  if(out MATCHES "${name}[ \t]+REG_[A-Z_]+[ \t]+([^\r\n]*)")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
function(expect what actual wanted)
  if(NOT "${actual}" STREQUAL "${wanted}")
    message(FATAL_ERROR "${what}: '${actual}', not '${wanted}'")
  endif()
endfunction()
# The Start-menu entries, for all users and for the current one.
function(shortcuts variable)
  file(GLOB found "${PREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quatro.lnk"
                  "${PREFIX}/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quatro.lnk")
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# Each copy installed, removed by its uninstaller, which waits; an entry
# whose copy is gone (a test stopped half-way), deleted.
function(uninstall_all)
  foreach(hive HKLM HKCU)
    entry_value(quiet ${hive} QuietUninstallString)
    entry_value(location ${hive} InstallLocation)
    string(REGEX REPLACE "^Z:" "" folder "${location}")
    string(REPLACE "\\" "/" folder "${folder}")
    if(quiet MATCHES "^\"([^\"]+)\" (.*)$" AND EXISTS "${folder}/uninstall.exe")
      separate_arguments(arguments NATIVE_COMMAND "${CMAKE_MATCH_2}")
      execute_process(COMMAND ${WINE} ${CMAKE_MATCH_1} ${arguments} RESULT_VARIABLE status)
      expect("the uninstaller's status" "${status}" "0")
    endif()
    execute_process(COMMAND ${WINE} reg delete "${hive}\\${uninstall_key}" /f OUTPUT_QUIET ERROR_QUIET)
  endforeach()
  shortcuts(left)
  if(left)
    file(REMOVE ${left})
  endif()
endfunction()
uninstall_all()
file(REMOVE_RECURSE ${WORK})
file(COPY ${FILES}/ DESTINATION ${WORK}/old)
file(WRITE ${WORK}/old/ANTIGO.txt "shipped by 0.9.0 alone\r\n")
file(COPY ${FILES}/ DESTINATION ${WORK}/newer)
make_installer(0.9.0 ${WORK}/old ${WORK}/old-setup.exe)
make_installer(9.0.0 ${WORK}/newer ${WORK}/newer-setup.exe)

windows_path(first ${WORK}/first)
windows_path(second ${WORK}/second)
install(${WORK}/old-setup.exe 0 /CurrentUser /D=${first})
if(NOT EXISTS ${WORK}/first/ANTIGO.txt)
  message(FATAL_ERROR "the older installer left no ANTIGO.txt")
endif()

# Upgraded, for the other mode, into another folder.
install(${SETUP} 0 /AllUsers /D=${second})
file(GLOB left RELATIVE ${WORK}/first ${WORK}/first/*)
if(EXISTS ${WORK}/first OR EXISTS ${WORK}/second/ANTIGO.txt OR NOT EXISTS ${WORK}/second/quatro.exe)
  message(FATAL_ERROR "after the upgrade: the older folder is there: ${left}, or the new one is not whole")
endif()
entry_value(user HKCU DisplayVersion)
expect("the current user's entry" "${user}" "")
entry_value(version HKLM DisplayVersion)
expect("the entry's version" "${version}" "1.0.0")
entry_value(about HKLM URLInfoAbout)
expect("URLInfoAbout" "${about}" "${HOMEPAGE}")
entry_value(help HKLM HelpLink)
expect("HelpLink" "${help}" "${HOMEPAGE}")
entry_value(size HKLM EstimatedSize)
if(NOT size MATCHES "^0x[0-9a-f]+$" OR size EQUAL 0)
  message(FATAL_ERROR "EstimatedSize: '${size}'")
endif()
shortcuts(found)
list(LENGTH found count)
expect("Start-menu entries" "${count}" "1")

# Again, no folder given: the same folder.
install(${SETUP} 0 /AllUsers)
entry_value(location HKLM InstallLocation)
expect("installed again in" "${location}" "${second}")

# Over a newer version: refused, the newer one left as it was.
install(${WORK}/newer-setup.exe 0 /AllUsers)
install(${SETUP} 2 /AllUsers)
entry_value(version HKLM DisplayVersion)
expect("the entry's version after the refused downgrade" "${version}" "9.0.0")

uninstall_all()
entry_value(version HKLM DisplayVersion)
expect("the entry after the uninstall" "${version}" "")
message(STATUS "upgraded over 0.9.0 for the other mode, in place again, refused over 9.0.0")
