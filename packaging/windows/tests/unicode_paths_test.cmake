# The program in a folder, and a script in another, whose names hold letters
# outside ASCII, under Wine: it finds its pictures beside itself, reads the
# script, and writes its sound and shots into a third such folder, to the
# golden script's expected output and files.
#   cmake "-DWINE=wine command" -DFILES=DIR -DFOLDER=DIR -DGOLDEN=tests/golden -P unicode_paths_test.cmake
set(program "${FOLDER}/Jogos de ação/quatro.exe")
set(script "${FOLDER}/Guiões-ç/title_and_menu.script")
file(REMOVE_RECURSE ${FOLDER})
file(COPY ${FILES}/quatro.exe ${FILES}/ECRAN1 ${FILES}/ECRAN2 DESTINATION "${FOLDER}/Jogos de ação")
file(COPY ${GOLDEN}/title_and_menu.script DESTINATION "${FOLDER}/Guiões-ç")
execute_process(
  COMMAND ${CMAKE_COMMAND} "-DQUATRO=${WINE};${program}" "-DSCRIPT=${script}"
          -DEXPECTED=${GOLDEN}/title_and_menu.expected -DFILES=${GOLDEN}/title_and_menu.files
          "-DWORK=${FOLDER}/Saída-ã/title_and_menu" -P ${GOLDEN}/golden.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program did not play the script by its paths")
endif()
