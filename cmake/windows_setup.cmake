# The Windows build's set-up: Wine's prefix, and the libraries, built once
# from Debian's source packages (the versions Debian ships) into a folder of
# their own beside the build,
# kept across fresh builds: zlib, libpng, SDL2 and GoogleTest, static, with the
# cross toolchain. Each step leaves a stamp and is skipped when it is there.
# Their licences go to ${QUATRO_WINDOWS_PREFIX}/licences for the zip.
# `apt-get source` needs a deb-src line for the machine's suites (see docs/windows.md).

get_filename_component(dependencies ${QUATRO_WINDOWS_PREFIX} DIRECTORY)
set(sources ${dependencies}/source)
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)

function(dependency_step name)
  cmake_parse_arguments(S "" "WORKING_DIRECTORY" "COMMANDS" ${ARGN})
  set(stamp ${dependencies}/stamps/${name})
  if(EXISTS ${stamp})
    return()
  endif()
  message(STATUS "Windows dependencies: ${name}")
  # COMMANDS holds one command after another, each ending in "&&".
  set(command)
  foreach(word IN LISTS S_COMMANDS ITEMS "&&")
    if(word STREQUAL "&&")
      execute_process(COMMAND ${command} WORKING_DIRECTORY ${S_WORKING_DIRECTORY}
                      OUTPUT_FILE ${dependencies}/${name}.log ERROR_FILE ${dependencies}/${name}.log
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "Windows dependencies: ${name} failed (${status}): ${command}\n"
                            "see ${dependencies}/${name}.log")
      endif()
      set(command)
    else()
      list(APPEND command ${word})
    endif()
  endforeach()
  file(TOUCH ${stamp})
endfunction()

# Debian's source package, the newest version the archive serves (a security
# update may be listed but not served), unpacked in ${sources}/NAME. Sets
# ${variable} to the unpacked folder.
function(debian_source package variable)
  set(${variable} ${sources}/${package} PARENT_SCOPE)
  if(EXISTS ${dependencies}/stamps/source-${package})
    return()
  endif()
  # With no deb-src line apt-cache fails: the hint below says what to do.
  execute_process(COMMAND apt-cache showsrc --only-source ${package} OUTPUT_VARIABLE description ERROR_QUIET)
  string(REGEX MATCHALL "\nVersion: [^\n]+" versions "\n${description}")
  list(TRANSFORM versions REPLACE "\nVersion: " "")
  list(SORT versions COMPARE NATURAL ORDER DESCENDING)
  if(NOT versions)
    message(FATAL_ERROR "apt-get knows no source of ${package}: add a deb-src line, as "
                        "`sudo cmake/add-source-packages` does (see docs/windows.md)")
  endif()
  set(download ${sources}/download-${package})
  foreach(version IN LISTS versions)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    execute_process(COMMAND apt-get source -qq --only-source ${package}=${version} WORKING_DIRECTORY ${download}
                    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(status EQUAL 0)
      file(GLOB entries LIST_DIRECTORIES true ${download}/*)
      foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry})
          file(REMOVE_RECURSE ${sources}/${package})
          file(RENAME ${entry} ${sources}/${package})
        endif()
      endforeach()
      file(WRITE ${sources}/${package}.version "${version}\n")
      file(MAKE_DIRECTORY ${dependencies}/stamps)
      file(TOUCH ${dependencies}/stamps/source-${package})
      return()
    endif()
    message(STATUS "Windows dependencies: ${package} ${version} not served, trying an older one")
  endforeach()
  message(FATAL_ERROR "apt-get source ${package} failed:\n${errors}")
endfunction()

# Wine starts a program reliably only with its preloader, which keeps the
# addresses Windows programs expect free (see cmake/wine-run).
find_program(QUATRO_WINE_PRELOADER wine64-preloader PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine NO_CACHE)
if(NOT QUATRO_WINE_PRELOADER)
  message(FATAL_ERROR "Wine's preloader is missing: apt-get install wine64-preloader")
endif()

# The program's icon and properties are a resource.
enable_language(RC)

file(MAKE_DIRECTORY ${dependencies}/stamps ${sources})
debian_source(zlib zlib)
debian_source(libpng1.6 libpng)
debian_source(libsdl2 sdl2)

set(cross ${CMAKE_COMMAND} -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DQUATRO_WINDOWS_PREFIX=${QUATRO_WINDOWS_PREFIX}
          -DCMAKE_INSTALL_PREFIX=${QUATRO_WINDOWS_PREFIX})
set(build_and_install ${CMAKE_COMMAND} --build . -j${jobs} && ${CMAKE_COMMAND} --install .)

file(MAKE_DIRECTORY ${dependencies}/build-zlib ${dependencies}/build-libpng ${dependencies}/build-sdl2
                    ${dependencies}/build-googletest)
# The static library alone (Debian's source leaves out what the DLL needs),
# installed by hand as libz.a.
set(prefix ${QUATRO_WINDOWS_PREFIX})
dependency_step(zlib WORKING_DIRECTORY ${dependencies}/build-zlib COMMANDS
  ${cross} ${zlib} && ${CMAKE_COMMAND} --build . -j${jobs} --target zlibstatic &&
  ${CMAKE_COMMAND} -E make_directory ${prefix}/include ${prefix}/lib &&
  ${CMAKE_COMMAND} -E copy ${zlib}/zlib.h zconf.h ${prefix}/include &&
  ${CMAKE_COMMAND} -E copy libzlibstatic.a ${prefix}/lib/libz.a)
dependency_step(libpng WORKING_DIRECTORY ${dependencies}/build-libpng COMMANDS
  ${cross} -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF ${libpng} && ${build_and_install})
dependency_step(sdl2 WORKING_DIRECTORY ${dependencies}/build-sdl2 COMMANDS
  ${cross} -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ${sdl2} && ${build_and_install})
# GoogleTest from the sources Debian's libgtest-dev ships, for the tests under Wine.
dependency_step(googletest WORKING_DIRECTORY ${dependencies}/build-googletest COMMANDS
  ${cross} /usr/src/googletest && ${build_and_install})

# Boost, header-only (Beast and Asio for the network's link), from Debian's
# libboost-dev: its folder alone among the prefix's headers, never the rest of /usr/include.
file(MAKE_DIRECTORY ${prefix}/include)
if(NOT EXISTS ${prefix}/include/boost)
  file(CREATE_LINK /usr/include/boost ${prefix}/include/boost SYMBOLIC)
endif()
# The licences of what the program links, as each source package states them.
set(licences ${QUATRO_WINDOWS_PREFIX}/licences)
file(MAKE_DIRECTORY ${licences})
configure_file(/usr/share/doc/libboost1.74-dev/copyright ${licences}/boost-1.74.txt COPYONLY)
foreach(package zlib libpng1.6 libsdl2)
  file(STRINGS ${sources}/${package}.version version)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")  # no epoch: a colon is no file name's
  configure_file(${sources}/${package}/debian/copyright ${licences}/${package}-${version}.txt COPYONLY)
endforeach()
configure_file(/usr/share/doc/mingw-w64-common/copyright ${licences}/mingw-w64-runtime.txt COPYONLY)
configure_file(/usr/share/doc/gcc-mingw-w64-base/copyright ${licences}/gcc-runtime.txt COPYONLY)

# Wine's prefix, made once, before the build runs its first program under it.
include(${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake)
quatro_wine_prefix(${PROJECT_BINARY_DIR}/wine)
