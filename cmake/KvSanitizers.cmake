# KV_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer (the test
# build). KV_TSAN: ThreadSanitizer (scripts/tsan). They do not combine.
option(KV_TSAN "Build with ThreadSanitizer" OFF)
if(KV_SANITIZE AND KV_TSAN)
  message(FATAL_ERROR "KV_SANITIZE and KV_TSAN cannot be combined")
endif()
if(KV_SANITIZE)
  set(kv_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${kv_san})
  add_link_options(-fsanitize=address,undefined)
endif()
if(KV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# kv_without_sanitizers(<target>): the target's own sources compiled without
# AddressSanitizer and UndefinedBehaviorSanitizer, still linked with their
# runtimes for the sanitized libraries it uses. For the benchmarks, which the
# sanitizer build compiles only so that its warnings cover them: no test runs
# them, and the instrumentation made a quarter of their compile time.
function(kv_without_sanitizers target)
  if(KV_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=address,undefined)
  endif()
  # A precompiled header of standard headers (cmake/KvClangPch.cmake) for
  # such a target must be made without them as well.
  set_property(TARGET ${target} PROPERTY KV_WITHOUT_SANITIZERS ON)
endfunction()

# kv_no_undefined(<target>): a shared library or module that leaves a symbol
# undefined fails to link instead of failing to load. Not under clang's
# ThreadSanitizer: its runtime is linked into executables only (its shared
# runtime crashes before main), so every library leaves the runtime's entry
# points to the program that loads it. The clang and test builds still check
# every library.
function(kv_no_undefined target)
  if(NOT (KV_TSAN AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
