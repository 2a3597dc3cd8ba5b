# Run by CPack on its staging tree, just before it packs the .deb: Debian keeps
# the binaries of games in /usr/games. The data stays in /usr/share/blinker,
# where the game finds it from there too (../share/blinker beside the binary).
cmake_minimum_required(VERSION 3.25)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT EXISTS "${usr}/bin/blinker")
    message(FATAL_ERROR "the staging tree has no ${usr}/bin/blinker to move to games/")
  endif()
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${usr}/bin/blinker" "${usr}/games/blinker")
  file(GLOB left "${usr}/bin/*")
  if(left)
    message(FATAL_ERROR "bin/ holds more than the game: ${left}")
  endif()
  file(REMOVE_RECURSE "${usr}/bin")
endif()
