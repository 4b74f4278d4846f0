#include "legacy/engine/Engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "legacy/codec/ZrkCodec.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;
using kv::legacy::test::EngineRig;
using kv::legacy::test::Part;

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Wav8(const std::vector<std::uint8_t>& samples, std::uint32_t rate) {
    return kv::test::WavBytes()
        .Riff()
        .Fmt(1, 1, rate, 8, 1)
        .Id("data")
        .U32(static_cast<std::uint32_t>(samples.size()))
        .Append(samples)
        .Done();
}

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::vector<std::int16_t> out;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8)));
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void Init(int tempoClass = 0) {
        rig.engine->SetType(200 + tempoClass);
        rig.engine->SetType(0);
        rig.engine->Init();
        ASSERT_TRUE(rig.engine->Initialised());
    }
    // Exports length bytes of what is queued and answers the file's bytes.
    std::vector<std::uint8_t> ExportAll(std::int32_t length) {
        const fs::path out = tmp.Path() / "mix.wav";
        Engine& e = *rig.engine;
        e.Export(out.string(), length);
        e.Start(length);
        EXPECT_TRUE(rig.Drive([&] { return e.ExportCount() >= length; }));
        e.Export("", 0);
        return kv::test::ReadFileBytes(out);
    }
    kv::test::TempFolder tmp;
    EngineRig rig{tmp.Path() / "cache"};
};

}  // namespace

TEST_F(EngineTest, InitSizesTheEngineByTempoClass) {
    const std::pair<int, int> cases[] = {{0, 32}, {20, 48}, {40, 48}, {80, 48}, {10, 32}};
    for (auto [tempoClass, tracks] : cases) {
        Init(tempoClass);
        EXPECT_EQ(rig.engine->TrackCount(), tracks) << tempoClass;
        EXPECT_EQ(rig.engine->RingBytes(), OutputRingBytesFor(tempoClass)) << tempoClass;
        EXPECT_EQ(rig.engine->Param(19), 32767);
        rig.engine->End();
        EXPECT_FALSE(rig.engine->Initialised());
    }
    EXPECT_EQ(rig.engine->SetType(140), 1);  // accepted, changes nothing
}

TEST_F(EngineTest, TempPathsBeforeAndAfterTheDataFolder) {
    Init();
    Engine& e = *rig.engine;
    const fs::path t = e.TempFolder();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.parent_path(), tmp.Path() / "cache");
    const std::pair<int, const char*> names[] = {{0, "zrk32pa.tmp"}, {1, "zrk32pb.tmp"},  {2, "zrk32pc.tmp"},
                                                 {3, "zrk32pd.tmp"}, {20, "zrk32p0.tmp"}, {25, "zrk32pz.tmp"}};
    for (auto [type, name] : names) EXPECT_EQ(e.TempPath(type), (t / name).string()) << type;
    // Much more room in the data folder than in the temporary one moves the take
    // and the work files there, once.
    const fs::path data = tmp.Path() / "data";
    fs::create_directories(data);
    rig.freeMb[data.string()] = 400;
    rig.freeMb[t.string()] = 20;
    e.SetDataFolder(data.string());
    EXPECT_EQ(e.TempPath(0), (data / "zrk01.tmp").string());
    EXPECT_EQ(e.TempPath(1), (data / "zrk02.tmp").string());
    EXPECT_EQ(e.TempPath(20), (data / "zrk03.tmp").string());
    EXPECT_EQ(e.TempPath(2), (t / "zrk32pc.tmp").string());
    EXPECT_EQ(e.RecordLimit(), 400 * 1048576LL - 5242880);
    const fs::path other = tmp.Path() / "other";
    rig.freeMb[other.string()] = 4000;
    e.SetDataFolder(other.string());
    EXPECT_EQ(e.TempPath(0), (data / "zrk01.tmp").string());
}

