# Installs the build into PREFIX, checks the installed layout, and plays a
# scenario with the installed binary from the root directory: it must find its
# data under PREFIX/share/blinker and nowhere else.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/blinker share/blinker/cars.json share/applications/blinker.desktop share/icons/hicolor/scalable/apps/blinker.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "the installed tree has no ${f}")
  endif()
endforeach()

set(scenario "${PREFIX}/installed-scenario.json")
file(WRITE "${scenario}" "{\"steps\": [
  {\"expect\": {\"data.root\": \"${PREFIX}/share/blinker\"}},
  {\"load\": 1},
  {\"expect\": {\"scene.current\": 1, \"CarSelection.Car[5].CarPrice\": 25000}},
  {\"call\": \"MenuManager.PlayBtn\"},
  {\"frames\": 2},
  {\"expect\": {\"CarSelection.CarPrice.text\": \"Ready\"}}
]}")
execute_process(COMMAND "${PREFIX}/bin/blinker" --scenario "${scenario}" WORKING_DIRECTORY / RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed its scenario (${rc}):\n${out}\n${err}")
endif()
