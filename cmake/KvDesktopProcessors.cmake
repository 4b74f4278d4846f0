# Read by CTest with each desktop test program's list of tests (see kv_test in
# KvTesting.cmake): sets kv_desktop_processors, the processors one desktop
# test counts for, so `ctest -j N` runs at most N / kv_desktop_processors
# desktops at once.
#
# A desktop test (its X server, window manager and the program with its
# software GL) keeps about one core busy, a long one a little more. Below
# four cores each counts as one processor: a two-core machine runs two at
# once and keeps both cores busy, where one at a time left one idle. From
# four cores on each counts as two, so a large machine starts no more X
# servers, window managers and software-GL programs than half its cores,
# beside the other tests.
#
# KV_DESKTOP_PROCESSORS in the environment of the CTest run, or the cache
# entry of that name set to a number, fixes the count instead; the cores are
# the ones this process may run on (`nproc`), so a run pinned with taskset
# counts the cores it was given.
set(kv_desktop_processors "$ENV{KV_DESKTOP_PROCESSORS}")
if(NOT kv_desktop_processors MATCHES "^[1-9][0-9]*$")
  set(kv_desktop_processors "${kv_configured_desktop_processors}")
endif()
if(NOT kv_desktop_processors MATCHES "^[1-9][0-9]*$")
  execute_process(COMMAND nproc OUTPUT_VARIABLE kv_cores OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE kv_nproc_failed ERROR_QUIET)
  if(kv_nproc_failed OR NOT kv_cores MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT kv_cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  if(kv_cores LESS 4)
    set(kv_desktop_processors 1)
  else()
    set(kv_desktop_processors 2)
  endif()
endif()
