# Run by CPack on the staged install, before it makes the package: the
# program moves from bin/ to games/, where Debian keeps games.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${staged}/${CPACK_QUATRO_BINDIR}/quatro)
  message(FATAL_ERROR "no program at ${staged}/${CPACK_QUATRO_BINDIR}/quatro to move to games/")
endif()
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/${CPACK_QUATRO_BINDIR}/quatro ${staged}/games/quatro)
file(GLOB left ${staged}/${CPACK_QUATRO_BINDIR}/*)
if(NOT left)
  file(REMOVE_RECURSE ${staged}/${CPACK_QUATRO_BINDIR})
endif()
