/*
 * Checks waveform drawing, the colour ramp behind it and text drawing against exact pixels. The
 * drawing tests write small WAV or font files to a temporary folder, draw into a buffer filled
 * with a sentinel byte, and compare colours or look for bytes that changed. The text test works on
 * a painter shared by the whole process and therefore puts its font path back at the end. One test
 * calls the WAV reader directly to measure how much memory a long file takes.
 */
#include "gfx/waveform/Peakview.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/waveform/PeakviewText.h"
#include "gfx/waveform/WaveDensityPainter.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::gfx {
namespace {

namespace fs = std::filesystem;

// Describes a WAV file, including ways to break it. The fields channels and bits only change the
// header: samples are always written as 16-bit values, so a case with bits = 8 differs from a good
// file in its header alone.
struct WavSpec {
    int16_t channels = 1;
    int16_t bits = 16;
    std::vector<int16_t> samples;
    int32_t sizeOverride = -1;  // header data size when >= 0 or when forced negative below
    bool negativeSize = false;
    // Applied after the header sizes are set, so the header then promises more data than the file
    // holds.
    size_t dropBytes = 0;  // cut from the end of the file
    const char* riff = "RIFF";
    const char* data = "data";
};

// The data size field is chosen in order: negativeSize gives 0x80000000, which is negative as an
// int32; else a sizeOverride of 0 or more is used; else the true byte count, such as 8 for four
// samples.
void WriteWav(const fs::path& path, const WavSpec& w) {
    const uint32_t bytes = uint32_t(w.samples.size() * 2);
    // Byte rate and block align stay 0: the reader must not need them.
    auto f = kv::test::WavBytes()
                 .Id(w.riff)
                 .U32(0)
                 .Id("WAVE")
                 .Fmt(1, uint16_t(w.channels), 44100, uint16_t(w.bits), 0)
                 .Id(w.data)
                 .U32(w.negativeSize        ? 0x80000000u
                      : w.sizeOverride >= 0 ? uint32_t(w.sizeOverride)
                                            : bytes)
                 .Samples(w.samples)
                 .Done();
    // dropBytes must not exceed the file size, or the unsigned subtraction wraps round to a huge
    // size.
    f.resize(f.size() - w.dropBytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

// A caller's pixel rows with a padded pitch, pre-filled with a sentinel.
struct Target {
    static constexpr uint8_t kSentinel = 0xA5;
    int32_t width, height, pitch;
    std::vector<uint8_t> bytes;
    // The row is rounded up to a multiple of 4 and 4 more bytes are added, so there is padding at
    // every width: 2 pixels take 6 bytes, rounded to 8, giving a pitch of 12.
    Target(int32_t w, int32_t h) : width(w), height(h), pitch(((w * 3 + 3) & ~3) + 4) {
        // At least one row is allocated, so a height of 0 still has memory behind it.
        bytes.assign(size_t(pitch) * size_t(std::max(h, 1)), kSentinel);
    }
    // The first byte in memory becomes the lowest, so stored bytes 60 40 20 (hex) read as
    // 0x204060.
    uint32_t At(int32_t x, int32_t y) const {
        const uint8_t* p = &bytes[size_t(y) * pitch + size_t(x) * 3];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // Compares the whole pitch, so a write into the padding counts as a touch too.
    bool RowUntouched(int32_t y) const {
        for (int32_t i = 0; i < pitch; ++i)
            if (bytes[size_t(y) * pitch + i] != kSentinel) return false;
        return true;
    }
};

struct PeakviewFiles : ::testing::Test {
    kv::test::TempFolder folder{"peakview"};
    // Initialised from folder, so it has to stay declared after it.
    const fs::path& dir = folder.Path();
    // Calls with the same name overwrite the same file. A test that needs two files at once has to
    // give the second its own name.
    std::string Wav(const WavSpec& spec, const char* name = "w.wav") {
        WriteWav(dir / name, spec);
        return (dir / name).string();
    }
    void Draw(const std::string& path, Target& t, uint32_t fg, uint32_t zero, uint32_t bg, float contrast) {
        WaveAnzeigeFarbig(path.c_str(), t.bytes.data(), t.width, t.height, t.pitch, int32_t(fg), int32_t(zero),
                          int32_t(bg), contrast);
    }
};

// What At returns for a pixel nobody has written: 0xA5 in all three bytes, 0xA5A5A5.
constexpr uint32_t kPadding = Target::kSentinel * 0x010101u;

TEST_F(PeakviewFiles, FullSwingInOneColumn) {
    // One segment from row 0 to row 99 counts rows 0..98: the largest count
    // 1 takes entry 254, the foreground; row 99 keeps the background; row 50
    // is lightened byte by byte with the zero-line colour.
    const std::string path = Wav({.samples = {32767, -32768}});
    Target t(1, 100);
    Draw(path, t, 0x204060, 0x0000F0, 0x010101, 0.5f);
    for (int32_t y = 0; y < 99; ++y) {
        if (y == 50) continue;
        EXPECT_EQ(t.At(0, y), 0x204060u) << y;
    }
    // Each byte takes the larger of the two colours: 20 and 40 stay because the zero line has 00
    // there, and 60 gives way to F0.
    EXPECT_EQ(t.At(0, 50), 0x2040F0u);
    EXPECT_EQ(t.At(0, 99), 0x010101u);
    // Rows longer than the old 999-row work buffers are drawn whole.
    Target tall(1, 1500);
    Draw(path, tall, 0x204060, 0x000000, 0x010101, 0.5f);
    EXPECT_EQ(tall.At(0, 0), 0x204060u);
    EXPECT_EQ(tall.At(0, 1498), 0x204060u);
    EXPECT_EQ(tall.At(0, 1499), 0x010101u);
}

TEST_F(PeakviewFiles, GoldenPixelsOfASmallWave) {
    // Rows of 0, 16384, -16384 in 8 rows: 3, 1, 5. Column 0 holds segments
    // 3->1 (rows 2..3) and 1->5 (rows 1..4); column 1 holds 5->3 (rows 4..5).
    // Largest count 2: count 1 -> entry 127, count 2 -> entry 254.
    const std::string path = Wav({.samples = {0, 16384, -16384, 0}});
    // The pitch is 12 here, so bytes 6 to 11 of each row are padding. A segment counts its
    // starting row and leaves out its end row in both directions, which is why 3->1 covers rows 3
    // and 2 but not 1.
    Target t(2, 8);
    // With foreground 0xFEFEFE on black and contrast 1, ramp entry i has the value i in each byte,
    // so entry 127 shows directly as 0x7F7F7F. The zero line on row 4 then raises only the top
    // byte, from 7F to 80.
    Draw(path, t, 0xFEFEFE, 0x800000, 0x000000, 1.0f);
    const uint32_t o = 0, h = 0x7F7F7F, f = 0xFEFEFE, z = 0x807F7F;
    const uint32_t expect[8][2] = {{o, o}, {h, o}, {f, o}, {f, o}, {z, z}, {o, h}, {o, o}, {o, o}};
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(t.At(x, y), expect[y][x]) << x << "," << y;
    // The pitch padding after each row is never written.
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(t.bytes[size_t(y) * t.pitch + 6], Target::kSentinel);
}

TEST_F(PeakviewFiles, StereoBandsAndTheUnwrittenLastRow) {
    std::vector<int16_t> s;
    for (int i = 0; i < 64; ++i) {
        s.push_back(int16_t(i % 2 ? 30000 : -30000));  // left swings
        s.push_back(0);                                // right is silent
    }
    const std::string path = Wav({.channels = 2, .samples = s});
    // An odd height leaves a row over: 101 / 2 gives two bands of 50 rows, 0..49 and 50..99, with
    // zero lines at 25 and 75. Row 100 belongs to neither band and must keep the sentinel.
    Target t(4, 101);
    Draw(path, t, 0xFFFFFF, 0x0000FF, 0x000000, 0.5f);
    EXPECT_EQ(t.At(0, 10), 0xFFFFFFu);  // the left band shows its swings
    EXPECT_EQ(t.At(0, 25), 0xFFFFFFu);  // zero line over foreground
    for (int32_t y = 50; y < 100; ++y) EXPECT_EQ(t.At(1, y), y == 75 ? 0x0000FFu : 0u) << "right band row " << y;
    EXPECT_TRUE(t.RowUntouched(100));
}

TEST_F(PeakviewFiles, SilenceAndEmptyColumnsShowTheBackground) {
    Target silent(3, 10);
    Draw(Wav({.samples = std::vector<int16_t>(40, 0)}), silent, 0xFFFFFF, 0x101010, 0x020202, 0.5f);
    // Silence starts and ends each segment on the same row, so it counts nothing and only the zero
    // line at 10 / 2 = 5 stands out.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(silent.At(x, y), y == 5 ? 0x101010u : 0x020202u);
    // Three frames over ten columns: columns 0..2 cover no frame.
    Target sparse(10, 10);
    Draw(Wav({.samples = {32767, -32768, 32767}}, "sparse.wav"), sparse, 0xFFFFFF, 0, 0x020202, 0.5f);
    // The zero-line colour is black here and lightens nothing, so row 5 shows plain background as
    // well.
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(sparse.At(0, y), 0x020202u);
    EXPECT_EQ(sparse.At(3, 0), 0xFFFFFFu);
}

TEST_F(PeakviewFiles, RejectedFilesLeaveTheTargetUntouched) {
    struct Case {
        const char* name;
        WavSpec spec;
    };
    const std::vector<int16_t> some{100, -100, 2000, -2000};
    // Apart from the defect it names, each case resembles a file that would draw. In "short data"
    // the header promises 8 bytes and 7 are there.
    const Case cases[] = {
        {"8-bit samples", {.bits = 8, .samples = some}},
        {"24-bit samples", {.bits = 24, .samples = some}},
        {"three channels", {.channels = 3, .samples = some}},
        {"no channels", {.channels = 0, .samples = some}},
        {"data size beyond the file", {.samples = some, .sizeOverride = 1 << 30}},
        {"negative data size", {.samples = some, .negativeSize = true}},
        {"short data", {.samples = some, .dropBytes = 1}},
        {"not RIFF", {.samples = some, .riff = "RIFX"}},
        {"chunk before data", {.samples = some, .data = "LIST"}},
        {"header only partly there", {.samples = {}, .dropBytes = 10}},
    };
    for (const Case& c : cases) {
        Target t(8, 8);
        // A copy of the whole buffer, so that a stray write in the padding is caught as well as
        // one in a pixel.
        const auto before = t.bytes;
        Draw(Wav(c.spec), t, 0xFFFFFF, 0xFFFFFF, 0, 0.5f);
        EXPECT_EQ(t.bytes, before) << c.name;
    }
    Target t(8, 8);
    const auto before = t.bytes;
    WaveAnzeige((dir / "missing.wav").c_str(), t.bytes.data(), 8, 8, t.pitch);
    WaveAnzeige(nullptr, t.bytes.data(), 8, 8, t.pitch);
    EXPECT_EQ(t.bytes, before);
}

TEST_F(PeakviewFiles, TargetsWithoutRoomForABandAreLeftAlone) {
    const std::string mono = Wav({.samples = {32767, -32768}});
    const std::string stereo = Wav({.channels = 2, .samples = {32767, 0, -32768, 0}}, "s.wav");
    struct Case {
        const char* name;
        // A reference to one of the two strings above, which must outlive the table.
        const std::string& path;
        int32_t width, height, pitch;
        bool nullData;
    };
    // Stereo at height 1 fails because 1 / 2 leaves each band 0 rows, and a pitch of 8 is too
    // short for 4 pixels of 3 bytes. The case without memory has good sizes, so the null pointer
    // alone must stop it.
    const Case cases[] = {
        {"height 0", mono, 4, 0, 16, false},
        {"stereo height 1", stereo, 4, 1, 16, false},
        {"width 0", mono, 0, 4, 16, false},
        {"negative width", mono, -3, 4, 16, false},
        {"pitch shorter than a row", mono, 4, 4, 8, false},
        {"no memory", mono, 4, 4, 16, true},
    };
    for (const Case& c : cases) {
        // Enough for the largest case, 4 rows with a pitch of 16. No colour passed below contains
        // the sentinel byte, so a written pixel would show.
        std::vector<uint8_t> mem(64, Target::kSentinel);
        const auto before = mem;
        WaveAnzeigeFarbig(c.path.c_str(), c.nullData ? nullptr : mem.data(), c.width, c.height, c.pitch, 0xFFFFFF,
                          0xFFFFFF, 0x111111, 0.5f);
        EXPECT_EQ(mem, before) << c.name;
    }
}

TEST_F(PeakviewFiles, DefaultColoursOfWaveAnzeige) {
    Target t(1, 100);
    WaveAnzeige(Wav({.samples = {32767, -32768}}).c_str(), t.bytes.data(), 1, 100, t.pitch);
    // The foreground is 0x80FFFF and the background black. Row 50 also reads 0x80FFFF, so the
    // default zero-line colour is no brighter than the foreground in any byte.
    EXPECT_EQ(t.At(0, 0), 0x80FFFFu);
    EXPECT_EQ(t.At(0, 99), 0x000000u);
    EXPECT_EQ(t.At(0, 50), 0x80FFFFu);
}

// A long file is read in place, not copied, and one beyond the drawing limit
// is refused. The files are sparse: a header, then data that take no disk space.
TEST_F(PeakviewFiles, LongFilesAreReadInPlaceAndRefusedBeyondTheLimit) {
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    struct Case {
        const char* name;
        uint64_t dataBytes;
        bool read;
    };
    const Case cases[] = {{"512 MiB", 512 * kMiB, true}, {"1.5 GiB, beyond the limit", 1536 * kMiB, false}};
    for (const Case& c : cases) {
        // 1536 MiB is 1610612736, still below the int32 maximum of 2147483647. The size in the
        // header therefore stays positive, and the refusal comes from the limit and not from the
        // sign.
        const std::string path = Wav({.channels = 2, .samples = {}, .sizeOverride = int32_t(c.dataBytes)}, "long.wav");
        // Growing a file with truncate leaves a hole that reads as zeros, which is also why the
        // last sample below must be 0.
        ASSERT_EQ(::truncate(path.c_str(), off_t(WaveFile16::kHeaderBytes + c.dataBytes)), 0);
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const auto w = WaveFile16::Read(path.c_str());
        EXPECT_EQ(w.has_value(), c.read) << c.name;
        if (w) {
            // A stereo frame takes 4 bytes, so 512 MiB hold 134217728 frames.
            EXPECT_EQ(w->frames, int64_t(c.dataBytes / 4)) << c.name;
            // Reading the very last sample shows that the mapped data reach the end of the file.
            EXPECT_EQ(w->Sample(w->frames - 1, 1), 0) << c.name;
        }
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        // On Linux ru_maxrss is the peak resident size in KiB, so the allowed growth is 64 MiB.
        // Copying the 512 MiB of data into memory would go far past it.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.name;
        fs::remove(path);
    }
}

TEST(WaveDensityPainter, ColourRampFollowsTheContrast) {
    // The initialisers are foreground, zero line, background and contrast. At contrast 0 every
    // entry from 1 to 254 is the full foreground, while entry 0, for a count of nothing, stays
    // background.
    const auto twoColour = WaveDensityPainter::ColorRamp({0xFF8000, 0, 0x000010, 0.0f});
    EXPECT_EQ(twoColour[0], 0x000010u);
    for (int i = 1; i <= 254; ++i) ASSERT_EQ(twoColour[size_t(i)], 0xFF8000u) << i;
    const auto linear = WaveDensityPainter::ColorRamp({0xFEFEFE, 0, 0, 1.0f});
    EXPECT_EQ(linear[127], 0x7F7F7Fu);
    EXPECT_EQ(linear[254], 0xFEFEFEu);
    EXPECT_EQ(linear[255], 0xFFFFFFu);  // 255/254 of the way, capped at 255
    const auto falling = WaveDensityPainter::ColorRamp({0x000000, 0, 0xFFFFFF, -2.0f});
    EXPECT_EQ(falling[1], 0x000000u) << "a negative contrast overshoots and is clamped";
    // A NaN contrast must still give fixed colours: entry 0 keeps the background and entry 100
    // comes out black.
    const auto nan = WaveDensityPainter::ColorRamp({0xFFFFFF, 0, 0x101010, NAN});
    EXPECT_EQ(nan[0], 0x101010u);
    EXPECT_EQ(nan[100], 0u);
    EXPECT_EQ(WaveDensityPainter::RowOf(32767, 100), 0);
    EXPECT_EQ(WaveDensityPainter::RowOf(-32768, 100), 99);
    // Silence falls on row 49 of 100, one above the zero line, which is drawn on row 50.
    EXPECT_EQ(WaveDensityPainter::RowOf(0, 100), 49);
}

// A font of height 3 whose glyphs are all 2 pixels wide and fully covered,
// except "i" (the space width), 1 pixel wide.
void WriteFont(const fs::path& path, size_t glyphs = 223) {
    // The height as two bytes, low byte first. Each glyph follows as a two-byte width and then
    // width x height coverage bytes.
    std::vector<uint8_t> f{3, 0};
    for (size_t g = 0; g < glyphs; ++g) {
        // Glyph 0 is character 33, so 223 glyphs reach character 255, and "i" (105) is glyph 72.
        const uint8_t w = (g + 33 == 'i') ? 1 : 2;
        f.push_back(w);
        f.push_back(0);
        f.insert(f.end(), size_t(w) * 3, 255);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

TEST_F(PeakviewFiles, TextAnzeigeDrawsInTheFixedBoxWithTheFont) {
    PeakviewText& painter = ProcessPeakviewText();
    // The painter outlives this test, so its path is saved here and set again in the last line.
    // The checks in between are all EXPECT, which lets a failing run get that far.
    const std::string before = painter.FontPath();
    EXPECT_NE(before.find("Peakview.fnt"), std::string::npos);
    Target t(300, 100);
    const auto blank = t.bytes;
    painter.SetFontPath((dir / "none.fnt").string());
    TextAnzeige("AB", t.bytes.data(), t.width, t.height, t.pitch);
    EXPECT_EQ(t.bytes, blank) << "no font, no text";

    WriteFont(dir / "f.fnt");
    painter.SetFontPath((dir / "f.fnt").string());
    TextAnzeige("A B", t.bytes.data(), t.width, t.height, t.pitch);
    // Text starts at (20, 20). "A" covers columns 20 and 21, the space column 22 and "B" starts at
    // 23; a height of 3 fills rows 20 to 22. Full coverage gives the text colour unmixed.
    EXPECT_EQ(t.At(20, 20), 0x1280FFu);
    EXPECT_EQ(t.At(21, 22), 0x1280FFu);
    EXPECT_EQ(t.At(22, 20), uint32_t(kPadding)) << "the space";
    EXPECT_EQ(t.At(23, 20), 0x1280FFu);
    EXPECT_EQ(t.At(20, 23), uint32_t(kPadding));
    EXPECT_EQ(t.At(19, 20), uint32_t(kPadding));

    // A font cut short is not loaded: nothing is drawn.
    WriteFont(dir / "short.fnt", 100);
    // A complete font was in use just before, so this also checks that the old glyphs are not
    // drawn once the new file fails to load.
    painter.SetFontPath((dir / "short.fnt").string());
    Target u(300, 100);
    const auto ublank = u.bytes;
    TextAnzeige("A", u.bytes.data(), u.width, u.height, u.pitch);
    EXPECT_EQ(u.bytes, ublank);
    EXPECT_FALSE(painter.Font().Loaded());
    TextAnzeige(nullptr, u.bytes.data(), u.width, u.height, u.pitch);
    TextAnzeige("A", nullptr, u.width, u.height, u.pitch);
    painter.SetFontPath(before);
}

}  // namespace
}  // namespace kv::gfx
