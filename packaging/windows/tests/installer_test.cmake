# The installer under Wine: installs silently into FOLDER for the current
# user (MODE CurrentUser) or for all users (AllUsers), the installed program
# plays a golden script to its expected output and files, and the
# uninstaller removes the program, its Start-menu entry and its entry among
# the installed apps before it returns.
#   cmake "-DWINE=wine command" -DPREFIX=WINEPREFIX -DSETUP=setup.exe -DMODE=CurrentUser
#         -DFOLDER=DIR -DGOLDEN=tests/golden -DWORK=DIR -P installer_test.cmake
if(MODE STREQUAL "AllUsers")
  set(key "HKLM")
  set(start_menu "${PREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs")
else()
  set(key "HKCU")
  set(start_menu "${PREFIX}/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
endif()
string(APPEND key "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quatro")
string(REPLACE "/" "\\" windows_folder "Z:${FOLDER}")

function(start_menu_entries variable)
  file(GLOB entries "${start_menu}/Quatro.lnk")
  set(${variable} "${entries}" PARENT_SCOPE)
endfunction()

function(listed variable)
  execute_process(COMMAND ${WINE} reg query ${key} /v DisplayName OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND out MATCHES "Quatro")
    set(${variable} TRUE PARENT_SCOPE)
  else()
    set(${variable} FALSE PARENT_SCOPE)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/wine_prefix.cmake)
quatro_wine_prefix(${PREFIX})
file(REMOVE_RECURSE ${FOLDER} ${WORK})
execute_process(COMMAND ${WINE} ${SETUP} /S /${MODE} /D=${windows_folder} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installer ended with status ${status}")
endif()
foreach(file quatro.exe quatro-console.exe ECRAN1 ECRAN2 LICENSE.txt COMO-JOGAR.txt HOW-TO-PLAY.txt uninstall.exe
             uninstall-files.exe)
  if(NOT EXISTS ${FOLDER}/${file})
    message(FATAL_ERROR "the installer left no ${file} in ${FOLDER}")
  endif()
endforeach()
start_menu_entries(entries)
listed(is_listed)
if(NOT entries OR NOT is_listed)
  message(FATAL_ERROR "after the install: Start-menu entry '${entries}', listed among the apps: ${is_listed}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} "-DQUATRO=${WINE};${FOLDER}/quatro.exe" -DSCRIPT=${GOLDEN}/title_and_menu.script
          -DEXPECTED=${GOLDEN}/title_and_menu.expected -DFILES=${GOLDEN}/title_and_menu.files -DWORK=${WORK}
          -P ${GOLDEN}/golden.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program did not play the golden script as expected")
endif()

# The uninstaller returns once its work is done: the files are gone then.
execute_process(COMMAND ${WINE} ${FOLDER}/uninstall.exe /S /${MODE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the uninstaller ended with status ${status}")
endif()
start_menu_entries(entries)
listed(is_listed)
if(EXISTS ${FOLDER} OR entries OR is_listed)
  file(GLOB left RELATIVE ${FOLDER} ${FOLDER}/*)
  message(FATAL_ERROR "after the uninstall: left in the folder '${left}', Start-menu entry '${entries}', "
                      "listed among the apps: ${is_listed}")
endif()
message(STATUS "installed, played and uninstalled")
