// Reading sounds: WAV layouts and packed samples given bad numbers.
#include "modules/audio/Sound.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "legacy/codec/ZrkCodec.h"
#include "modules/audio/tests/EngineFixture.h"
#include "testing/ArchiveChunks.h"
#include "testing/WavBytes.h"

namespace kv::audio::test {
namespace {

using SoundTest = EngineTest;

// A RIFF image from chunks given as (id, body); the declared size of the
// last chunk can be overstated to model a cut file.
std::vector<unsigned char> Riff(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& chunks,
                                std::uint32_t lastDeclared = 0) {
    kv::test::WavBytes image;
    image.Riff();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto& [id, data] = chunks[i];
        const bool last = i + 1 == chunks.size();
        if (!last) {
            image.Chunk(id.c_str(), data);
            continue;
        }
        image.Id(id.c_str())
            .U32(lastDeclared != 0 ? lastDeclared : static_cast<std::uint32_t>(data.size()))
            .Append(data);
    }
    return image.Done();
}

// A format chunk's body that gives no byte rate and no block alignment.
std::vector<unsigned char> Fmt(int tag, int channels, int bits) {
    return kv::test::WavBytes()
        .U16(static_cast<std::uint16_t>(tag))
        .U16(static_cast<std::uint16_t>(channels))
        .U32(44100)
        .U32(0)
        .U16(0)
        .U16(static_cast<std::uint16_t>(bits))
        .Body();
}

struct WavCase {
    const char* name;
    std::vector<unsigned char> image;
    long frames;  // -1: refused
};

TEST_F(SoundTest, WavLayoutsAreReadOrRefusedSafely) {
    const std::vector<unsigned char> four = {1, 0, 2, 0, 3, 0, 4, 0};
    const WavCase cases[] = {
        {"plain mono", Riff({{"fmt ", Fmt(1, 1, 16)}, {"data", four}}), 4},
        {"plain stereo", Riff({{"fmt ", Fmt(1, 2, 16)}, {"data", four}}), 2},
        {"odd chunk before data", Riff({{"fmt ", Fmt(1, 1, 16)}, {"LIST", {1, 2, 3}}, {"data", four}}), 4},
        {"cut data plays what it holds", Riff({{"fmt ", Fmt(1, 1, 16)}, {"data", four}}, 1000), 4},
        {"8-bit refused", Riff({{"fmt ", Fmt(1, 1, 8)}, {"data", four}}), -1},
        {"compressed refused", Riff({{"fmt ", Fmt(2, 1, 16)}, {"data", four}}), -1},
        {"no data refused", Riff({{"fmt ", Fmt(1, 1, 16)}}), -1},
        {"no format refused", Riff({{"data", four}}), -1},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, -1},
        {"empty file", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("case.wav");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.image.data()), static_cast<std::streamsize>(c.image.size()));
        }
        const auto sound = LoadWavSound(path);
        if (c.frames < 0) {
            EXPECT_EQ(sound, nullptr);
        } else {
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->Frames(), c.frames);
        }
    }
    EXPECT_EQ(LoadWavSound(TempPath("missing.wav")), nullptr);
}

// A WAV file holding more than the hour the engine plays is refused before
// anything is read or allocated for it (the file is sparse: a header, then
// 700 MB that take no disk space), and one at an odd data offset plays.
TEST_F(SoundTest, WavBeyondTheEnginesLimitIsRefusedWithoutReadingIt) {
    const std::string path = TempPath("long.wav");
    auto image = Riff({{"fmt ", Fmt(1, 2, 16)}, {"note", {'n'}}, {"data", {}}});
    image.erase(image.end() - 8, image.end());  // the data chunk comes without pad byte after "note"
    const auto data = std::string("data") + std::string("\xf0\xff\xff\xff", 4);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size() - 1));
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.write("\x01\x00\x02\x00", 4);
    }
    const auto small = LoadWavSound(path);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Frames(), 1);
    EXPECT_EQ(small->Data()[0], 1 / 32768.0f);
    EXPECT_EQ(small->Data()[1], 2 / 32768.0f);

    ASSERT_EQ(::truncate(path.c_str(), 700l << 20), 0);
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(LoadWavSound(path), nullptr);
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST_F(SoundTest, PackedSampleWithNumbersBeyondTheFileIsRefused) {
    std::vector<std::int16_t> pcm(1000, 500);
    const auto packed = kv::legacy::ZrkEncode(pcm, "x", 44100);
    const std::string path = TempPath("block.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    }
    const auto size = static_cast<std::int64_t>(packed.size());
    ASSERT_NE(LoadPackedSound(path, 0, size, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadPackedSound(path, 0, size, 0, 0, 0)->Frames(), 1000);
    EXPECT_EQ(LoadPackedSound(path, 0, size, 0, 0, 300)->Frames(), 300);
    EXPECT_EQ(LoadPackedSound(path, 0, 0x7fffffff, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadPackedSound(path, size, size, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadPackedSound(path, -5, size, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadPackedSound(path, 1, size - 1, 0, 0, 0), nullptr);  // no magic there
    EXPECT_EQ(LoadPackedSound(path, 0, size, 0, 0x7fffffff, 0), nullptr);
    EXPECT_EQ(LoadPackedSound(TempPath("none.bin"), 0, size, 0, 0, 0), nullptr);
}

// Archive chunks with the wider codes (escapes 244..254, single steps 255) and
// steps past full scale play the samples the bridge decodes from them (its
// test uses the same chunks), mono and as the two channels of a stereo sound.
TEST_F(SoundTest, ArchiveChunksPlayTheSamplesTheBridgeDecodes) {
    for (const auto& [name, c] :
         {std::pair{"wide codes", kv::test::WideCodeSample()}, std::pair{"overshoot", kv::test::OvershootSample()}}) {
        SCOPED_TRACE(name);
        const std::string path = TempPath("archive.bin");
        {
            std::ofstream out(path, std::ios::binary);
            out.write("filler", 6);
            out.write(reinterpret_cast<const char*>(c.chunk.data()), static_cast<std::streamsize>(c.chunk.size()));
        }
        const auto size = static_cast<std::int64_t>(c.chunk.size());
        const auto frames = static_cast<std::int64_t>(c.samples.size());
        for (const bool stereo : {false, true}) {
            const auto sound = LoadPackedSound(path, 6, size, 6, stereo ? size : 0, 75600);
            ASSERT_NE(sound, nullptr) << stereo;
            ASSERT_EQ(sound->Frames(), frames) << stereo;
            for (std::int64_t i = 0; i < frames; ++i) {
                const float expected = c.samples[static_cast<std::size_t>(i)] / 32768.0f;
                ASSERT_EQ(sound->Data()[2 * i], expected) << stereo << " frame " << i;
                ASSERT_EQ(sound->Data()[2 * i + 1], expected) << stereo << " frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace kv::audio::test
