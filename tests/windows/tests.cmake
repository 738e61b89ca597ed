# Tests that mean something on Windows only, run under Wine.

# Stored font families resolved by Windows' font mapper.
ombrel_gui_tests(windows)

# The real ombrel.exe under Wine on a private X server with openbox: the four
# windows edge to edge, choosing, placing, editing, the error box, a
# non-ASCII folder, and closing with exit code 0 (77: X tools or Wine missing).
add_test(NAME WindowsEndToEnd COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/e2e.sh
                                      $<TARGET_FILE:ombrel>)
set_tests_properties(WindowsEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
