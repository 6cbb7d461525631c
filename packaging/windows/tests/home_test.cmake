# Before and after the Windows tests (ctest's pre- and post-test commands):
# the tests leave the user's home as it was where Wine would write there
# (cmake/wine_home.cmake). Before, the listing is kept in STATE; after, it
# must be the same.
#   cmake -DSTATE=FILE -DWHEN=before|after -P home_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/wine_home.cmake)
quatro_wine_home(now)
if(WHEN STREQUAL "before")
  file(WRITE ${STATE}.new "${now}")
  file(RENAME ${STATE}.new ${STATE})
  return()
endif()
file(READ ${STATE} before)
set(added ${now})
list(REMOVE_ITEM added ${before})
set(gone ${before})
list(REMOVE_ITEM gone ${now})
if(added OR gone)
  list(JOIN added "\n  " added)
  list(JOIN gone "\n  " gone)
  message(FATAL_ERROR "the Windows tests changed the home:\nnew or changed (path, time, size):\n  ${added}\n"
                      "gone or changed:\n  ${gone}")
endif()
message(STATUS "the home is as it was before the tests")
