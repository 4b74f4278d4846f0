# KV_UNITY_LIBS: the libraries, modules and programs compiled in batches of
# sources (unity build), as KV_UNITY_TESTS does for the test programs
# (cmake/KvTesting.cmake): most of their files read the same heavy headers,
# which a batch reads and instantiates once. .ci/run's test and tsan builds
# use it; the clang build never batches, so a file that lacks an include of
# its own still fails there.
option(KV_UNITY_LIBS "Compile libraries, modules and programs in batches (unity build)" OFF)
if(KV_UNITY_LIBS)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH})
  # A batch includes the source files, so GCC takes them for headers and
  # warns of classes in their anonymous namespaces.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Files that are compiled alone, never in a batch (relative to the source
# tree): each defines a macro before its includes (GL_GLEXT_PROTOTYPES, which
# a batch's earlier file would have read <GL/glext.h> without), or a test
# program links a copy of its own in place of the file's object (the archive
# decoder).
# No two files of a library define one name in their anonymous namespaces:
# a batch would see both. A helper two files share has one definition in a
# header; two different things get names of their own.
set(KV_UNITY_KEEP_OUT
  bench/animator/Peer_bench.cpp
  legacy/codec/ZrkArchive.cpp
  modules/animator/AnimatorWindow.cpp
  modules/animator/GlFixed.cpp
  platform/window/GlCompositor.cpp
  platform/window/WindowGlTarget.cpp
)

# Marks the files above in every folder of the build, once every folder is
# read (a source file's property belongs to the folder of the target).
function(kv_unity_keep_out)
  kv_build_directories(dirs)
  list(TRANSFORM KV_UNITY_KEEP_OUT PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
if(KV_UNITY_LIBS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_unity_keep_out)
endif()
