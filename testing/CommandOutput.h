#pragma once
// What a shell command prints on its standard output, for tests that read a
// written file back through an outside tool (ffprobe, ffmpeg). The command is
// the test's own text, never outside input.
#include <cstdio>
#include <string>

namespace kv::test {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace kv::test
