# kv_test(<name> [ONE_THREAD] SOURCES ... [LIBS ...] [LABEL <deliverable>])
#
# One GoogleTest program; each test case becomes one CTest test, so `ctest -j`
# spreads them over the cores. Tests run headless: SDL's dummy audio and
# offscreen video, the null sound device, and per-build XDG folders.
#
# A program that links kv_testing runs its tests on a private X desktop
# (testing/XDesktop.h): they carry the label `desktop` as well, and each
# counts as one or two processors by the cores of the machine that runs them
# (cmake/KvDesktopProcessors.cmake, read when CTest runs), so `ctest -j N`
# starts no more X servers than the machine can serve. Each test starts its
# own desktop: X input is global to a server, so two tests never share one.
set(KV_DESKTOP_PROCESSORS auto CACHE STRING
    "Processors one desktop test counts for in ctest -j (auto: by the cores CTest runs on)")
# Test programs compiled as unity builds: their sources in batches, so the
# heavy headers they share (GoogleTest, the engine under test) are read and
# their templates instantiated once a batch, not once a file.
option(KV_UNITY_TESTS "Compile test programs in batches (unity build)" OFF)
set(KV_UNITY_BATCH 8 CACHE STRING "Sources in one unity batch of a library, module or program")
set(KV_UNITY_TEST_BATCH 8 CACHE STRING "Sources in one unity batch of a test program (0: all of them)")
# Every test program reads GoogleTest and GoogleMock from one precompiled
# header, made once for the whole build by kv_test_pch: parsing them cost
# each batch or file about three CPU seconds (a trivial test file compiles in
# 1.3 instead of 4.0). A header made
# for each program cost more than it saved, so they share this one, which
# needs the flags that decide its validity (sanitizers, -g, -O, -fPIE: the
# test programs' own, since kv_test_pch is one of them) to be those of every
# program; GCC warns of a header it cannot use (-Winvalid-pch), which CI
# makes an error. The programs only, never the libraries: no file of a
# library can lean on the header for an include it lacks.
# A program whose libraries bring macros that the header reads in other
# values (pkg-config's _XOPEN_SOURCE) sets DISABLE_PRECOMPILE_HEADERS.
option(KV_TEST_PCH "Test programs share one precompiled header of GoogleTest and GoogleMock" ON)
# Defined in every test program and in the header: SDL's flags define
# _REENTRANT in about half of them, and the header must see the macros it
# reads as each program does. glibc ignores it.
set(KV_TEST_PCH_DEFINITIONS _REENTRANT)
# KV_TEST_LABELS: a regular expression of test labels (as `ctest -L` takes
# it). When set, a test program none of whose labels match is left out of the
# build and registers no tests: a run that selects its tests by label
# (scripts/tsan) then compiles only the programs it runs. The program stays a
# target, so its folder's settings for it still apply, and building it by
# name still works.
set(KV_TEST_LABELS "" CACHE STRING "Only test programs with a label matching this regex are built (default: all)")
# ONE_THREAD: the program never starts a thread (a codec, a file reader, the
# replay of a fuzz corpus), so the ThreadSanitizer build (KV_TSAN) has
# nothing to watch in it and leaves it out like a program of another label.
set(KV_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(KV_TEST_ENV
  "SDL_AUDIODRIVER=dummy"
  "SDL_VIDEODRIVER=offscreen"
  "KV_SOUND_DEVICE=null"
  "LIBGL_ALWAYS_SOFTWARE=1"
  "XDG_CONFIG_HOME=${KV_TEST_HOME}/config"
  "XDG_CACHE_HOME=${KV_TEST_HOME}/cache"
  "XDG_DATA_HOME=${KV_TEST_HOME}/data"
  # Where a failed desktop test keeps its last screen and the program's logs
  # (testing/FailureArtefacts.h).
  "KV_FAILURE_DIR=${CMAKE_BINARY_DIR}/artefacts/failed"
  # A static component is linked into several shared objects on purpose.
  "ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=1"
  # The leak checker's scan of thread-local blocks reads stale ranges left by
  # libraries that were loaded and unloaded again (the GL driver, modules) and
  # crashes at exit. Heap that only a thread-local points to then looks leaked:
  # our code keeps none; the system libraries that do are suppressed by name.
  "LSAN_OPTIONS=use_tls=0:suppressions=${CMAKE_SOURCE_DIR}/testing/lsan.supp"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

function(kv_test name)
  if(NOT KV_TESTS)
    return()
  endif()
  cmake_parse_arguments(KV "ONE_THREAD" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  if(NOT KV_LABEL)
    set(KV_LABEL ${name})
  endif()
  set(labels ${KV_LABEL})
  if(kv_testing IN_LIST KV_LIBS)
    list(APPEND labels desktop)
  endif()
  set(wanted TRUE)
  if(NOT KV_TEST_LABELS STREQUAL "")
    set(wanted FALSE)
    foreach(label IN LISTS labels)
      if(label MATCHES "${KV_TEST_LABELS}")
        set(wanted TRUE)
      endif()
    endforeach()
  endif()
  if(KV_ONE_THREAD AND KV_TSAN)
    set(wanted FALSE)
  endif()
  if(NOT wanted)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  # Set either way: KV_UNITY_LIBS would otherwise batch the test programs too.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KV_UNITY_TESTS})
  if(KV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KV_UNITY_TEST_BATCH})
    # A batch includes the test files, so GCC takes them for headers and
    # warns of fixtures in their anonymous namespaces, which only one file
    # of a program ever sees.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(${name} PRIVATE kv_warnings GTest::gtest GTest::gmock GTest::gtest_main ${KV_LIBS})
  if(KV_TEST_PCH)
    kv_test_pch()
    target_precompile_headers(${name} REUSE_FROM kv_test_pch)
    target_compile_definitions(${name} PRIVATE ${KV_TEST_PCH_DEFINITIONS})
  endif()
  if(TARGET kv_test_support)
    target_link_libraries(${name} PRIVATE kv_test_support)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT wanted)
    return()
  endif()

  # The environment goes in through the emulator slot, which both test
  # discovery and the test runs use.
  file(MAKE_DIRECTORY ${KV_TEST_HOME}/config ${KV_TEST_HOME}/cache ${KV_TEST_HOME}/data)
  set(env ${KV_TEST_ENV})
  if(kv_testing IN_LIST KV_LIBS)
    # On a desktop the software GL driver draws in the thread that asks,
    # without its pool of a thread per core: several desktop tests run at
    # once, and handing each frame to the pool and back cost more CPU than
    # the pool saved (a fifth of the first song's CPU, a tenth of all desktop
    # tests'). The other tests keep the pool: without it the driver leaves
    # heap of its own at exit, which the leak checker reports.
    list(APPEND env "LP_NUM_THREADS=0")
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Listing a sanitizer build's tests takes seconds on a busy machine.
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS ${KV_LABEL} TIMEOUT 300)
  if(kv_testing IN_LIST KV_LIBS)
    # The discovered tests are known when CTest reads the list the discovery
    # wrote (a list value cannot pass through the discovery's PROPERTIES):
    # a script read after it labels them and sets their processors. A desktop
    # test is a scenario of many waits, each up to a minute on a busy
    # machine: CTest's own limit only catches a hang.
    # A fresh build folder holds no times of earlier runs, so CTest would
    # start its tests in the order they are defined, and the desktop tests,
    # the longest by far, would come last, the last of them running alone
    # while the other cores idle. A cost starts them first; once CTest has
    # times of its own, it goes by those.
    set(desktop ${CMAKE_CURRENT_BINARY_DIR}/${name}_desktop.cmake)
    file(WRITE ${desktop}
      "if(DEFINED ${name}_TESTS)\n"
      "  set(kv_configured_desktop_processors [[${KV_DESKTOP_PROCESSORS}]])\n"
      "  include([[${PROJECT_SOURCE_DIR}/cmake/KvDesktopProcessors.cmake]])\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${KV_LABEL};desktop\"\n"
      "                       PROCESSORS \${kv_desktop_processors} TIMEOUT 1200 COST 100)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${desktop})
  endif()
endfunction()

# The holder of the test programs' shared precompiled header, made with the
# first test program: an executable like them, for its header to be built
# with their flags.
function(kv_test_pch)
  if(TARGET kv_test_pch)
    return()
  endif()
  add_executable(kv_test_pch ${PROJECT_SOURCE_DIR}/testing/PrecompiledTestHeaders.cpp)
  target_link_libraries(kv_test_pch PRIVATE kv_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(kv_test_pch PRIVATE ${KV_TEST_PCH_DEFINITIONS})
  target_precompile_headers(kv_test_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>
                            $<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>)
  set_target_properties(kv_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
endfunction()

# kv_bench(<name> SOURCES ... [LIBS ...])
function(kv_bench name)
  if(NOT KV_BENCH)
    return()
  endif()
  cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  target_link_libraries(${name} PRIVATE kv_warnings benchmark::benchmark benchmark::benchmark_main ${KV_LIBS})
  kv_without_sanitizers(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# kv_program_desktop_test(<name> SOURCES ... [LIBS ...] [LOADS <target>...])
#
# A test of the real program on a private X desktop (the driver in
# testing/shell/ProgramDesktop.h, compiled into each of these tests): it starts the built program
# (KV_VIMBA50) and keeps its screen grabs in the build's artefact folder
# (KV_ARTEFACTS_DIR). LOADS names what the program loads at run time (the
# file chooser, modules, libraries, content), built before the test where
# this build has them; some are configured after the test's folder, so the
# check waits until every folder is read.
function(kv_program_desktop_test name)
  cmake_parse_arguments(KV "" "" "SOURCES;LIBS;LOADS" ${ARGN})
  set(driver ${PROJECT_SOURCE_DIR}/testing/shell)
  kv_test(${name}
    SOURCES ${KV_SOURCES} ${driver}/ProgramDesktop.cpp ${driver}/ProgramDesktopScreen.cpp
            ${driver}/ProgramDesktopSongs.cpp ${driver}/ProgramDesktopSound.cpp
            ${driver}/ProgramDesktopMain.cpp ${driver}/MediaProbe.cpp
            ${driver}/AnimatedSong.cpp
    LIBS ${KV_LIBS} kv_testing
    LABEL Vimba50)
  if(NOT TARGET ${name})
    return()
  endif()
  target_compile_definitions(${name} PRIVATE KV_VIMBA50="$<TARGET_FILE:Vimba50>"
                                             KV_ARTEFACTS_DIR="${CMAKE_BINARY_DIR}/artefacts/screens"
                                             KV_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/testing/lsan.supp")
  add_dependencies(${name} Vimba50)
  if(KV_LOADS)
    # A deferred call reads its arguments when it runs: the names go in now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL kv_depend_on_built [[${name}]] ${KV_LOADS})")
  endif()
endfunction()

# Makes name depend on each of the targets that this build has.
function(kv_depend_on_built name)
  foreach(needed IN LISTS ARGN)
    if(TARGET ${needed})
      add_dependencies(${name} ${needed})
    endif()
  endforeach()
endfunction()
