# Warnings for our own code only (not for third-party headers).
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra>)
