# The program's resources, read back from the built program: its icon
# (ICON, the file it was made of) holds each of SIZES (a list), and the manifest Windows reads as it starts
# the program is one, the program's (resource 1), asking for per-monitor DPI
# awareness (v2, and v1 for Windows 8.1 and early 10), naming Windows 10 and
# 11 among the systems it supports, with UTF-8 as its code page and long
# paths.
#   cmake -DWINDRES=windres -DPROGRAM=quatro.exe -DICON=quatro.ico "-DSIZES=16;32" -P resources_test.cmake
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -J coff -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${PROGRAM}")
endif()
string(REGEX MATCHALL "\n[0-9]+ 24 /\\* RT_MANIFEST \\*/" manifests "${resources}")
list(LENGTH manifests count)
if(NOT count EQUAL 1 OR NOT manifests MATCHES "^\n1 24 ")
  message(FATAL_ERROR "${PROGRAM} has ${count} manifests (${manifests}), not the one of resource 1")
endif()
# The icon: in the program as many pictures as the icon file holds, and
# there one of each size, in order (a side of 256 is written as 0).
string(REGEX MATCH "\n1 14 /\\* RT_GROUP_ICON \\*/\nBEGIN\n[^\n]*Has ([0-9]+) elements" group "${resources}")
set(in_program ${CMAKE_MATCH_1})
file(READ ${ICON} directory HEX LIMIT 1024)
string(SUBSTRING ${directory} 8 2 count_hex)
math(EXPR count "0x${count_hex}")
set(sides)
foreach(index RANGE 1 ${count})
  math(EXPR at "12 + (${index} - 1) * 32")
  string(SUBSTRING ${directory} ${at} 2 side_hex)
  math(EXPR side "0x${side_hex}")
  if(side EQUAL 0)
    set(side 256)
  endif()
  list(APPEND sides ${side})
endforeach()
if(NOT sides STREQUAL SIZES OR NOT in_program EQUAL count)
  message(FATAL_ERROR "the icon's pictures are ${sides} (${in_program} in the program), not ${SIZES}")
endif()

# The manifest's text: its quoted lines, their doubled quotes single again.
string(REGEX REPLACE ".*\n1 24 /\\* RT_MANIFEST \\*/\nBEGIN\n(.*)" "\\1" manifest "${resources}")
string(REGEX REPLACE "\nEND\n.*" "" manifest "${manifest}")
string(REGEX REPLACE "\"\"" "'" manifest "${manifest}")
foreach(wanted
    "<dpiAwareness xmlns='http://schemas.microsoft.com/SMI/2016/WindowsSettings'>PerMonitorV2</dpiAwareness>"
    "<dpiAware xmlns='http://schemas.microsoft.com/SMI/2005/WindowsSettings'>true/pm</dpiAware>"
    "<supportedOS Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'/>"
    "<activeCodePage xmlns='http://schemas.microsoft.com/SMI/2019/WindowsSettings'>UTF-8</activeCodePage>"
    "<longPathAware xmlns='http://schemas.microsoft.com/SMI/2016/WindowsSettings'>true</longPathAware>"
    "<requestedExecutionLevel level='asInvoker' uiAccess='false'/>")
  string(FIND "${manifest}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manifest of ${PROGRAM} lacks ${wanted}:\n${manifest}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: an icon of ${SIZES} pixels, one manifest, per-monitor DPI aware, Windows 10 and 11, UTF-8, long paths")
