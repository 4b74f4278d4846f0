#pragma once
// Whole files in and out, for the mix container's tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kv::shell::test {

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace kv::shell::test
