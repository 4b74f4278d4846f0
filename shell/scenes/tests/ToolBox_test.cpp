/*
 * Checks the helpers that judge, name and place sample files, using real files on disk rather than
 * mocks. The tests that write files do so in a TempFolder of their own, so none depends on what
 * another left. Tables of cases carry the variations, and a failure is reported with the text or
 * kind of its row. Where a helper refuses, the tests also look at what must stay untouched: the
 * display text, or a file that already exists.
 */
#include "shell/scenes/ToolBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
    // The last Fmt argument is the size of one sample frame in bytes: stereo at 16 bits gives 2 *
    // 16 / 8 = 4, the number the hand-built images below pass directly.
    WavBytes w;
    w.Riff().Fmt(tag, channels, rate, bits, static_cast<uint16_t>(channels * bits / 8));
    if (data) w.Chunk("data", Bytes(16, 1));
    return w.Done();
}

// The bytes go in without a terminating zero, so Text("x") makes a file of exactly one byte.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(WavCheck, AcceptsOnlyTheWorkingFormat) {
    // The refused rows down to "no data" each change one property of the accepted 16-bit stereo
    // image, so a failing row points at the rule that broke. The 18-byte format chunk is refused
    // although its values are the accepted ones.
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
        // All rows share one path. The assertion stops the test when a write fails, as WavCheck
        // would otherwise judge the bytes of the row before.
        ASSERT_TRUE(kv::test::WriteFileBytes(p, c.bytes));
        EXPECT_EQ(WavCheck(p.string()), c.ok) << c.what;
    }
    // A path without a file must answer false like a bad image.
    EXPECT_FALSE(WavCheck((dir / "missing.wav").string()));
}

// Saved samples are numbered per kind from 001: the lowest number no file of
// the folder has (a gap is filled first); the folder is made when missing.
TEST(SearchSavePath, ProposesTheLowestFreeNumberOfTheKind) {
    const kv::test::TempFolder tmp("kv-savepath");
    // The slash at the end matters, as expected paths are formed by plain joining. A subfolder is
    // used so that it can be removed and made anew while the temporary folder stays.
    const std::string folder = (tmp.Path() / "RECSAV").string() + "/";
    const struct {
        std::vector<std::string> present;
        const char* kind;
        const char* extension;
        const char* name;  // "" none proposed
        const char* display;
    } cases[] = {
        {{}, "hyper", "", "hyper_001.wav", "001 [hyper]"},
        {{"hyper_001.wav", "hyper_002.wav"}, "hyper", "", "hyper_003.wav", "003 [hyper]"},
        {{"hyper_001.wav", "hyper_003.wav"}, "hyper", "", "hyper_002.wav", "002 [hyper]"},
        // Another kind's numbers are its own.
        {{"hyper_001.wav"}, "bass", "", "bass_001.wav", "001 [bass]"},
        {{}, "chord", ".pat", "chord_001.pat", "001 [chord]"},
        {{}, "groove", "", "groove_001.wav", "001 [groove]"},
        {{}, "record", "", "record_001.wav", "001 [record]"},
        {{}, "voice", "", "voice_001.wav", "001 [voice]"},
        // No kind of the program: nothing.
        {{}, "../x", "", "", ""},
        {{}, "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty folder, or the hyper files of one row would shift the
        // number expected in the next. On the first pass there is nothing to remove, which is no
        // error.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& f : c.present) ASSERT_TRUE(kv::test::WriteFileBytes(folder + f, Text("x")));
        // A preset text shows that a refused kind leaves display alone instead of clearing it.
        std::string display = "unchanged";
        const std::string got = SearchSavePath(folder, c.kind, display, c.extension);
        // For a refused kind the result must be empty, not the bare folder.
        EXPECT_EQ(got, *c.name ? folder + c.name : std::string()) << c.kind;
        EXPECT_EQ(display, *c.name ? std::string(c.display) : std::string("unchanged")) << c.kind;
    }
    fs::remove_all(folder);
    std::string display;
    // Without the extension argument the name ends in .wav, as it does for an empty one.
    EXPECT_EQ(SearchSavePath(folder, "bass", display), folder + "bass_001.wav");
    EXPECT_TRUE(fs::is_directory(folder)) << "the save folder is made when missing";
}

TEST(SearchSavePath, AFullFolderProposesNothing) {
    const kv::test::TempFolder tmp("kv-savefull");
    const std::string folder = tmp.Path().string() + "/";
    char name[32];
    // 999 files use up every three-digit number of the kind, from groove_001.wav to
    // groove_999.wav.
    for (int i = 1; i <= 999; ++i) {
        std::snprintf(name, sizeof name, "groove_%03d.wav", i);
        ASSERT_TRUE(kv::test::WriteFileBytes(folder + name, Text("x")));
    }
    std::string display;
    EXPECT_EQ(SearchSavePath(folder, "groove", display), "");
    // The limit counts per kind: hyper still gets 001 in the folder that is full for groove.
    EXPECT_EQ(SearchSavePath(folder, "hyper", display), folder + "hyper_001.wav");
}

TEST(CheckFile4Ext, AppendsTheExtensionOnlyWhenMissingAndDeletesNothing) {
    const kv::test::TempFolder tmp("kv-checkext");
    const std::string old = tmp.Path().string() + "/mine.wav";
    ASSERT_TRUE(kv::test::WriteFileBytes(old, Text("old sample")));
    EXPECT_EQ(CheckFile4Ext(tmp.Path().string() + "/mine"), old);
    // The extension is matched without regard to case and the path keeps its spelling. Only the
    // end of the name counts, so a .wav in the middle does not stop another from being added.
    EXPECT_EQ(CheckFile4Ext("/a/b.WAV"), "/a/b.WAV");
    EXPECT_EQ(CheckFile4Ext("/a/b.wav.txt"), "/a/b.wav.txt.wav");
    // The old file goes only when a new one replaces it.
    EXPECT_TRUE(fs::exists(old));
}

TEST(IsPlainFileName, RefusesNamesThatLeaveTheFolderOrHideThere) {
    const struct {
        // A std::string rather than a char pointer, so that the row with a zero byte keeps all
        // five of its characters; a pointer would end it at "nul", an acceptable name.
        std::string name;
        bool ok;
    } cases[] = {
        {"my loop", true},
        {"bass_007.wav", true},
        {"Beat-2", true},
        {"", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"c:x", false},
        {".hidden", false},
        {"..", false},
        {"tab\tname", false},
        {std::string("nul\0x", 5), false},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.ok) << c.name;
}

}  // namespace
}  // namespace kv::shell::test
