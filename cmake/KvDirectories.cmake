# kv_build_directories(<out>): the source tree's folder and every folder the
# build has read below it, for settings that must reach each of them once
# every folder is read (a deferred call).
function(kv_build_directories out)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(todo ${PROJECT_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    list(APPEND todo ${subs})
  endwhile()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()
