# The resources of a built program (KIND program) or of the installer (KIND
# installer), read back from it: its version resource names VERSION as the
# product's version; it has one manifest, the program's (resource 1), asking
# for per-monitor DPI awareness (v2, and v1 for Windows 8.1 and early 10)
# and naming Windows 10 and 11 among the systems it supports; a program's
# also asks for UTF-8 as its code page and long paths, and its icon (ICON,
# the file it was made of) holds each of SIZES (a list), in order.
#   cmake -DWINDRES=windres -DKIND=program -DPROGRAM=quatro.exe -DVERSION=1.0.0 -DICON=quatro.ico "-DSIZES=16;32"
#         -P resources_test.cmake
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -J coff -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${PROGRAM}")
endif()
string(FIND "${resources}" "VALUE \"ProductVersion\", \"${VERSION}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} names no ProductVersion ${VERSION}")
endif()
string(REGEX MATCHALL "\n[0-9]+ 24 /\\* RT_MANIFEST \\*/" manifests "${resources}")
list(LENGTH manifests count)
if(NOT count EQUAL 1 OR NOT manifests MATCHES "^\n1 24 ")
  message(FATAL_ERROR "${PROGRAM} has ${count} manifests (${manifests}), not the one of resource 1")
endif()

# The manifest's lines, as the program holds them (plain text, uncompressed).
file(STRINGS ${PROGRAM} manifest REGEX "<[a-zA-Z]")
string(REPLACE "\"" "'" manifest "${manifest}")
set(wanted
    "<dpiAwareness xmlns='http://schemas.microsoft.com/SMI/2016/WindowsSettings'>PerMonitorV2"
    "<dpiAware xmlns='http://schemas.microsoft.com/SMI/2005/WindowsSettings'>true"
    "<supportedOS Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'/>")
if(KIND STREQUAL "program")
  list(APPEND wanted
       "<activeCodePage xmlns='http://schemas.microsoft.com/SMI/2019/WindowsSettings'>UTF-8</activeCodePage>"
       "<longPathAware xmlns='http://schemas.microsoft.com/SMI/2016/WindowsSettings'>true</longPathAware>"
       "<requestedExecutionLevel level='asInvoker' uiAccess='false'/>")
endif()
foreach(line IN LISTS wanted)
  string(FIND "${manifest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manifest of ${PROGRAM} lacks ${line}:\n${manifest}")
  endif()
endforeach()
if(NOT KIND STREQUAL "program")
  message(STATUS "${PROGRAM}: version ${VERSION}, one manifest, per-monitor DPI aware, Windows 10 and 11")
  return()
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
message(STATUS "${PROGRAM}: version ${VERSION}, an icon of ${SIZES} pixels, one manifest, per-monitor DPI aware, "
               "Windows 10 and 11, UTF-8, long paths")
