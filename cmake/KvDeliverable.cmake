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
#
# Every shared library, module and program carries a version note (the ELF
# note "kV" of type 1 in the section .note.kv.version): the fixed version
# record, signature FEEF04BD, then major << 16 | minor and patch << 16 | build
# of KV_DELIVERABLE_VERSION. The tools library's AGetVersion reads it.
include(KvExports)
set(KV_DELIVERABLE_VERSION "1.0.0.0" CACHE STRING "Version note of every deliverable: major.minor.patch.build")

function(kv_version_note out)
  if(NOT KV_DELIVERABLE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "KV_DELIVERABLE_VERSION '${KV_DELIVERABLE_VERSION}' is not major.minor.patch.build")
  endif()
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 65535)
      message(FATAL_ERROR "KV_DELIVERABLE_VERSION: each part is at most 65535")
    endif()
  endforeach()
  math(EXPR high "(${CMAKE_MATCH_1} << 16) | ${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR low "(${CMAKE_MATCH_3} << 16) | ${CMAKE_MATCH_4}" OUTPUT_FORMAT HEXADECIMAL)
  set(file ${CMAKE_BINARY_DIR}/version/KvVersionNote.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT [=[
// The deliverable's version note, read back by the tools library's AGetVersion.
#include <cstdint>
namespace {
struct KvVersionNote {
    std::uint32_t nameSize, descSize, type;
    char name[4];
    std::uint32_t signature, recordVersion, versionHigh, versionLow;
};
// Aligned as notes are: a larger alignment would make the section a note of another kind.
[[gnu::used, gnu::section(".note.kv.version")]] alignas(4) const KvVersionNote kvVersionNote = {
    3, 16, 1, {'k', 'V', '\0', '\0'}, 0xFEEF04BDu, 0x00010000u, @high@u, @low@u};
}  // namespace
]=] @ONLY)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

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
    kv_no_undefined(${name})
    kv_exports_apply(${name} ${kind} "${KV_EXPORTS}")
  endif()
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE" OR kind STREQUAL "PROGRAM")
    kv_version_note(note)
    target_sources(${name} PRIVATE ${note})
    # The note is its own translation unit: never merged into a unity batch.
    set_source_files_properties(${note} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
