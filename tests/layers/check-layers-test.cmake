# The layer check itself: run over a small tree whose includes are one case each, it must fail and name
# exactly the includes that break the tree's layers, and none of those that keep them (a lower folder, the
# own folder, a comment, a system header).
#   cmake -DROOT=<repository> -P tests/layers/check-layers-test.cmake
set(fixture ${ROOT}/tests/layers/fixture)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${fixture} -P ${ROOT}/scripts/check-layers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its layers:\n${out}${err}")
endif()
set(expected
  "layers: engine/Engine.h includes game/Hud.h, but game is not below engine"
  "layers: engine/core/Handle.h includes engine/sound/Mixer.h, whose folder engine/sound is not declared"
  "layers: engine/core/Object.h includes engine/time/Clock.h, but engine/time is not below engine/core"
  "layers: engine/physics/Body.h includes engine/input/Keys.h, but engine/input is not below engine/physics"
  "layers: engine/sound/Mixer.h: its folder engine/sound is not declared"
  "layers: engine/vehicle/Boat.h includes engine/Engine.h, but engine is not below engine/vehicle"
  "layers: game/Hud.h includes app/Main.h, but app is not below game")
string(REPLACE "\n" ";" lines "${err}")
set(found)
foreach(line IN LISTS lines)
  if(line MATCHES "^layers: ")
    list(APPEND found "${line}")
  endif()
endforeach()
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " e "${expected}")
  string(REPLACE ";" "\n  " f "${found}")
  message(FATAL_ERROR "expected:\n  ${e}\nfound:\n  ${f}\n")
endif()
if(NOT err MATCHES "7 includes break the layers")
  message(FATAL_ERROR "the summary line is missing:\n${err}")
endif()
message("the check names the 7 faults of the fixture and passes the rest")
