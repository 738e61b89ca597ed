cmake_minimum_required(VERSION 3.25)
# The layer check run on a small tree with faults of each kind: it must fail
# and name each of them, and take an include beside the file as its own.
#   cmake -DSOURCE_DIR=<top> -P check_test.cmake

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/upward -P
          ${SOURCE_DIR}/scripts/layers.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with upward includes:\n${output}")
endif()
set(expected
    "toolkit/Form.cpp includes toolkit/atspi/AtSpi.h, from a layer above or beside toolkit"
    "palette/PalForm.h includes design/RvComp.h, from a layer above or beside palette"
    "design/RvComp and palette/PalForm include each other")
foreach(fault IN LISTS expected)
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name \"${fault}\":\n${output}")
  endif()
endforeach()
# engine/IFEng.cpp includes "IFEng.h" beside it: no fault of the engine's.
string(FIND "${output}" "engine/" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the layer check took an include beside a file for a fault:\n${output}")
endif()
