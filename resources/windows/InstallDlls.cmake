# Run by `cmake --install` (see CMakeLists.txt): puts every DLL the installed
# program and plugins import beside the program, and the DLLs those import in
# turn, taken from the folders in ombrel_dll_dirs (Qt's and the compiler's).
# A DLL found in none of them is one of Windows' own (KERNEL32.dll, ...).
# With --strip, the DLLs and plugins lose their symbol tables.
#   ombrel_objdump   objdump for Windows programs
#   ombrel_strip     strip for them (may be empty)
#   ombrel_dll_dirs  where the DLLs are found
#   ombrel_dll_roots the installed files whose imports count, relative to the prefix

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# Windows matches DLL names without regard to case.
foreach(dir IN LISTS ombrel_dll_dirs)
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    # The first folder that has a DLL wins, as on Windows' search path.
    if(NOT DEFINED found_${key})
      set(found_${key} "${dll}")
    endif()
  endforeach()
endforeach()

set(queue)
foreach(file IN LISTS ombrel_dll_roots)
  list(APPEND queue "${root}/${file}")
endforeach()
set(windows)
while(queue)
  list(POP_FRONT queue file)
  execute_process(COMMAND "${ombrel_objdump}" -p "${file}" OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    # (No IN_LIST: install scripts run under CMake's oldest policies.)
    if(seen_${key})
      continue()
    endif()
    set(seen_${key} TRUE)
    if(DEFINED found_${key})
      file(INSTALL "${found_${key}}" DESTINATION "${root}")
      get_filename_component(copied "${found_${key}}" NAME)
      list(APPEND queue "${root}/${copied}")
    else()
      list(APPEND windows "${name}")
    endif()
  endforeach()
  if(CMAKE_INSTALL_DO_STRIP AND ombrel_strip AND file MATCHES "\\.dll$")
    execute_process(COMMAND "${ombrel_strip}" --strip-unneeded "${file}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endwhile()
list(SORT windows CASE INSENSITIVE)
list(JOIN windows " " windows)
message(STATUS "From Windows: ${windows}")
