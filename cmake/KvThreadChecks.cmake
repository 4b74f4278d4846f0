# The thread rules of common/ThreadCheck.h are checked in every Debug target
# (the test and ThreadSanitizer builds), so a wrong-thread call or a missing
# lock fails in a test. Release, RelWithDebInfo and the benchmark build
# compile the checks to nothing. One definition for the whole tree also keeps
# every inline function that holds a check the same in each library.
add_compile_definitions($<$<CONFIG:Debug>:KV_THREAD_CHECKS>)
