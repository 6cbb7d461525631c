# Makes the page's shell, one self-contained file: each of its
# <script src="page/NAME.js"></script> lines becomes that file's script inline.
#   cmake -DSHELL=platform/web/page.html -DOUT=page.html -P make_page.cmake
file(READ ${SHELL} page)
get_filename_component(here ${SHELL} DIRECTORY)
string(REGEX MATCHALL "<script src=\"page/[a-z_]+\\.js\"></script>" tags "${page}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "<script src=\"(page/[a-z_]+\\.js)\"></script>" "\\1" name "${tag}")
  file(READ ${here}/${name} script)
  string(REPLACE "${tag}" "<script>\n${script}</script>" page "${page}")
endforeach()
file(WRITE ${OUT}.tmp "${page}")
file(RENAME ${OUT}.tmp ${OUT})