TEST_F(EngineTest, StartAndStopAreHandedToTheWorker) {
    Init();
    Engine& e = *rig.engine;
    e.Start(0);  // from silence with no limit: only the flag and the limit
    EXPECT_TRUE(e.Playing());
    EXPECT_EQ(e.RenderLimit(), 0);
    e.Start(1000000);
    EXPECT_EQ(e.RenderLimit(), 1000000);
    e.Start(2000000);
    EXPECT_EQ(e.RenderLimit(), 2000000);
    EXPECT_EQ(e.PendingCommand(), 0);
    e.Stop();
    EXPECT_FALSE(e.Playing());
    EXPECT_EQ(e.RenderLimit(), 0);
    // A stop the worker has not taken yet is replaced by a start.
    rig.workerTakes = false;
    e.Stop();
    EXPECT_EQ(e.PendingCommand(), 1);
    e.Start(5000);
    EXPECT_EQ(e.PendingCommand(), 2);
    e.RunCycle();
    EXPECT_EQ(e.PendingCommand(), 0);
    EXPECT_TRUE(e.Playing());
}

TEST_F(EngineTest, QueueRefusesThe30thWaitingPartAndRoundsPositions) {
    Init();
    Engine& e = *rig.engine;
    for (int i = 0; i < 29; ++i) EXPECT_EQ(e.QueuePart(Part("x.wav", 1000 * i + 2, 6), 3, 1), 0) << i;
    EXPECT_NE(e.QueuePart(Part("late.wav", 99000), 3, 0), 0);
    const Track& t = e.GetTrack(3);
    EXPECT_EQ(t.Waiting(), 29);
    EXPECT_EQ(t.queue[0].start, 0);
    EXPECT_EQ(t.queue[1].start, 1000);
    EXPECT_EQ(t.queue[1].seek, 4);
    EXPECT_EQ(t.queue[1].end, kNoEnd);                     // a length below 4 has no end
    EXPECT_EQ(e.QueuePart(Part("y.wav", 0), 32, 400), 0);  // no such track: ignored
    EXPECT_EQ(e.GetTrack(31).Waiting(), 0);
    EXPECT_EQ(e.SetPan(49, 64), 0);
    EXPECT_EQ(e.SetPan(48, 64), 1);
}

TEST_F(EngineTest, CentredMonoPlaysAtHalfLevelInBothChannels) {
    Init();
    const fs::path wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(5000, 1000), 1);
    rig.engine->QueuePart(Part(wav.string(), 400), 0, 0);
    const auto bytes = ExportAll(40000);
    ASSERT_EQ(bytes.size(), 44u + 40000u);
    const auto s = Samples(bytes, 44);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[199], 0);
    EXPECT_EQ(s[200], 500);  // frame 100 = byte 400
    EXPECT_EQ(s[201], 500);
    EXPECT_EQ(s[200 + 2 * 4999], 500);
    EXPECT_EQ(s[200 + 2 * 5000], 0);
}

TEST_F(EngineTest, PcmFormatsAndPanPasses) {
    Init();
    Engine& e = *rig.engine;
    // An 8-bit 22050 Hz file repeats each sample; a stereo file plays its
    // left channel only; pan code 64 halves the right pass.
    const fs::path low = tmp.Path() / "low.wav";
    WriteBytes(low, Wav8({128 + 8, 128 + 16, 128 + 24}, 22050));
    const fs::path st = tmp.Path() / "st.wav";
    kv::test::WriteWav(st.string(), {2000, -2000, 2000, -2000}, 2);
    e.QueuePart(Part(low.string(), 0), 0, 0);
    e.QueuePart(Part(st.string(), 4000), 1, 0);
    e.SetPan(1, 64);
    const auto s = Samples(ExportAll(8000), 44);
    const std::vector<std::int16_t> low6 = {1024, 1024, 1024, 1024, 2048, 2048};
    EXPECT_EQ(std::vector<std::int16_t>(s.begin(), s.begin() + 6), low6);
    EXPECT_EQ(s[1000 * 2], 1000);
    EXPECT_EQ(s[1000 * 2 + 1], 500);
    EXPECT_EQ(s[1001 * 2 + 1], 500);
}

