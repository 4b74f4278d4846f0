# Runs at install time, after the program folder was copied to P/bin: lists
# what the installation holds and writes the uninstaller's script beside it.
#   P/bin/files.lst  every file this step copied into P/bin, relative to it
#   P/bin/dirs.lst   every folder this step made (full paths), parents before
#                    their sub-folders: the uninstaller removes them from the
#                    last to the first
#   P/bin/rmscript   the script: the two lists, the desktop entry as the
#                    program group, the lists themselves, the messages
#   P/share/applications/Vimba50.desktop
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")
set(bin "${root}/bin")
set(apps "${root}/share/applications")

file(MAKE_DIRECTORY "${apps}")
file(WRITE "${apps}/Vimba50.desktop"
  "[Desktop Entry]\n"
  "Type=Application\n"
  "Name=Vimba50\n"
  "Comment=Loop-based music workstation\n"
  "Exec=\"${prefix}/bin/Vimba50\"\n"
  "Path=${prefix}/bin\n"
  "Terminal=false\n"
  "Categories=AudioVideo;Audio;Music;\n")

# The files this step copied (those of the build's program folder) and the
# uninstaller's own files, which it has read before it deletes anything.
set(own files.lst dirs.lst rmscript)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${KV_INSTALL_SOURCE}" "${KV_INSTALL_SOURCE}/*")
list(REMOVE_ITEM installed ${own} deinst.sh deinst.pif)
list(SORT installed)
list(APPEND installed ${own})
list(JOIN installed "\n" text)
file(WRITE "${bin}/files.lst" "${text}\n")

# Folders this step made: share and its applications folder, then the
# program folder's sub-folders (sorted, so a folder comes before the folders
# inside it), each unless it was there before. P/bin itself is left to the
# leftover script, which climbs out of it.
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${KV_INSTALL_SOURCE}" "${KV_INSTALL_SOURCE}/*")
list(SORT folders)
set(candidates share share/applications)
foreach(f IN LISTS folders)
  if(IS_DIRECTORY "${KV_INSTALL_SOURCE}/${f}")
    list(APPEND candidates "bin/${f}")
  endif()
endforeach()
set(dirs "")
foreach(f IN LISTS candidates)
  # list(FIND), not IN_LIST: the install script runs under the old policies.
  list(FIND KV_FOLDERS_BEFORE "${root}/${f}" before)
  if(before EQUAL -1)
    list(APPEND dirs "${prefix}/${f}")
  endif()
endforeach()
list(JOIN dirs "\n" text)
file(WRITE "${bin}/dirs.lst" "${text}\n")

file(WRITE "${bin}/rmscript"
  "#USE_FILELIST\n"
  "files.lst\n"
  "#USE_DIRLIST\n"
  "${prefix}/bin/dirs.lst\n"
  "#DELETE_PROGRAMMGRUPPE\n"
  "Vimba50\n"
  "#LANGUAGES\n"
  "#Deutsch\n"
  "Möchten Sie Vimba50 und alle seine Komponenten entfernen? Ihre Songs, Aufnahmen und Einstellungen bleiben erhalten.\n"
  "Vimba50 wurde entfernt.\n"
  "#English\n"
  "Do you want to remove Vimba50 and all of its components? Your songs, recordings and settings are kept.\n"
  "Vimba50 has been removed.\n"
  "#Français\n"
  "Voulez-vous supprimer Vimba50 et tous ses composants ? Vos morceaux, enregistrements et réglages sont conservés.\n"
  "Vimba50 a été supprimé.\n")
message(STATUS "Uninstall script: ${bin}/rmscript")
