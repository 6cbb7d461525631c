# quatro_wine_prefix(PREFIX): a Wine prefix for programs that show nothing,
# made once: Wine's null graphics driver, so that no program waits for a
# desktop that cannot open on a machine without a display.
function(quatro_wine_prefix prefix)
  if(EXISTS ${prefix}/quatro-prefix-ready)
    return()
  endif()
  set(wine env WINEPREFIX=${prefix} WINEDEBUG=-all ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-run)
  execute_process(COMMAND ${wine} wineboot -i OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
                  OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(TOUCH ${prefix}/quatro-prefix-ready)
endfunction()
