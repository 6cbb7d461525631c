# The site folder's cache name follows what the site holds: made twice from
# the same page, the same name; from a page a byte longer, another, so that a
# new build's worker never keeps the old build's files.
#   cmake -DMAKE_SITE=make_site.cmake -DSOURCE=platform/web/site -DICONS=pictures/icons -DWORK=DIR -P site_version.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The cache name of a site made from a page of this text.
function(cache_name site page_text result)
  file(WRITE ${WORK}/${site}.html "${page_text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${WORK}/${site}.html -DSOURCE=${SOURCE} -DICONS=${ICONS}
                          -DSITE=${WORK}/${site} -P ${MAKE_SITE}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "make_site.cmake failed for ${site}")
  endif()
  file(STRINGS ${WORK}/${site}/service-worker.js line REGEX "^const cacheName = ")
  if(NOT line MATCHES "^const cacheName = '(quatro-[0-9a-f]+)'")
    message(FATAL_ERROR "${site}'s worker names no cache: ${line}")
  endif()
  set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

cache_name(first "<p>page</p>" first)
cache_name(again "<p>page</p>" again)
cache_name(next "<p>page</p>\n" next)
message(STATUS "the same page: ${first} and ${again}; the next: ${next}")
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the same site made twice names two caches")
endif()
if(first STREQUAL next)
  message(FATAL_ERROR "a changed page keeps the cache's name")
endif()
