# Tests that mean something on Windows only, run under Wine.

# Stored font families resolved by Windows' font mapper.
ombrel_gui_tests(windows)