TEST_F(EngineTest, APackedSamplePlaysAtHalfTheCodecLevel) {
    Init();
    std::vector<std::int16_t> ramp(3000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>((i % 600) * 20);
    const auto packed = ZrkEncode(ramp, "ramp", 44100);
    const fs::path file = tmp.Path() / "ramp.zrk";
    WriteBytes(file, packed);
    std::vector<std::int16_t> decoded;
    ASSERT_EQ(ZrkDecode(packed, decoded), ZrkStatus::Ok);
    rig.engine->QueuePart(Part(file.string(), 0), 0, 0);
    const auto s = Samples(ExportAll(16000), 44);
    for (std::size_t i = 0; i < 3000; i += 97) {
        EXPECT_NEAR(s[2 * i], decoded[i] / 2, 2) << i;
        EXPECT_EQ(s[2 * i], s[2 * i + 1]) << i;
    }
}

TEST_F(EngineTest, HostileFilesEndOrStaySilent) {
    Init();
    Engine& e = *rig.engine;
    // A cut-off download: the sizes claim 2000 bytes more than the file holds.
    const fs::path cut = tmp.Path() / "cut.wav";
    auto wav = kv::test::WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(22000).Raw(20000, 0x10).Done();
    wav[4] = static_cast<std::uint8_t>(22036 & 0xFF);
    wav[5] = static_cast<std::uint8_t>(22036 >> 8);
    WriteBytes(cut, wav);
    // Plays patterns it never defines, and ends inside a definition.
    const fs::path odd = tmp.Path() / "odd.zrk";
    std::vector<std::uint8_t> packed = {'t', 'Z', 'r', 'K', 2, 'x', 0, 84, 0, 100, 0, 0, 0, 0};
    for (int i = 0; i < 400; ++i) packed.push_back(static_cast<std::uint8_t>(7 + i % 200));
    packed.push_back(254);
    packed.push_back(9);
    WriteBytes(odd, packed);
    const fs::path junk = tmp.Path() / "junk.bin";
    WriteBytes(junk, std::vector<std::uint8_t>(300, 0x55));
    e.QueuePart(Part(cut.string(), 0), 0, 0);
    e.QueuePart(Part(odd.string(), 0), 1, 0);
    e.QueuePart(Part(junk.string(), 0), 2, 0);
    e.QueuePart(Part((tmp.Path() / "missing.wav").string(), 0), 3, 0);
    const auto s = Samples(ExportAll(48000), 44);
    ASSERT_EQ(s.size(), 24000u);
    EXPECT_EQ(s[0], 0x1010 / 2);
    EXPECT_EQ(s[2 * 9999], 0x1010 / 2);
    EXPECT_EQ(s[2 * 10000], 0);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(e.GetTrack(t).state, Idle) << t;
}

TEST_F(EngineTest, ExportOfAFourTrackArrangementMatchesItsGolden) {
    Init();
    Engine& e = *rig.engine;
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 6000; ++i) {
        stereo.push_back(static_cast<std::int16_t>((i % 100) * 300 - 15000));
        stereo.push_back(static_cast<std::int16_t>(-i));
    }
    const fs::path a = tmp.Path() / "a.wav";
    kv::test::WriteWav(a.string(), stereo, 2);
    std::vector<std::uint8_t> eight;
    for (int i = 0; i < 3000; ++i) eight.push_back(static_cast<std::uint8_t>(128 + ((i / 20) % 2 ? 60 : -60)));
    const fs::path b = tmp.Path() / "b.wav";
    WriteBytes(b, Wav8(eight, 22050));
    std::vector<std::int16_t> sine(5000);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<std::int16_t>(8000 * ((i / 50) % 2 ? 1 : -1) * static_cast<int>(i % 50) / 50);
    const fs::path c = tmp.Path() / "c.zrk";
    WriteBytes(c, ZrkEncode(sine, "c", 44100));
    e.QueuePart(Part(a.string(), 0), 0, 0);
    e.QueuePart(Part(b.string(), 8000, 0, 0, 200), 1, 16000);
    e.QueuePart(Part(c.string(), 4000, 2000), 2, 0);
    e.QueuePart(Part(a.string(), 30000, 4000), 3, 12000);
    e.SetPan(1, 200);
    e.SetPan(3, 30);
    e.SetParam(62, 16384);  // track 2 at about two thirds
    const auto bytes = ExportAll(60000);
    ASSERT_EQ(bytes.size(), 60044u);
    EXPECT_TRUE(kv::test::MatchesGoldenFile(fs::path("data") / "export_four_tracks.wav", bytes));
}

