# Makes the site folder, the page as an app for any static host: the page as
# index.html, its manifest, the icons the manifest names, and the service
# worker that keeps them all for play without a network.
#   cmake -DPAGE=quatro.html -DSOURCE=platform/web/site -DICONS=pictures/icons -DSITE=site -P make_site.cmake
# ICONS holds the icon program's output, one SIZExSIZE/apps/quatro.png a size.

# Every file is written under a temporary name and renamed into place.
function(put_file from to)
  file(COPY_FILE ${from} ${to}.tmp)
  file(RENAME ${to}.tmp ${to})
endfunction()

file(MAKE_DIRECTORY ${SITE})
put_file(${PAGE} ${SITE}/index.html)
put_file(${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest)
set(files index.html manifest.webmanifest)

file(READ ${SOURCE}/manifest.webmanifest manifest)
string(JSON last_icon LENGTH "${manifest}" icons)
math(EXPR last_icon "${last_icon} - 1")
foreach(i RANGE ${last_icon})
  string(JSON name GET "${manifest}" icons ${i} src)
  string(JSON size GET "${manifest}" icons ${i} sizes)
  put_file(${ICONS}/${size}/apps/quatro.png ${SITE}/${name})
  list(APPEND files ${name})
endforeach()

# The cache is named after the files it holds, so that any change of the
# build is a new cache.
set(hashes)
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 SITE_VERSION "${hashes}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
# The folder itself is the page too.
list(TRANSFORM files PREPEND "'" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "'")
list(JOIN quoted ", " SITE_FILES)
set(SITE_FILES "'./', ${SITE_FILES}")
configure_file(${SOURCE}/service-worker.js ${SITE}/service-worker.js.tmp @ONLY)
file(RENAME ${SITE}/service-worker.js.tmp ${SITE}/service-worker.js)
