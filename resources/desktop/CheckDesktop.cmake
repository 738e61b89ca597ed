# Checks of the desktop integration files, run by CTest:
#   -DMODE=entry    -DFILE=x.desktop       desktop-file-validate, any remark fails
#   -DMODE=metainfo -DFILE=x.metainfo.xml  appstreamcli validate --no-net
#   -DMODE=install  -DBUILD_DIR=... -DDESTDIR=... -DINSTALL_PREFIX=... -DICON_SIZES="32;48;..."
# A check whose tool is missing prints "SKIPPED:" and CTest reports it so.
cmake_minimum_required(VERSION 3.25)

function(validate tool)
  set(validate_output "" PARENT_SCOPE)
  find_program(exe ${tool})
  if(NOT exe)
    message("SKIPPED: ${tool} is not installed")
    return()
  endif()
  execute_process(COMMAND ${exe} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  message("${tool}: ${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} rejects the file (exit ${rc})")
  endif()
  set(validate_output "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "entry")
  validate(desktop-file-validate ${FILE})
  # It exits with 0 on warnings and hints; a menu entry should have none.
  if("${validate_output}" MATCHES "[^ \n]")
    message(FATAL_ERROR "desktop-file-validate has remarks")
  endif()
elseif(MODE STREQUAL "metainfo")
  validate(appstreamcli validate --no-net ${FILE})
elseif(MODE STREQUAL "install")
  # A staged install, as a packager makes it: the files land below DESTDIR,
  # and the paths written into them are those of the configured prefix.
  file(REMOVE_RECURSE ${DESTDIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
                          ${CMAKE_COMMAND} --install ${BUILD_DIR}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR err MATCHES "[^ \n]")
    message(FATAL_ERROR "cmake --install failed (exit ${rc}): ${err}")
  endif()
  set(PREFIX ${DESTDIR}${INSTALL_PREFIX})

  set(share ${PREFIX}/share)
  file(GLOB entries ${share}/applications/*.desktop)
  list(LENGTH entries count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one desktop entry, found: ${entries}")
  endif()
  get_filename_component(entry_name ${entries} NAME)
  string(REGEX REPLACE "\\.desktop$" "" app_id ${entry_name})
  file(STRINGS ${entries} exec_line REGEX "^Exec=")
  file(STRINGS ${entries} icon_line REGEX "^Icon=")
  file(STRINGS ${entries} path_line REGEX "^Path=")
  string(REGEX REPLACE "^Path=" "" start_dir "${path_line}")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec_line}")
  string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
  file(READ ${share}/metainfo/${app_id}.metainfo.xml metainfo)

  # Each expected file, and what it means when it is missing.
  set(expected
      "bin/${program}|the program the menu entry starts"
      "share/metainfo/${app_id}.metainfo.xml|the AppStream file named after the desktop id"
      "share/man/man1/${program}.1.gz|the manual page of the program"
      "share/doc/${program}/copyright|the copyright file"
      "share/doc/${program}/changelog.gz|the changelog")
  foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected
         "share/icons/hicolor/${size}x${size}/apps/${icon}.png|the menu entry's icon at ${size}")
  endforeach()
  set(failures "")
  foreach(case IN LISTS expected)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 path)
    list(GET case 1 meaning)
    if(NOT EXISTS ${PREFIX}/${path})
      string(APPEND failures "\n  missing ${path} (${meaning})")
    endif()
  endforeach()
  if(NOT program MATCHES "^[^/]+$")
    string(APPEND failures "\n  Exec names '${program}', not a program found on PATH")
  endif()
  # Started from the menu, the editor must find the sample pictures in its
  # working directory.
  if(NOT start_dir STREQUAL "${INSTALL_PREFIX}/share/${program}/sample")
    string(APPEND failures "\n  Path is '${start_dir}', not the installed sample folder")
  endif()
  file(GLOB pictures ${DESTDIR}${start_dir}/Icons/*.bmp)
  if(NOT pictures)
    string(APPEND failures "\n  no Icons/*.bmp in the folder Path names (${DESTDIR}${start_dir})")
  endif()
  # The metainfo must describe this desktop entry.
  foreach(tag IN ITEMS "<id>${app_id}</id>"
                       "<launchable type=\"desktop-id\">${entry_name}</launchable>"
                       "<binary>${program}</binary>")
    string(FIND "${metainfo}" "${tag}" at)
    if(at EQUAL -1)
      string(APPEND failures "\n  metainfo lacks ${tag}")
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "installed tree in ${PREFIX}:${failures}")
  endif()
  message("installed: bin/${program}, ${entry_name} (starting in ${start_dir}), "
          "${app_id}.metainfo.xml, icon ${icon}, manual page")
else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
