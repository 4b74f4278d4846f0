#include "shell/scenes/ToolBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}
std::string chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    put32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}
std::string fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    return chunk("fmt ", b);
}
std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    put32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

TEST(WavCheck, AcceptsOnlyTheWorkingFormat) {
    const std::string data = chunk("data", std::string(16, '\x01'));
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"16-bit stereo 44100", riff(fmt(1, 2, 44100, 16) + data), true},
        {"16-bit mono 44100", riff(fmt(1, 1, 44100, 16) + data), true},
        {"a chunk before the format", riff(chunk("LIST", "abcde") + fmt(1, 2, 44100, 16) + data), true},
        {"48000", riff(fmt(1, 2, 48000, 16) + data), false},
        {"8 bits", riff(fmt(1, 2, 44100, 8) + data), false},
        {"24 bits", riff(fmt(1, 2, 44100, 24) + data), false},
        {"six channels", riff(fmt(1, 6, 44100, 16) + data), false},
        {"float", riff(fmt(3, 2, 44100, 16) + data), false},
        {"no data", riff(fmt(1, 2, 44100, 16)), false},
        {"not a wave", std::string("hello, world, this is text"), false},
        {"empty", std::string(), false},
    };
    const kv::test::TempFolder tmp("kv-wavcheck");
    const fs::path& dir = tmp.Path();
    for (const auto& c : cases) {
        const fs::path p = dir / "t.wav";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(WavCheck(p.string()), c.ok) << c.what;
    }
    EXPECT_FALSE(WavCheck((dir / "missing.wav").string()));
}

}  // namespace
}  // namespace kv::shell::test
