# What the installer puts in its folder, from FOLDER, as an NSIS include
# written to OUTPUT: INSTALL_FILES installs each file of it by name, in name
# order (the same installer whatever order the file system lists them in),
# and REMOVE_FILES removes each again, then its folders, deepest first, if
# empty: nothing the player saved beside them.
#   cmake -DFOLDER=DIR -DOUTPUT=installed_files.nsh -P installed_files.cmake
file(GLOB_RECURSE files RELATIVE ${FOLDER} "${FOLDER}/*")
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${FOLDER} "${FOLDER}/*")
list(REMOVE_ITEM folders ${files})
list(SORT files)
list(SORT folders ORDER DESCENDING)
set(install "!macro INSTALL_FILES\n  SetOutPath \"$INSTDIR\"\n")
set(remove "!macro REMOVE_FILES\n")
set(out_path "")
foreach(file ${files})
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" folder "\\${folder}")
  string(REGEX REPLACE "\\\\$" "" folder "${folder}")
  if(NOT folder STREQUAL out_path)
    string(APPEND install "  SetOutPath \"$INSTDIR${folder}\"\n")
    set(out_path "${folder}")
  endif()
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND install "  File \"\${FILES}\\${file}\"\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(folder ${folders})
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND remove "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND remove "!macroend\n")
file(WRITE ${OUTPUT}.new "; What the installer puts in $INSTDIR (packaging/windows/installed_files.cmake).\n${install}${remove}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
