#pragma once
// Whole files read into memory and written from it, for tests that build
// their input on disk or look at what a program wrote.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv::test {

// The same bytes as a string, for text files and dumps compared as text.
// Read in blocks up to the end, however long the file has grown meanwhile (a
// log the program still writes). Not a character at a time: in the
// sanitizer build that is slow, and the desktop tests read the skin's
// pictures and the program's logs often.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string out;
    constexpr std::size_t kBlock = 1 << 16;
    for (std::size_t got = kBlock; in && got == kBlock;) {
        out.resize(out.size() + kBlock);
        in.read(out.data() + out.size() - kBlock, static_cast<std::streamsize>(kBlock));
        got = static_cast<std::size_t>(in.gcount());
        out.resize(out.size() - kBlock + got);
    }
    return out;
}

// The bytes of the file at path; empty when it cannot be read (a test that
// cares whether the file exists asks the file system).
inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    const std::string text = ReadFileText(path);
    return {text.begin(), text.end()};
}

// Writes bytes to path, replacing what was there and making the folders on the
// way; false when the file could not be written in full.
inline bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

template <class Byte>
requires(sizeof(Byte) == 1) bool WriteFileBytes(const std::filesystem::path& path, const std::vector<Byte>& bytes) {
    return WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// For a few bytes written out in the test: WriteFileBytes(path, {1, 2, 3}).
inline bool WriteFileBytes(const std::filesystem::path& path, std::initializer_list<std::uint8_t> bytes) {
    return WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.begin()), bytes.size()));
}

}  // namespace kv::test
