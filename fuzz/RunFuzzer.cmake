# Runs one fuzz target for SECONDS on its seeds, from an empty work folder, and
# fails on any crash, sanitizer report, leak or input that takes over 5 s; prints
# how many inputs it ran a second.
#   cmake -DFUZZER=fuzz_level -DSEEDS=corpus/level -DWORK=work/level -DSECONDS=30 -P RunFuzzer.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/faults)
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${WORK}/faults/ ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
get_filename_component(name ${FUZZER} NAME)
string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" runs "${err}")
set(runs "${CMAKE_MATCH_1}")
string(REGEX MATCH "stat::average_exec_per_sec: *([0-9]+)" rate "${err}")
set(rate "${CMAKE_MATCH_1}")
if(NOT code EQUAL 0)
  file(GLOB faults ${WORK}/faults/*)
  string(LENGTH "${err}" length)
  if(length GREATER 20000)
    math(EXPR from "${length} - 20000")
    string(SUBSTRING "${err}" ${from} 20000 err)
  endif()
  message(FATAL_ERROR "${name} failed (exit ${code}); the input is kept in ${faults}\n${err}")
endif()
if(NOT runs)
  message(FATAL_ERROR "${name} ran no input:\n${err}")
endif()
message(STATUS "${name}: ${runs} inputs in ${SECONDS} s, ${rate} a second, no fault")
