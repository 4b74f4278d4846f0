# Runs at install time before the program folder is copied: notes which of
# the folders the installation uses exist already (KV_FOLDERS_BEFORE, full
# paths), so that the folder list names only the folders this step makes.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB_RECURSE source_folders LIST_DIRECTORIES true RELATIVE "${KV_INSTALL_SOURCE}" "${KV_INSTALL_SOURCE}/*")
set(KV_FOLDERS_BEFORE "")
foreach(f IN ITEMS share share/applications)
  if(IS_DIRECTORY "${root}/${f}")
    list(APPEND KV_FOLDERS_BEFORE "${root}/${f}")
  endif()
endforeach()
foreach(f IN LISTS source_folders)
  if(IS_DIRECTORY "${KV_INSTALL_SOURCE}/${f}" AND IS_DIRECTORY "${root}/bin/${f}")
    list(APPEND KV_FOLDERS_BEFORE "${root}/bin/${f}")
  endif()
endforeach()
