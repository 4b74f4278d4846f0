# Warnings for our own code only (not for third-party headers). KV_WERROR
# makes them errors; the CI builds turn it on (scripts/build with CI=true).
option(KV_WERROR "Treat warnings in our own code as errors" OFF)
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra $<$<BOOL:${KV_WERROR}>:-Werror>>)
