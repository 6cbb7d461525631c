# quatro_wine_home(VARIABLE): what lies where Wine would write in the user's
# home, one line a file or folder with its time and size: the default
# prefix (~/.wine), and the menu entries, icons, file types and menus its
# menu builder makes from a prefix's shortcuts (the XDG folders). The Windows
# build and its tests write none of it: they keep their prefixes in the build
# folder and turn the menu builder off (cmake/wine-run).
function(quatro_wine_home variable)
  cmake_policy(SET CMP0009 NEW)  # a link to a folder is listed, not followed
  set(data $ENV{XDG_DATA_HOME})
  if(NOT IS_ABSOLUTE "${data}")
    set(data $ENV{HOME}/.local/share)
  endif()
  set(config $ENV{XDG_CONFIG_HOME})
  if(NOT IS_ABSOLUTE "${config}")
    set(config $ENV{HOME}/.config)
  endif()
  # The default prefix by its presence alone: its drive Z: is a link to the root.
  set(lines)
  if(EXISTS $ENV{HOME}/.wine)
    list(APPEND lines "$ENV{HOME}/.wine/")
  endif()
  foreach(place ${data}/applications ${data}/mime ${data}/icons ${data}/desktop-directories
                ${config}/menus)
    if(EXISTS ${place})
      file(GLOB_RECURSE entries LIST_DIRECTORIES true ${place}/*)
      foreach(entry ${place} ${entries})
        file(TIMESTAMP ${entry} time "%s" UTC)
        if(IS_DIRECTORY ${entry})
          list(APPEND lines "${entry}/ ${time}")
        else()
          file(SIZE ${entry} size)
          list(APPEND lines "${entry} ${time} ${size}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()
