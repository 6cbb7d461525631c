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

# The worker knows each file by its SHA-256, the folder itself as the page;
# and the cache is named after them all, so that any change of the build is
# a new cache.
file(SHA256 ${SITE}/index.html hash)
set(hashes ${hash})
set(SITE_FILES "'./': '${hash}'")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes ${hash})
  string(APPEND SITE_FILES ", '${name}': '${hash}'")
endforeach()
string(SHA256 SITE_VERSION "${hashes}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
configure_file(${SOURCE}/service-worker.js ${SITE}/service-worker.js.tmp @ONLY)
file(RENAME ${SITE}/service-worker.js.tmp ${SITE}/service-worker.js)
