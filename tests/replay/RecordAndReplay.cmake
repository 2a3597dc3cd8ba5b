# Records one level driven by the autopilot, plays the recording back and checks
# that both runs ended on the same outcome and pose hash.
#   cmake -DBLINKER=path/to/blinker -DLEVEL=parking:0 -DFILE=out.replay -P RecordAndReplay.cmake
execute_process(COMMAND ${BLINKER} --autoplay ${LEVEL} --record ${FILE}
                RESULT_VARIABLE recordCode OUTPUT_VARIABLE recordOut ERROR_VARIABLE recordErr)
string(REGEX MATCH "blinker: recorded [^\n]*: (outcome [a-z]+, hash [0-9a-f]+)" recorded "${recordErr}")
if(NOT recorded)
  message(FATAL_ERROR "--autoplay ${LEVEL} --record made no recording (exit ${recordCode}):\n${recordOut}\n${recordErr}")
endif()
set(recordedEnd "${CMAKE_MATCH_1}")

execute_process(COMMAND ${BLINKER} --replay ${FILE} RESULT_VARIABLE replayCode ERROR_VARIABLE replayErr)
string(REGEX MATCH "blinker: replayed [^\n]*: (outcome [a-z]+, hash [0-9a-f]+)" replayed "${replayErr}")
if(NOT replayed OR NOT replayCode EQUAL 0 OR NOT "${CMAKE_MATCH_1}" STREQUAL "${recordedEnd}")
  message(FATAL_ERROR "the replay of ${LEVEL} did not end as recorded (${recordedEnd}); exit ${replayCode}:\n${replayErr}")
endif()
message(STATUS "${LEVEL}: recorded and replayed, ${recordedEnd}")
