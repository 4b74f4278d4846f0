# Export lists: what a shared library or module lets the dynamic linker see.
#
# Every shared library and module has a list, by default <name>.exports beside
# its CMakeLists.txt (modules without one export the three module entry points
# of cmake/ModuleEntryPoints.exports). One entry a line, '#' starts a comment:
#
#   Name                   a C name (an extern "C" function or a global)
#   c++ Pattern            demangled C++ names matching a glob, e.g.
#                          "c++ CDoc::*" or "c++ typeinfo for CDoc"
#   declared-in Header.h   every function the header declares extern "C"
#                          (inside an extern "C" block, or behind a macro
#                          defined as extern "C"); the path is relative to
#                          the list
#
# The list becomes a linker version script: the names on it are global,
# everything else is local, whichever object or static component it comes
# from. The resolved list (one "c <name>" or "c++ <pattern>" a line) is
# written beside the version script; the exported-symbols test reads it.

# Names of the functions a header declares extern "C"; <marked> tells whether
# the header marks them with default visibility.
function(kv_exports_from_header header out marked)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "export list: no header ${header}")
  endif()
  file(READ ${header} text)
  string(FIND "${text}" "visibility(\"default\")" at)
  if(at EQUAL -1)
    set(${marked} FALSE PARENT_SCOPE)
  else()
    set(${marked} TRUE PARENT_SCOPE)
  endif()
  # Block comments, line comments and preprocessor lines say nothing about
  # declarations; the macros defined as extern "C" are noted first.
  string(REGEX MATCHALL "#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+extern[ \t]+\"C\"" defines "${text}")
  set(macros "")
  foreach(d IN LISTS defines)
    string(REGEX REPLACE "#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" m "${d}")
    list(APPEND macros ${m})
  endforeach()
  while(TRUE)
    string(FIND "${text}" "/*" start)
    if(start EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "*/" len)
    if(len EQUAL -1)
      message(FATAL_ERROR "export list: unterminated comment in ${header}")
    endif()
    math(EXPR len "${len} + 2")
    string(SUBSTRING "${text}" 0 ${start} head)
    string(SUBSTRING "${rest}" ${len} -1 tail)
    set(text "${head} ${tail}")
  endwhile()
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  # ; and brackets would split CMake lists: stand-ins take their place.
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "@L@" text "${text}")
  string(REPLACE "]" "@R@" text "${text}")

  set(decls "")
  # extern "C" { ... } blocks (they hold declarations only, no braces).
  string(REGEX MATCHALL "extern[ \t\n]+\"C\"[ \t\n]*{[^}]*}" blocks "${text}")
  foreach(b IN LISTS blocks)
    string(REGEX REPLACE "^extern[ \t\n]+\"C\"[ \t\n]*{" "" b "${b}")
    string(REPLACE "@S@" ";" b "${b}")
    list(APPEND decls ${b})
  endforeach()
  # Declarations behind a macro defined as extern "C".
  foreach(m IN LISTS macros)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])${m}[^@]*@S@" found "${text}")
    foreach(f IN LISTS found)
      string(REPLACE "@S@" "" f "${f}")
      list(APPEND decls "${f}")
    endforeach()
  endforeach()

  set(names "")
  foreach(d IN LISTS decls)
    if(d MATCHES "^[ \t\n]*(using|typedef)[ \t\n]")
      continue()
    endif()
    # The name is the identifier before the first opening parenthesis.
    if(d MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\(")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  if(NOT names)
    message(FATAL_ERROR "export list: ${header} declares no extern \"C\" function")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# kv_exports_resolve(<list file> <resolved file> <version script> <hidden var>)
# <hidden var> tells whether the library's code can be compiled hidden: every
# name on the list is marked for export in the source.
function(kv_exports_resolve list resolved script out_hidden)
  file(STRINGS ${list} lines)
  get_filename_component(dir ${list} DIRECTORY)
  set(c_names "")
  set(cxx "")
  set(hidden TRUE)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    elseif(line MATCHES "^declared-in[ \t]+(.+)$")
      kv_exports_from_header(${dir}/${CMAKE_MATCH_1} names marked)
      list(APPEND c_names ${names})
      if(NOT marked)
        set(hidden FALSE)
      endif()
    elseif(line MATCHES "^c\\+\\+[ \t]+(.+)$")
      list(APPEND cxx "${CMAKE_MATCH_1}")
      set(hidden FALSE)
    elseif(line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      list(APPEND c_names ${line})
    else()
      message(FATAL_ERROR "${list}: cannot read the entry '${line}'")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES c_names)

  set(res "")
  set(map "{\n  global:\n")
  foreach(n IN LISTS c_names)
    string(APPEND res "c ${n}\n")
    string(APPEND map "    ${n};\n")
  endforeach()
  if(cxx)
    string(APPEND map "    extern \"C++\" {\n")
    foreach(p IN LISTS cxx)
      string(APPEND res "c++ ${p}\n")
      # The linker's unquoted globs take no blanks, brackets or commas: a
      # '?' stands for each such character.
      string(REGEX REPLACE "[^A-Za-z0-9_:*?.~-]" "?" p "${p}")
      string(APPEND map "      ${p};\n")
    endforeach()
    string(APPEND map "    };\n")
  endif()
  string(APPEND map "  local: *;\n};\n")
  file(CONFIGURE OUTPUT ${resolved} CONTENT "${res}" @ONLY)
  file(CONFIGURE OUTPUT ${script} CONTENT "${map}" @ONLY)
  set(${out_hidden} ${hidden} PARENT_SCOPE)
endfunction()

# Applies the export list of a SHARED or MODULE deliverable.
function(kv_exports_apply name kind list)
  if(NOT list)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.exports)
      set(list ${CMAKE_CURRENT_SOURCE_DIR}/${name}.exports)
    elseif(kind STREQUAL "MODULE")
      set(list ${PROJECT_SOURCE_DIR}/cmake/ModuleEntryPoints.exports)
    endif()
  elseif(NOT IS_ABSOLUTE ${list})
    set(list ${CMAKE_CURRENT_SOURCE_DIR}/${list})
  endif()
  set(hidden TRUE)
  if(list)
    set(out ${CMAKE_BINARY_DIR}/exports)
    kv_exports_resolve(${list} ${out}/${name}.list ${out}/${name}.map hidden)
    set_property(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_link_options(${name} PRIVATE -Wl,--version-script=${out}/${name}.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${out}/${name}.map)
    set_property(GLOBAL APPEND PROPERTY KV_EXPORT_CHECKS "${name}=${out}/${name}.list")
  else()
    message(WARNING "${name}: no export list (${name}.exports); the exported-symbols test fails for it")
    set_property(GLOBAL APPEND PROPERTY KV_EXPORT_CHECKS "${name}=")
  endif()
  # Our own code is compiled hidden, so only what is marked for export and
  # named on the list leaves the library. A version script can only narrow,
  # not widen: a library whose list names C++ classes, or whose header does
  # not mark its exports, keeps default visibility and the script alone
  # chooses.
  if(hidden)
    set_target_properties(${name} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()
