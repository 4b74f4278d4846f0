#pragma once
// Records the order of fsync and rename calls in a test program linked with
// -Wl,--wrap=fsync -Wl,--wrap=rename: each call is noted, then done, so a test
// can see that a file reaches the disk before it takes its name. Include in
// exactly one source file of such a program.
#include <sys/stat.h>

#include <string>
#include <vector>

namespace kv::test {

// "sync file", "sync folder" or "rename", in call order.
inline std::vector<std::string>& SyncCalls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace kv::test

extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    kv::test::SyncCalls().push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
    return __real_fsync(fd);
}
extern "C" int __wrap_rename(const char* from, const char* to) {
    kv::test::SyncCalls().push_back("rename");
    return __real_rename(from, to);
}
