# Pictures of how the game looks, for a person to look at: the start of every
# level (and the two fly-bys of each drift and stunt opening), the garage with
# each car, and a drive of each mode, at 1280x720 and 1600x720, into OUT. Each
# set is a scenario the game plays; a picture it cannot save fails the test.
#   cmake -DBLINKER=... -DOUT=... -P LookScreenshots.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(sizes 1280x720 1600x720)

# Screenshot steps of one picture at both sizes: NAME_1280x720.png, NAME_1600x720.png.
function(shots name out)
  set(steps "")
  foreach(size ${sizes})
    string(APPEND steps "    { \"screenshot\": \"${OUT}/${name}_${size}.png\", \"size\": \"${size}\" },\n")
  endforeach()
  set(${out} "${steps}" PARENT_SCOPE)
endfunction()

function(play stem store steps)
  set(file "${OUT}/${stem}.json")
  file(WRITE "${file}" "{\n  \"store\": { \"int\": { ${store} } },\n  \"frame\": 0.02,\n  \"steps\": [\n${steps}    { \"frames\": 1 }\n  ]\n}\n")
  execute_process(COMMAND "${BLINKER}" --scenario "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${stem}: the game failed its scenario (${rc}):\n${log}")
  endif()
endfunction()

# Every level's start; the drift and stunt ones after their opening's two fly-bys.
foreach(level RANGE 0 9)
  shots(parking_${level}_start s)
  play(parking_${level} "\"ParkingRuleLevels\": ${level}, \"UnlockParking\": 9"
       "    { \"load\": 2 },\n    { \"advance\": 1.5 },\n${s}")
  foreach(mode drift stunt)
    if(mode STREQUAL drift)
      set(store "\"Modes\": 1, \"DriftLevels\": ${level}, \"UnlockDrift\": 9")
    else()
      set(store "\"Modes\": 2, \"StuntLevels\": ${level}, \"UnlockStunt\": 9")
    endif()
    shots(${mode}_${level}_opening1 a)
    shots(${mode}_${level}_opening2 b)
    shots(${mode}_${level}_chase c)
    shots(${mode}_${level}_start d)
    play(${mode}_${level} "${store}"
         "    { \"load\": 3 },\n    { \"advance\": 1.2 },\n${a}    { \"advance\": 4.0 },\n${b}    { \"advance\": 3.3 },\n${c}    { \"advance\": 5.7 },\n${d}")
  endforeach()
endforeach()

# The garage with each of the six cars on its turntable.
set(steps "    { \"load\": 1 },\n    { \"call\": \"MenuManager.PlayBtn\" },\n    { \"advance\": 2.5 },\n")
foreach(car RANGE 0 5)
  if(car GREATER 0)
    string(APPEND steps "    { \"call\": \"CarSelection.RightButton\" },\n    { \"advance\": 2.5 },\n")
  endif()
  shots(garage_car${car} s)
  string(APPEND steps "${s}")
endforeach()
play(garage "\"Coins\": 100000, \"Cars0\": 1, \"Cars1\": 1, \"Cars2\": 1, \"Cars3\": 1, \"Cars4\": 1, \"Cars5\": 1" "${steps}")

# A drive of each mode: away from the start, steering a little; the stunt run over its boost and up its ramp.
shots(drive_parking s)
play(drive_parking "\"ParkingRuleLevels\": 0, \"Cars\": 1"
     "    { \"load\": 2 },\n    { \"advance\": 1.5 },\n    { \"call\": \"GameManager.EngineStartFn\" },\n    { \"call\": \"GameManager.SeatBelts\" },\n    { \"set\": \"car.throttle\", \"value\": 0.6 },\n    { \"advance\": 2.5 },\n${s}")
shots(drive_drift s)
play(drive_drift "\"Modes\": 1, \"DriftLevels\": 0, \"Cars\": 2"
     "    { \"load\": 3 },\n    { \"advance\": 14.2 },\n    { \"call\": \"GamePlay2.Enginestart\" },\n    { \"call\": \"GamePlay2.Seatbelt\" },\n    { \"set\": \"car.throttle\", \"value\": 1 },\n    { \"advance\": 2.0 },\n    { \"set\": \"car.steer\", \"value\": 0.5 },\n    { \"advance\": 0.8 },\n${s}")
shots(drive_stunt s)
play(drive_stunt "\"Modes\": 2, \"StuntLevels\": 0, \"Cars\": 3"
     "    { \"load\": 3 },\n    { \"advance\": 14.2 },\n    { \"call\": \"GamePlay2.Enginestart\" },\n    { \"call\": \"GamePlay2.Seatbelt\" },\n    { \"set\": \"car.throttle\", \"value\": 1 },\n    { \"advance\": 3.2 },\n${s}")

file(GLOB pictures "${OUT}/*.png")
list(LENGTH pictures count)
message(STATUS "${count} pictures in ${OUT}")
