/*
 * Checks how a WAV file is parsed, refused and played in place. Images are built chunk by chunk in
 * memory, written to a temporary folder and loaded, and the reported frames, rate, channels and
 * samples are compared with what went in. A file that is missing or refused by the table leaves
 * zero frames and the defaults of 44100 Hz and one channel. Two helpers read figures of the whole
 * process, peak memory and open descriptors, to show that a load does not copy the sound and that
 * a second load lets go of the first file.
 */
#include "bridge/audio/WaveFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "bridge/audio/tests/WaveTestFiles.h"

using wavetest::Bytes;

namespace {

// Four stereo frames in 16 bytes, reaching both ends of the 16-bit range.
const std::vector<std::int16_t> kStereo = {100, -100, 200, -200, 300, -300, 32767, -32768};

// One row of the table. Refused rows still carry 44100 and 1, because a WaveFile reports these
// when nothing is loaded.
struct ParseCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t frames;  // 0: refused
    std::int32_t rate;
    std::int32_t channels;
    std::int16_t firstSample;  // checked when frames > 0
};

std::vector<ParseCase> Cases() {
    std::vector<ParseCase> c;
    c.push_back({"plain stereo", Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(16).Samples(kStereo).Done(), 4,
                 44100, 2, 100});
    c.push_back({"LIST between fmt and data",
                 Bytes()
                     .Riff()
                     .Fmt(1, 2, 44100, 16, 4)
                     .Id("LIST")
                     .U32(10)
                     .Raw(10, 'x')
                     .Id("data")
                     .U32(16)
                     .Samples(kStereo)
                     .Done(),
                 4, 44100, 2, 100});
    c.push_back({"fmt of 18 bytes",
                 Bytes().Riff().Fmt(1, 1, 22050, 16, 2, 18).Id("data").U32(8).Samples({7, 8, 9, 10}).Done(), 4, 22050,
                 1, 7});
    // The chunk holds 3 bytes and data follows at once. A parser that always skipped a pad byte
    // would start one byte into the data id and miss both samples.
    c.push_back(
        {"odd chunk without pad byte",
         Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("note").U32(3).Raw(3).Id("data").U32(4).Samples({-5, 6}).Done(), 2,
         44100, 1, -5});
    // Data chunks of 2 and 6 bytes: the second wins, so the result is 6 / 2 = 3 frames starting
    // with 4, not 1.
    c.push_back({"last data chunk counts",
                 Bytes()
                     .Riff()
                     .Fmt(1, 1, 44100, 16, 2)
                     .Id("data")
                     .U32(2)
                     .Samples({1})
                     .Id("data")
                     .U32(6)
                     .Samples({4, 5, 6})
                     .Done(),
                 3, 44100, 1, 4});
    // The header claims 4000000 bytes but 18 follow. 18 / 4 leaves 4 whole frames, and the 2 bytes
    // over are dropped.
    c.push_back({"data size beyond the file is clamped",
                 Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(4000000).Samples(kStereo).Raw(2).Done(), 4,
                 44100, 2, 100});
    c.push_back({"8-bit", Bytes().Riff().Fmt(1, 1, 44100, 8, 1).Id("data").U32(4).Raw(4).Done(), 0, 44100, 1, 0});
    c.push_back({"24-bit", Bytes().Riff().Fmt(1, 2, 44100, 24, 6).Id("data").U32(12).Raw(12).Done(), 0, 44100, 1, 0});
    c.push_back(
        {"IEEE float", Bytes().Riff().Fmt(3, 2, 44100, 32, 8).Id("data").U32(16).Raw(16).Done(), 0, 44100, 1, 0});
    c.push_back(
        {"6 channels", Bytes().Riff().Fmt(1, 6, 44100, 16, 12).Id("data").U32(24).Raw(24).Done(), 0, 44100, 1, 0});
    // Two 16-bit channels take 4 bytes a frame, so a block align of 2 contradicts the other fields
    // and the file is refused.
    c.push_back({"block align disagrees with channels",
                 Bytes().Riff().Fmt(1, 2, 44100, 16, 2).Id("data").U32(16).Samples(kStereo).Done(), 0, 44100, 1, 0});
    c.push_back({"ends right after fmt", Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Done(), 0, 44100, 1, 0});
    // The chunk declares 16 bytes but the file ends after 4, behind the channel count.
    c.push_back({"fmt cut short by the end of the file", Bytes().Riff().Id("fmt ").U32(16).U16(1).U16(2).Done(), 0,
                 44100, 1, 0});
    c.push_back({"fmt of 14 bytes has no sample size",
                 Bytes().Riff().Fmt(1, 1, 44100, 16, 2, 14).Id("data").U32(2).Raw(2).Done(), 0, 44100, 1, 0});
    c.push_back({"no fmt", Bytes().Riff().Id("data").U32(4).Raw(4).Done(), 0, 44100, 1, 0});
    c.push_back({"not RIFF",
                 Bytes().Id("RIFX").U32(0).Id("WAVE").Fmt(1, 1, 44100, 16, 2).Id("data").U32(2).Raw(2).Done(), 0, 44100,
                 1, 0});
    c.push_back({"shorter than a RIFF header", Bytes().Id("RIFF").U16(0).Done(), 0, 44100, 1, 0});
    c.push_back({"empty file", {}, 0, 44100, 1, 0});
    return c;
}

// On Linux the figure is in kilobytes and is a high-water mark: it never falls, so a difference
// shows only growth beyond the earlier peak.
long PeakRssKb() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The listing itself holds a descriptor open and counts it. Two results can be compared with each
// other, but one alone is too high.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