TEST_F(EngineTest, EndRemovesTheTemporaryFolder) {
    Init();
    const fs::path t = rig.engine->TempFolder();
    std::ofstream(rig.engine->TempPath(0)) << "take";
    std::ofstream(rig.engine->TempPath(25)) << "render";
    ASSERT_TRUE(fs::exists(t));
    rig.engine->End();
    EXPECT_FALSE(fs::exists(t));
    EXPECT_EQ(rig.engine->End(), rig.engine->Status());  // not initialised: nothing happens
}

TEST_F(EngineTest, APartOfTheSameIdentifierReusesTheFileKeptWhole) {
    Init();
    Engine& e = *rig.engine;
    const fs::path wav = tmp.Path() / "kept.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(50000, 800), 1);  // 100 KB
    e.QueuePart(Part(wav.string(), 0, 0, 7), 0, 40000);
    e.QueuePart(Part(wav.string(), 60000, 0, 7), 0, 40000);
    const fs::path out = tmp.Path() / "mix.wav";
    e.Export(out.string(), 120000);
    e.Start(120000);
    // Once the first part has read its file, the file may go: the second
    // part plays from the track buffer.
    ASSERT_TRUE(rig.Drive([&] { return e.GetTrack(0).state == AllRead; }));
    fs::remove(wav);
    ASSERT_TRUE(rig.Drive([&] { return e.ExportCount() >= 120000; }));
    e.Export("", 0);
    const auto s = Samples(kv::test::ReadFileBytes(out), 44);
    EXPECT_EQ(s[2 * 100], 400);
    EXPECT_EQ(s[2 * 10000], 0);           // past the first part's 40000 bytes
    EXPECT_EQ(s[2 * (15000 + 10)], 400);  // the second part, from the kept buffer
    EXPECT_EQ(s[2 * 29999], 0);
}

TEST_F(EngineTest, SeeksSkipTheStartOfPcmAndPackedParts) {
    Init();
    Engine& e = *rig.engine;
    // An 8-bit 22050 Hz file: 8 output bytes a file byte, so a seek of 80000
    // output bytes starts 10000 bytes into the data.
    std::vector<std::uint8_t> eight(20000, 128);
    for (std::size_t i = 10000; i < eight.size(); ++i) eight[i] = 128 + 40;
    const fs::path low = tmp.Path() / "low.wav";
    WriteBytes(low, Wav8(eight, 22050));
    // A packed sample that is silent for 2 s and loud after: a seek of 2 s
    // renders the silence unheard and plays the loud part at once.
    std::vector<std::int16_t> samples(88200 + 4000, 0);
    for (std::size_t i = 88200; i < samples.size(); ++i) samples[i] = 12000;
    const fs::path packed = tmp.Path() / "late.zrk";
    const auto code = ZrkEncode(samples, "late", 44100);
    WriteBytes(packed, code);
    std::vector<std::int16_t> decoded;
    ASSERT_EQ(ZrkDecode(code, decoded), ZrkStatus::Ok);
    e.QueuePart(Part(low.string(), 0, 80000), 0, 0);
    e.QueuePart(Part(packed.string(), 0, 352800), 1, 0);
    e.SetPan(1, 250);  // right only, to tell the two apart
    const auto s = Samples(ExportAll(16000), 44);
    EXPECT_EQ(s[0], 40 * 256 / 2);
    // Right: the centred track copied over, and the packed part from its 2 s on.
    EXPECT_NEAR(s[2 * 100 + 1], 40 * 256 / 2 + decoded[88200 + 100] / 2, 4);
    EXPECT_GT(decoded[88200 + 100], 10000);
}

