# The install step's lists on a fixture, run by `cmake -P`: a program folder
# of three files in two folders installed into a prefix whose bin folder
# already holds another program's file and folder, and whose applications
# folder exists. The lists must name only what the step copied and made.
# No cmake_minimum_required: the install scripts run under the old policies
# of a generated install script, so the test runs them under the same.
set(top "${WORK}/install-lists")
file(REMOVE_RECURSE "${top}")
set(KV_INSTALL_SOURCE "${top}/build/bin")
file(WRITE "${KV_INSTALL_SOURCE}/Vimba50" "x")
file(WRITE "${KV_INSTALL_SOURCE}/skin/texts.txt" "x")
file(WRITE "${KV_INSTALL_SOURCE}/modules/Audio.so" "x")
set(CMAKE_INSTALL_PREFIX "${top}/P")
file(WRITE "${CMAKE_INSTALL_PREFIX}/bin/other-tool" "another program")
file(WRITE "${CMAKE_INSTALL_PREFIX}/bin/skin/other.txt" "another program's")
file(MAKE_DIRECTORY "${CMAKE_INSTALL_PREFIX}/share/applications")

include("${SCRIPTS}/NoteExistingFolders.cmake")
file(COPY "${KV_INSTALL_SOURCE}/" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin")
include("${SCRIPTS}/WriteUninstallFiles.cmake")

function(expect_file path expected)
  file(READ "${path}" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${path}:\n${got}\nexpected:\n${expected}")
  endif()
endfunction()
expect_file("${CMAKE_INSTALL_PREFIX}/bin/files.lst"
  "Vimba50\nmodules/Audio.so\nskin/texts.txt\nfiles.lst\ndirs.lst\nrmscript\n")
# share, its applications folder and bin/skin were there before.
expect_file("${CMAKE_INSTALL_PREFIX}/bin/dirs.lst" "${CMAKE_INSTALL_PREFIX}/bin/modules\n")
if(NOT EXISTS "${CMAKE_INSTALL_PREFIX}/share/applications/Vimba50.desktop")
  message(FATAL_ERROR "no desktop entry")
endif()
file(READ "${CMAKE_INSTALL_PREFIX}/bin/rmscript" script)
if(NOT script MATCHES "#USE_DIRLIST\n${CMAKE_INSTALL_PREFIX}/bin/dirs.lst\n")
  message(FATAL_ERROR "the script names no folder list:\n${script}")
endif()
file(REMOVE_RECURSE "${top}")
