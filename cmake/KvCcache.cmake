find_program(KV_CCACHE ccache)
if(KV_CCACHE)
  # Paths are hashed relative to the source tree, so several checkouts of the
  # repository (work trees side by side) share one cache. A compile that
  # reads a precompiled header (the test programs, KV_TEST_PCH) is cached
  # only with these sloppinesses; no source of ours reads __DATE__ or __TIME__.
  set(kv_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros ${KV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${kv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${kv_launcher})
endif()