TEST_F(EngineTest, PartsDueTooSoonAfterTheStartAreDroppedAndCounted) {
    kv::sound::NullSoundDevice device;
    EngineRig playing(tmp.Path() / "cache2", &device);
    Engine& e = *playing.engine;
    e.Init();
    const fs::path wav = tmp.Path() / "long.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(44100 * 6, 100), 1);
    e.QueuePart(Part(wav.string(), 0), 0, 0);
    e.SetParam(50, 1);
    e.Start(10 * 176400);
    ASSERT_TRUE(playing.Drive([&] { return e.Started(); }));
    // Started: parts due within about 0.7 s of the play position are late.
    for (int i = 0; i < 13; ++i) e.QueuePart(Part(wav.string(), 1000 * i), 1, 0);
    e.RunCycle();
    EXPECT_EQ(e.LateParts(), 13);
    EXPECT_NE(e.Status() & kStatusFellBehind, 0);
    EXPECT_TRUE(e.GetTrack(1).QueueEmpty());
    e.End();
}

TEST_F(EngineTest, AnExportLongerThanTheRingRunsToItsEnd) {
    Init();
    // Ten seconds, past the ring's five: the ring is cleared behind what the
    // file has taken, so the render never waits for a play position.
    const fs::path wav = tmp.Path() / "ten.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(441000, 2000), 1);
    rig.engine->QueuePart(Part(wav.string(), 0), 0, 0);
    const std::int32_t length = 10 * 176400;
    const auto s = Samples(ExportAll(length), 44);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(length / 2));
    for (std::size_t i : {std::size_t{0}, s.size() / 2, s.size() - 2}) EXPECT_EQ(s[i], 1000) << i;
}

// A host's "PlayStart" while the mix is written to a file starts nothing:
// the export keeps the output, and the file is whole.
TEST_F(EngineTest, PlayStartDuringAnExportStartsNoVoice) {
    Init();
    const fs::path wav = tmp.Path() / "one.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(44100, 2000), 1);
    rig.engine->QueuePart(Part(wav.string(), 0), 0, 0);
    Engine& e = *rig.engine;
    const fs::path out = tmp.Path() / "mix.wav";
    const std::int32_t length = 176400;
    e.Export(out.string(), length);
    e.Start(length);
    EXPECT_EQ(e.Effect("PlayStart", 0), 1);
    EXPECT_FALSE(e.Voices() != nullptr && e.Voices()->Created(1)) << "voice 1 started during the export";
    EXPECT_TRUE(rig.Drive([&] { return e.ExportCount() >= length; }));
    e.Export("", 0);
    const auto s = Samples(kv::test::ReadFileBytes(out), 44);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(length / 2));
    EXPECT_EQ(s[s.size() / 4], 1000);
}

