# KV_CLANG_PCH: the clang and tsan builds (scripts/build clang, tsan) read the standard
# library headers that most of the tree includes from a precompiled header
# instead of parsing them again in every one of its files, where they were
# most of the compiler's work.
#
# The price: a file of ours that uses one of these headers without including
# it still compiles in every build that reads the header. Only standard
# headers are in the list, so every include of our own headers is still
# checked, by the clang build, which compiles each file on its own.
#
# Clang refuses a precompiled header made with other language options, so
# each kind of target shares the header of its own holder: executables
# (-fPIE) or libraries (-fPIC), by their default visibility (-fvisibility). Macros are not part of
# that check: a macro defined when the header was made would stay defined in
# every file that reads it, so the holders define none of their own, and a
# macro that a target defines on its command line is seen only after these
# headers were read. A target whose flags change what the standard headers
# say (-pthread, feature macros such as pkg-config's _XOPEN_SOURCE) sets
# DISABLE_PRECOMPILE_HEADERS; if one forgets, clang reports the mismatch.
# Targets that already have a precompiled header (the test programs') keep it.
#
# The sanitizer test build (scripts/build test) turns it on for GCC as well:
# its libraries and programs compile one batch each, and the headers cost
# each batch up to 2.5 CPU-seconds as text against half a second from the
# precompiled header. GCC checks macros too: it takes a header only where the
# macros it read are defined as when it was made. SDL's flags define
# _REENTRANT (which glibc's features.h reads and ignores) in nearly every
# target, so with GCC the holders and every target given their header define
# it. Sources compiled without the sanitizers (kv_without_sanitizers) have
# holders of their own.
option(KV_CLANG_PCH "Read the most used standard headers from a precompiled header (the clang, tsan and test builds)" OFF)
# The list is the includes of one header that the fuzz targets (scripts/fuzz-cxx)
# precompile too.
set(KV_CLANG_PCH_LIST ${CMAKE_CURRENT_LIST_DIR}/PrecompiledStandardHeaders.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_CLANG_PCH_LIST})
file(STRINGS ${KV_CLANG_PCH_LIST} KV_CLANG_PCH_HEADERS REGEX "^#include <[^>]+>$")
list(TRANSFORM KV_CLANG_PCH_HEADERS REPLACE "^#include " "")

# The holder of the header for targets of one kind; an executable holder for
# executables, as its header needs their -fPIE.
function(kv_clang_pch_holder out kind visibility sanitized)
  set(holder kv_clang_pch_${kind}_${visibility})
  if(NOT sanitized)
    string(APPEND holder _unsanitized)
  endif()
  if(NOT TARGET ${holder})
    set(source ${PROJECT_SOURCE_DIR}/cmake/PrecompiledStandardHeaders.cpp)
    if(kind STREQUAL "pie")
      add_executable(${holder} ${source})
    else()
      add_library(${holder} OBJECT ${source})
    endif()
    target_link_libraries(${holder} PRIVATE kv_warnings)
    # Without the headers' times in it, a header that ccache hands back to
    # another build folder still matches that folder's copy of the list.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${holder} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    else()
      target_compile_definitions(${holder} PRIVATE _REENTRANT)
    endif()
    if(NOT sanitized)
      kv_without_sanitizers(${holder})
    endif()
    if(NOT visibility STREQUAL "default")
      set_target_properties(${holder} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
    endif()
    set(headers ${KV_CLANG_PCH_HEADERS})
    list(TRANSFORM headers REPLACE "^<(.*)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(${holder} PRIVATE ${headers})
    set_target_properties(${holder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# Gives every target that compiles sources the header of its kind, once
# every folder is read.
function(kv_clang_pch_apply)
  kv_build_directories(dirs)
  foreach(dir IN LISTS dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$"
         OR target MATCHES "^kv_clang_pch_")
        continue()
      endif()
      get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(disabled OR own OR reused)
        continue()
      endif()
      set(kind pic)
      if(type STREQUAL "EXECUTABLE")
        set(kind pie)
      endif()
      get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
      if(NOT visibility)
        set(visibility default)
      endif()
      get_target_property(unsanitized ${target} KV_WITHOUT_SANITIZERS)
      set(sanitized ON)
      if(unsanitized)
        set(sanitized OFF)
      endif()
      kv_clang_pch_holder(holder ${kind} ${visibility} ${sanitized})
      if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_definitions(${target} PRIVATE _REENTRANT)
      endif()
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${holder})
    endforeach()
  endforeach()
endfunction()
if(KV_CLANG_PCH)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_clang_pch_apply)
endif()
