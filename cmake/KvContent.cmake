# KV_RUN_GENERATORS: whether the build runs the content generators (content/)
# to write the skin, sounds, samples, patterns, the arranger's and the
# animator's looks and the demo song into the program and sample folders.
# The clang build turns it off (scripts/build): it checks that every file
# compiles without a warning and links, which needs the generators built but
# not their output, of which the sample archive alone took half a minute.
option(KV_RUN_GENERATORS "Run the content generators in the build" ON)

# kv_content_target(<name> <output>...)
# The target that makes a generator's outputs (of its add_custom_command).
# With KV_RUN_GENERATORS off it makes nothing, so the command never runs,
# and the targets that wait for the content still build.
function(kv_content_target name)
  if(KV_RUN_GENERATORS)
    add_custom_target(${name} ALL DEPENDS ${ARGN})
  else()
    add_custom_target(${name})
  endif()
endfunction()
