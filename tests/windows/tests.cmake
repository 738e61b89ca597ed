# Tests that mean something on Windows only, run under Wine.

# Stored font families resolved by Windows' font mapper.
ombrel_gui_tests(windows)

# The real ombrel.exe under Wine on a private X server with openbox: the four
# windows edge to edge, choosing, placing, editing, the error box, a
# non-ASCII folder, and closing with exit code 0 (77: X tools or Wine missing).
add_test(NAME WindowsEndToEnd COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/e2e.sh
                                      $<TARGET_FILE:ombrel>)
set_tests_properties(WindowsEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)

# Every Windows program started under Wine by our scripts gets an address
# space whose loader heap cannot take Wine's shared data page (77: the
# machine forbids turning address space randomization off).
add_test(NAME WineLoaderLayout COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/loader_layout.sh)
set_tests_properties(WineLoaderLayout PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