TEST_F(EngineTest, APartReadsFromTheHostsDescriptorAtItsOffset) {
    Init();
    // A WAV stored 1000 bytes into a file the host keeps open.
    const fs::path wavPath = tmp.Path() / "inner.wav";
    kv::test::WriteWav(wavPath.string(), std::vector<std::int16_t>(3000, 1200), 1);
    auto inner = kv::test::ReadFileBytes(wavPath);
    std::vector<std::uint8_t> archive(1000, 0xEE);
    archive.insert(archive.end(), inner.begin(), inner.end());
    archive.resize(archive.size() + 500, 0xEE);
    const fs::path arc = tmp.Path() / "archive.bin";
    WriteBytes(arc, archive);
    const int fd = ::open(arc.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::int16_t shared = 0;  // anything but 99: read from the handle
    PartEntry part = Part("", 0);
    part.stateReference = &shared;
    part.sharedHandle = fd;
    part.fileOffset = 1000;
    part.dataLength = static_cast<std::int32_t>(inner.size());
    rig.engine->QueuePart(part, 0, 0);
    const auto s = Samples(ExportAll(20000), 44);
    ::close(fd);
    EXPECT_EQ(s[0], 600);
    EXPECT_EQ(s[2 * 2999], 600);
    EXPECT_EQ(s[2 * 3000], 0);
}

// An export at a changed pitch is the mix resampled as voice 1 plays it:
// faster playback gives a shorter file at a higher pitch, slower a longer
// one. Each channel is interpolated between its neighbouring frames.
TEST(EngineExportPitch, TheMixIsResampledAsVoiceOnePlaysIt) {
    struct Case {
        int pitch;  // ASetPitch: the voices play at pitch + 37800 Hz
        std::uint32_t step;
        std::int32_t outBytes;
    };
    const Case cases[] = {{6300, 65536, 47600}, {12600, 74898, 40000}, {0, 56174, 52000}};
    constexpr std::int32_t kSourceBytes = 48000;
    std::vector<std::int16_t> unity;  // the unpitched export, frame by frame
    for (const Case& c : cases) {
        EXPECT_EQ(ExportStep(37800 + c.pitch), c.step) << c.pitch;
        kv::test::TempFolder tmp;
        EngineRig rig(tmp.Path() / "cache");
        Engine& e = *rig.engine;
        e.Init();
        std::vector<std::int16_t> ramp;
        for (int i = 0; i < kSourceBytes / 4 + 100; ++i) {
            ramp.push_back(static_cast<std::int16_t>(2 * i));
            ramp.push_back(static_cast<std::int16_t>(-2 * i));
        }
        const fs::path a = tmp.Path() / "ramp.wav";
        kv::test::WriteWav(a.string(), ramp, 2);
        e.QueuePart(Part(a.string(), 0), 0, 0);
        e.SetPitch(c.pitch);
        const fs::path out = tmp.Path() / "mix.wav";
        e.Export(out.string(), c.outBytes);
        e.Start(kSourceBytes);
        ASSERT_TRUE(rig.Drive([&] { return e.ExportCount() >= c.outBytes; })) << c.pitch;
        e.Export("", 0);
        const auto bytes = kv::test::ReadFileBytes(out);
        ASSERT_EQ(bytes.size(), 44u + static_cast<std::size_t>(c.outBytes)) << c.pitch;
        const auto s = Samples(bytes, 44);
        if (c.step == 65536) {
            unity = s;
            EXPECT_NE(unity[2 * 1000], 0);
            continue;
        }
        ASSERT_FALSE(unity.empty());
        for (std::size_t k = 0; 2 * k < s.size(); ++k) {
            const std::uint64_t at = k * std::uint64_t{c.step};
            const std::size_t f = static_cast<std::size_t>(at >> 16);
            const std::int64_t p = static_cast<std::int64_t>(at & 0xFFFF);
            for (std::size_t ch = 0; ch < 2; ++ch) {
                const std::int64_t s0 = unity[2 * f + ch];
                const std::int64_t s1 = p == 0 ? 0 : unity[2 * (f + 1) + ch];
                ASSERT_EQ(s[2 * k + ch], static_cast<std::int16_t>((s1 * p + s0 * (65536 - p)) >> 16))
                    << c.pitch << " frame " << k << " channel " << ch;
            }
        }
        e.End();
    }
}

// A host that asks for the arrangement's length at a higher pitch gets a
// shorter file, and a header that says so.
TEST(EngineExportPitch, TheHeaderTellsTheLengthTheFileHolds) {
    kv::test::TempFolder tmp;
    EngineRig rig(tmp.Path() / "cache");
    Engine& e = *rig.engine;
    e.Init();
    const fs::path a = tmp.Path() / "tone.wav";
    kv::test::WriteWav(a.string(), std::vector<std::int16_t>(30000, 1000), 1);
    e.QueuePart(Part(a.string(), 0), 0, 0);
    e.SetPitch(12600);
    const fs::path out = tmp.Path() / "mix.wav";
    constexpr std::int32_t kLength = 48000;
    e.Export(out.string(), kLength);
    e.Start(kLength);
    std::int32_t last = -1;
    // Until the mix has run out: the count stands still over many cycles.
    int still = 0;
    ASSERT_TRUE(rig.Drive([&] {
        still = e.ExportCount() == last ? still + 1 : 0;
        last = e.ExportCount();
        return still > 200;
    }));
    e.Export("", 0);
    const auto bytes = kv::test::ReadFileBytes(out);
    const std::uint32_t data =
        bytes[40] | bytes[41] << 8 | bytes[42] << 16 | static_cast<std::uint32_t>(bytes[43]) << 24;
    EXPECT_EQ(data, bytes.size() - 44);
    // 12000 frames at a step of 74898: about 10500 frames.
    EXPECT_NEAR(static_cast<double>(data), 4.0 * 12000 * 65536 / 74898, 8.0);
}
