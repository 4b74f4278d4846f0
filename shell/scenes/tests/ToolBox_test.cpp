#include "shell/scenes/ToolBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

using kv::test::WavBytes;
using Bytes = std::vector<std::uint8_t>;

// A WAV image of 16 data bytes in the given format, or without data.
Bytes Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool data = true) {
    WavBytes w;
    w.Riff().Fmt(tag, channels, rate, bits, static_cast<uint16_t>(channels * bits / 8));
    if (data) w.Chunk("data", Bytes(16, 1));
    return w.Done();
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(WavCheck, AcceptsOnlyTheWorkingFormat) {
    const struct {
        const char* what;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"16-bit stereo 44100", Wav(1, 2, 44100, 16), true},
        {"16-bit mono 44100", Wav(1, 1, 44100, 16), true},
        {"a chunk before the format",
         WavBytes()
             .Riff()
             .Chunk("LIST", {'a', 'b', 'c', 'd', 'e'})
             .Fmt(1, 2, 44100, 16, 4)
             .Chunk("data", Bytes(16, 1))
             .Done(),
         true},
        {"an 18-byte format chunk", WavBytes().Riff().Fmt(1, 2, 44100, 16, 4, 18).Chunk("data", Bytes(16, 1)).Done(),
         false},
        {"48000", Wav(1, 2, 48000, 16), false},
        {"8 bits", Wav(1, 2, 44100, 8), false},
        {"24 bits", Wav(1, 2, 44100, 24), false},
        {"six channels", Wav(1, 6, 44100, 16), false},
        {"float", Wav(3, 2, 44100, 16), false},
        {"no data", Wav(1, 2, 44100, 16, false), false},
        {"not a wave", Text("hello, world, this is text"), false},
        {"empty", Bytes(), false},
    };
    const kv::test::TempFolder tmp("kv-wavcheck");
    const fs::path& dir = tmp.Path();
    for (const auto& c : cases) {
        const fs::path p = dir / "t.wav";
        ASSERT_TRUE(kv::test::WriteFileBytes(p, c.bytes));
        EXPECT_EQ(WavCheck(p.string()), c.ok) << c.what;
    }
    EXPECT_FALSE(WavCheck((dir / "missing.wav").string()));
}

}  // namespace
}  // namespace kv::shell::test
