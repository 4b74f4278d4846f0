# KV_CLANG_PCH: the clang and tsan builds (scripts/build clang, tsan) read the standard
# library headers that most of the tree includes from a precompiled header
# instead of parsing them again in every one of its files, where they were
# most of the compiler's work.
#
# The price: a file of ours that uses one of these headers without including
# it still compiles in the clang build. Only standard headers are in the list,
# so every include of our own headers is still checked there, and the GCC
# builds, which have no such header, still catch a missing standard include.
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
option(KV_CLANG_PCH "Read the most used standard headers from a precompiled header (the clang and tsan builds)" OFF)
set(KV_CLANG_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <iterator> <list> <map> <memory>
  <mutex> <optional> <set> <span> <string> <string_view> <system_error> <thread> <utility> <variant>
  <vector>)

# The holder of the header for targets of one kind; an executable holder for
# executables, as its header needs their -fPIE.
function(kv_clang_pch_holder out kind visibility)
  set(holder kv_clang_pch_${kind}_${visibility})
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
    target_compile_options(${holder} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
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
      kv_clang_pch_holder(holder ${kind} ${visibility})
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${holder})
    endforeach()
  endforeach()
endfunction()
if(KV_CLANG_PCH)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_clang_pch_apply)
endif()
