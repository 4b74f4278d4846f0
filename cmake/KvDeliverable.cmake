# kv_deliverable(<name> <KIND> SOURCES ... [LIBS ...] [INCLUDES ...] [EXPORTS <list>])
#
# KIND is one of
#   SHARED     a shared library loaded by name (lib<name>.so in the program folder)
#   MODULE     a plug-in module (<name>.so in the modules folder, no lib prefix)
#   PROGRAM    an executable in the program folder
#   COMPONENT  a static library linked into the deliverables that compile it in
#   OBJECTS    a set of objects compiled into the one deliverable that links it
#              directly; its users further up get its headers and libraries
#              only (the skin library's parts, which must all be kept)
#
# LIBS are linked PUBLIC for components and shared libraries, PRIVATE for
# modules and programs. INCLUDES are added PUBLIC.
#
# A shared library or module exports only the names on its export list
# (EXPORTS, default <name>.exports beside the CMakeLists.txt; see
# cmake/KvExports.cmake), so the components compiled into it stay inside.
include(KvExports)
function(kv_deliverable name kind)
  cmake_parse_arguments(KV "" "EXPORTS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(kind STREQUAL "SHARED")
    add_library(${name} SHARED ${KV_SOURCES})
    set(scope PUBLIC)
  elseif(kind STREQUAL "MODULE")
    add_library(${name} MODULE ${KV_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX ""
      LIBRARY_OUTPUT_DIRECTORY ${KV_MODULES_DIR})
    set(scope PRIVATE)
  elseif(kind STREQUAL "PROGRAM")
    add_executable(${name} ${KV_SOURCES})
    set(scope PRIVATE)
  elseif(kind STREQUAL "COMPONENT")
    add_library(${name} STATIC ${KV_SOURCES})
    set(scope PUBLIC)
  elseif(kind STREQUAL "OBJECTS")
    add_library(${name} OBJECT ${KV_SOURCES})
    set(scope PUBLIC)
  else()
    message(FATAL_ERROR "kv_deliverable: unknown kind '${kind}' for ${name}")
  endif()
  target_link_libraries(${name} PRIVATE kv_warnings)
  if(KV_LIBS)
    target_link_libraries(${name} ${scope} ${KV_LIBS})
  endif()
  if(KV_INCLUDES)
    target_include_directories(${name} PUBLIC ${KV_INCLUDES})
  endif()
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    # A missing symbol is a link error now, not a dlopen failure later.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
    kv_exports_apply(${name} ${kind} "${KV_EXPORTS}")
  endif()
endfunction()
