# The uninstaller's list of what the installer puts in its folder: the files
# of FOLDER, each by name, and then its folders, deepest first, removed if
# empty; nothing the player saved beside them. Written to OUTPUT, an NSIS
# include.
#   cmake -DFOLDER=DIR -DOUTPUT=installed_files.nsh -P installed_files.cmake
file(GLOB_RECURSE files RELATIVE ${FOLDER} "${FOLDER}/*")
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${FOLDER} "${FOLDER}/*")
list(REMOVE_ITEM folders ${files})
list(SORT files)
list(SORT folders ORDER DESCENDING)
set(text "; What the installer puts in $INSTDIR (packaging/windows/installed_files.cmake).\n")
foreach(file ${files})
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND text "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(folder ${folders})
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND text "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