TEST(WaveFile, ParsesAndRefusesByTable) {
    const kv::test::TempFolder tmp("kv-audio-parse");
    const auto& dir = tmp.Path();
    int i = 0;
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto path = wavetest::WriteFile(dir / ("case" + std::to_string(i++) + ".wav"), c.bytes);
        WaveFile w;
        w.Load(path);
        EXPECT_EQ(w.Frames(), c.frames);
        EXPECT_EQ(w.SampleRate(), c.rate);
        EXPECT_EQ(w.Channels(), c.channels);
        // A refused load must raise the flag as well, so this is checked for both outcomes.
        EXPECT_TRUE(w.IsChanged());
        if (c.frames > 0) {
            ASSERT_NE(w.Data(), nullptr);
            EXPECT_EQ(w.Data()[0], c.firstSample);
            // Reading the last frame would fault if the size were not clamped to the mapping.
            const std::int16_t last = w.Data()[c.frames * c.channels - 1];
            (void)last;
        } else {
            EXPECT_EQ(w.Data(), nullptr);
            EXPECT_FALSE(w.IsLoaded());
        }
    }
}

TEST(WaveFile, DataPointsAfterTheDataChunkHeader) {
    auto bytes =
        Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("LIST").U32(10).Raw(10).Id("data").U32(16).Samples(kStereo).Done();
    WaveLayout layout;
    ASSERT_TRUE(WaveFile::ParseHeader(bytes.data(), bytes.size(), layout));
    // RIFF header 12, fmt chunk 24, LIST 8 + 10 = 18 and the data chunk's own header 8: the
    // samples start at byte 62.
    EXPECT_EQ(layout.dataOffset, 12u + 24u + 18u + 8u);
    EXPECT_EQ(layout.frames, 4u);
    EXPECT_EQ(layout.dataBytes, 16u);
}

TEST(WaveFile, MissingFileLeavesItEmpty) {
    WaveFile w;
    w.Load("/nonexistent/folder/none.wav");
    EXPECT_EQ(w.Frames(), 0);
    EXPECT_EQ(w.SampleRate(), 44100);
    EXPECT_EQ(w.Channels(), 1);
}

TEST(WaveFile, LoadingASecondFileReleasesTheFirst) {
    const kv::test::TempFolder tmp("kv-audio-reload");
    const auto& dir = tmp.Path();
    auto a = wavetest::WriteFile(dir / "a.wav",
                                 Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(16).Samples(kStereo).Done());
    auto b =
        wavetest::WriteFile(dir / "b.wav", Bytes().Riff().Fmt(1, 1, 8000, 16, 2).Id("data").U32(2).Samples({9}).Done());
    // Counted after both files are written, so that later differences come from the WaveFile
    // alone.
    const int before = OpenDescriptors();
    WaveFile w;
    w.Load(a);
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // Cleared here so that the flag seen below can only come from the second load.
    w.ClearChanged();
    w.Load(b);
    // Still one more than before: the first file's descriptor is gone and the second's has taken
    // its place.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_TRUE(w.IsChanged());
    EXPECT_EQ(w.Frames(), 1);
    EXPECT_EQ(w.SampleRate(), 8000);
    EXPECT_EQ(w.Data()[0], 9);
    w.Unload();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(w.Frames(), 0);
}

// Data at an odd offset (after an odd chunk without a pad byte) is played in
// place from the mapping, not copied; data beyond the players' limit is
// refused. The files are sparse: only their headers take disk space.
TEST(WaveFile, HugeDataAtAnOddOffsetIsNotCopied) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const kv::test::TempFolder tmp("kv-audio-huge");
    const auto& dir = tmp.Path();
    struct Case {
        const char* name;
        std::uint64_t size;
        bool loads;
    };
    const Case cases[] = {{"768 MiB", 768 * kMiB, true}, {"3 GiB, beyond the limit", 3072 * kMiB, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The declared size, close to 4 GiB, is larger than either file, so the length of the file
        // decides how much data there is.
        const auto path = wavetest::WriteFile(
            dir / "huge.wav",
            Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("note").U32(1).Raw(1, 'n').Id("data").U32(0xFFFFFFF0u).Done());
        // Extending the file this way leaves a hole that reads as zeros, which is what the last
        // sample is compared with.
        ASSERT_EQ(::truncate(path.c_str(), off_t(c.size)), 0);
        const long before = PeakRssKb();
        WaveFile w;
        w.Load(path);
        EXPECT_EQ(w.IsLoaded(), c.loads);
        if (c.loads) {
            // RIFF, fmt, the unpadded 9-byte note chunk and the data header add up to 53, an odd
            // offset. For 768 MiB that leaves 805306315 bytes, or 201326578 whole frames.
            const std::uint64_t dataOffset = 12 + 24 + 9 + 8;
            EXPECT_EQ(std::uint64_t(w.Frames()), (c.size - dataOffset) / 4);
            EXPECT_EQ(w.Data()[std::ptrdiff_t(w.Frames()) * 2 - 1], 0);
        } else {
            EXPECT_EQ(w.Frames(), 0);
            EXPECT_NE(w.LoadError().find("longer than"), std::string::npos) << w.LoadError();
        }
        // A copy of the 768 MiB would push the peak far past this 64 MiB allowance; reading one
        // sample touches very little of the mapping.
        EXPECT_LT(PeakRssKb() - before, 64 * 1024);
        // The next case uses the same name. The mapping still held by w stays valid after the name
        // is removed.
        std::filesystem::remove(path);
    }
}
