# Formats a manual page the way lintian does and fails on any remark of
# groff or man (unknown macros, lines that cannot be broken, bad escapes):
#   cmake -DFILE=ombrel.1 -P CheckManPage.cmake
# Without man (Debian: man-db) it prints "SKIPPED:" and CTest reports a skip.
cmake_minimum_required(VERSION 3.25)

find_program(man man)
if(NOT man)
  message("SKIPPED: man is not installed")
  return()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
          ${man} --warnings -E UTF-8 -l -Tutf8 -Z ${FILE}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE remarks)
if(NOT rc EQUAL 0 OR remarks MATCHES "[^ \n]")
  message(FATAL_ERROR "man ${FILE} (exit ${rc}):\n${remarks}")
endif()
message("${FILE}: formats without remarks")
