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
# a batch's earlier file would have read <GL/glext.h> without), or a name in
# its anonymous namespace that another file of its library defines too, or
# a test program links a copy of its own in place of the file's object (the
# archive decoder).
# Giving such a name a name of its own (or sharing one definition in a
# header) lets the file back into the batches.
set(KV_UNITY_KEEP_OUT
  activex/waveeditor/view/WaveOverviewRenderer.cpp
  bench/animator/Peer_bench.cpp
  bridge/WindowExports.cpp
  bridge/patterns/KeyMatrixPattern.cpp
  console/windows/NoticeBox.cpp
  console/windows/WatchView.cpp
  content/skin/GalleryDialogs.cpp
  export/graph/InterleaveGraph.cpp
  legacy/codec/ZrkArchive.cpp
  legacy/codec/ZrkPairWindows.cpp
  legacy/engine/EngineGroove.cpp
  legacy/engine/FileVoices.cpp
  modules/animator/AnimatorWindow.cpp
  modules/animator/GlFixed.cpp
  modules/animator/clips/FlowEffect.cpp
  modules/animator/clips/LayerFlow.cpp
  platform/media/ffmpeg/Interleave.cpp
  platform/media/ffmpeg/Transcode.cpp
  platform/net/curl/Fetch.cpp
  platform/window/GlCompositor.cpp
  platform/window/WindowGlTarget.cpp
  shell/scenes/editor/SampleEditorState.cpp
  shell/scenes/generators/KeyGenerators.cpp
  shell/scenes/generators/kv_ChordGenerator.cpp
  shell/scenes/recording/kv_RecordingStudioCd.cpp
  skin/dialogs/ZkColorPicker2.cpp
  skin/elements/ZkWindowMover.cpp
  skin/engine/MouseRouting.cpp
  skin/engine/ZkSourceMaster.cpp
  skin/lists/ZkComboboxBrix.cpp
  skin/widgets/EqValueString.cpp
)

# Marks the files above in every folder of the build, once every folder is
# read (a source file's property belongs to the folder of the target).
function(kv_unity_keep_out)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(todo ${PROJECT_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    list(APPEND todo ${subs})
  endwhile()
  list(TRANSFORM KV_UNITY_KEEP_OUT PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
if(KV_UNITY_LIBS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_unity_keep_out)
endif()
