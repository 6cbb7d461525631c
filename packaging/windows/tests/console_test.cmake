# The two programs: quatro.exe a Windows GUI program (no console window of
# its own), quatro-console.exe a console one, which cmd waits for: its
# messages come before cmd's next line and %ERRORLEVEL% is its status.
#   cmake -DOBJDUMP=objdump "-DWINE=wine command" -DFOLDER=DIR -P console_test.cmake
foreach(program quatro:Windows\ GUI quatro-console:Windows\ CUI)
  string(REPLACE ":" ";" program "${program}")
  list(GET program 0 name)
  list(GET program 1 subsystem)
  execute_process(COMMAND ${OBJDUMP} -p ${FOLDER}/${name}.exe OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  if(NOT headers MATCHES "\nSubsystem[ \t]+[0-9a-f]+[ \t]+\\(${subsystem}\\)")
    string(REGEX MATCH "\nSubsystem[^\n]*" found "${headers}")
    message(FATAL_ERROR "${name}.exe is not a ${subsystem} program:${found}")
  endif()
endforeach()
string(REPLACE "/" "\\" console "Z:${FOLDER}/quatro-console.exe")
execute_process(COMMAND ${WINE} cmd /c "${console} --bogus & echo status %ERRORLEVEL%"
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "^status 2\r?\n$" OR NOT err MATCHES "^quatro: unrecognized option '--bogus'\n")
  message(FATAL_ERROR "quatro-console.exe --bogus at cmd: printed '${out}', said '${err}'")
endif()
message(STATUS "quatro.exe has no console of its own; quatro-console.exe ends with status 2 at cmd")
