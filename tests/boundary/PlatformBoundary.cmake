# The engine cannot include a game header: a file compiled as the engine's own
# files are (their command in compile_commands.json) that includes a game header
# must fail to compile, for want of the header. So that the check can fail for
# what it names, the same command must compile a file that includes an engine
# header, and a game file's command must compile the game include.
#
# -DCOMMANDS=compile_commands.json -DSOURCE_DIR=<source tree> -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.25)

set(platform_header "platform/core/Engine.h")
set(game_header "state/StoreKeys.h")
if(NOT EXISTS "${SOURCE_DIR}/src/${game_header}")
  message(FATAL_ERROR "the game header ${game_header} the check includes is gone; name another one")
endif()

file(READ "${COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")

# The compile command (as a list) of the first file under `folder`, with its
# output and source taken out, checking the syntax only.
function(command_for folder out)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "^${SOURCE_DIR}/src/${folder}/")
      string(JSON line GET "${commands}" ${i} command)
      separate_arguments(args UNIX_COMMAND "${line}")
      set(kept "")
      set(skip_next FALSE)
      foreach(arg IN LISTS args)
        if(skip_next)
          set(skip_next FALSE)
        elseif(arg STREQUAL "-o" OR arg STREQUAL "-c" OR arg STREQUAL "-MF" OR arg STREQUAL "-MT" OR arg STREQUAL "-MQ")
          set(skip_next TRUE)
        elseif(NOT arg STREQUAL "-MD" AND NOT arg STREQUAL "-MMD" AND NOT arg STREQUAL file)
          list(APPEND kept "${arg}")
        endif()
      endforeach()
      list(APPEND kept -fsyntax-only)
      set(${out} "${kept}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${COMMANDS} holds no file under src/${folder}")
endfunction()

command_for(platform platform_command)
command_for(state game_command)

file(MAKE_DIRECTORY "${WORK}")
# rc, and what the compiler said, for `header` included by a file compiled with `command`.
function(try_include command header name rc_out said_out)
  set(probe "${WORK}/${name}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\nint probe() { return 0; }\n")
  execute_process(COMMAND ${command} "${probe}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${said_out} "${out}${err}" PARENT_SCOPE)
endfunction()

try_include("${platform_command}" "${platform_header}" platform_includes_platform rc said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "an engine file cannot include the engine's own ${platform_header}:\n${said}")
endif()

try_include("${game_command}" "${game_header}" game_includes_game rc said)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a game file cannot include ${game_header}, so the check below proves nothing:\n${said}")
endif()

try_include("${platform_command}" "${game_header}" platform_includes_game rc said)
if(rc EQUAL 0)
  message(FATAL_ERROR "an engine file compiled with ${game_header} in reach: the engine's include path reaches the game")
endif()
if(NOT said MATCHES "${game_header}")
  message(FATAL_ERROR "an engine file including ${game_header} failed, but not for want of the header:\n${said}")
endif()
message(STATUS "an engine file reaches ${platform_header} and not ${game_header}")
