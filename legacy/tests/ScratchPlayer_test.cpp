// The scratch player over a null sound device whose clock the test drives,
// without a worker thread: every hand-off wait runs one worker cycle.
#include "legacy/scratch/ScratchPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;
using kv::legacy::FlowEntry;
using kv::legacy::ScratchPlayer;

// Holds a player whose waiting and clock are in the test's hands. The callbacks given to the
// player capture this rig's address, so a rig has to stay where it was built for as long as its
// player is used.
class ScratchRig {
public:
    explicit ScratchRig(const fs::path& folder, kv::sound::SoundDevice* device) {
        kv::legacy::ScratchEnvironment env;
        env.cacheFolder = folder / "cache";
        env.logFolder = folder / "state";
        env.device = device;
        env.startWorker = false;
        env.sleep = [this](int) {
            // A cycle may wait as well. The flag makes that inner wait return at once, so no cycle
            // starts inside another.
            if (inCycle_) return;
            inCycle_ = true;
            player->RunCycle();
            inCycle_ = false;
        };
        env.nowMs = [this] { return nowMs; };
        player = std::make_unique<ScratchPlayer>(env);
    }

    std::unique_ptr<ScratchPlayer> player;
    // The tests move this clock by hand, apart from the device's. It starts away from 0, which
    // shows whether logged times count from the first transfer or from the clock's own zero.
    std::uint32_t nowMs = 5000;

private:
    bool inCycle_ = false;
};

// A WAV file of samples whose playable part (from the second sample on)
// holds whole periods, so a wrap of the read position is seamless too.
std::vector<std::int16_t> ScratchSine(int periods, int period, double amplitude) {
    // The extra sample is the leading one that is not played. With 20 periods of 441 the file has
    // 8821 samples and 8820 are playable; sample 1 has phase 0, and the last is one step before
    // phase 0 again.
    std::vector<std::int16_t> s(static_cast<std::size_t>(periods * period + 1));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * M_PI * static_cast<double>(i - 1) / period)));
    }
    return s;
}

// Positions are running byte counts that grow past the ring, so the start is folded into
// kRingBytes while the length comes from the unfolded values. Both must be even to give whole
// samples.
std::vector<std::int16_t> RingSamples(kv::legacy::VoiceMixer& mixer, std::int64_t from, std::int64_t to) {
    const auto bytes = mixer.Read(ScratchPlayer::kVoice, static_cast<std::uint32_t>(from % ScratchPlayer::kRingBytes),
                                  static_cast<std::uint32_t>(to - from));
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Copies the four bytes at offset 40, the data length in a 44-byte WAV header. The file must hold
// at least that header, so check its size first.
std::uint32_t DataLengthField(const std::vector<std::uint8_t>& file) {
    std::uint32_t v = 0;
    std::memcpy(&v, file.data() + 40, 4);
    return v;
}

TEST(ScratchPlayer, LoadAnswersThePlayableBytesAndRefusesFilesWithoutTwoSamples) {
    kv::test::TempFolder folder("scratch");
    kv::sound::NullSoundDevice device;
    ScratchRig rig(folder.Path(), &device);
    struct Case {
        std::size_t afterHeader;
        std::int32_t playable;
    };
    // Three bytes hold only one whole sample and are refused, four hold two and are accepted, and
    // the odd last byte of 2001 is not counted.
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{3, 0}, Case{4, 4}, Case{2000, 2000}, Case{2001, 2000}}) {
        const fs::path file = folder.Path() / ("s" + std::to_string(c.afterHeader) + ".wav");
        // The header bytes are 0x11 too, so Load has to go by the file's length here and cannot
        // ask for a RIFF mark.
        std::vector<std::uint8_t> bytes(44 + c.afterHeader, 0x11);
        kv::test::WriteFileBytes(file, bytes);
        EXPECT_EQ(rig.player->Load(file.string(), 0, 0), c.playable) << c.afterHeader;
        EXPECT_EQ(rig.player->Transfer(), 0) << "nothing loaded plays nothing";
    }
    EXPECT_EQ(rig.player->Load((folder.Path() / "missing.wav").string(), 0, 0), 0);
    EXPECT_EQ(rig.player->Transfer(), 0);
}

TEST(ScratchPlayer, StartByteRoundsToWholeBlocksAndOutsideTheFilePlaysFromTheFirstSample) {
    kv::test::TempFolder folder("scratch");
    kv::sound::NullSoundDevice device;
    ScratchRig rig(folder.Path(), &device);
    // 2049 samples in the playable range: halfway is sample 1024, byte 2048.
    const fs::path file = folder.Path() / "a.wav";
    kv::test::WriteWav(file.string(), std::vector<std::int16_t>(2050, 100), 1);
    struct Case {
        std::int32_t start;
        std::int32_t at1000;
    };
    // Position(1000) scales the 2048 steps between the first and last playable sample to 0..1000.
    // Start 2063 counts as byte 2048, sample 1024, and gives 500; 1000 counts as 992, sample 496,
    // and gives 242; 4098 counts as 4096, the last sample, and gives 1000. The other starts lie
    // outside and fall back to 0.
    for (const Case c : {Case{0, 0}, Case{2048, 500}, Case{2063, 500}, Case{1000, 1000 * 496 / 2048}, Case{1 << 30, 0},
                         Case{4098, 1000}, Case{4128, 0}, Case{-64, 0}}) {
        ASSERT_EQ(rig.player->Load(file.string(), c.start, 0), 4100);
        EXPECT_EQ(rig.player->Position(1000), c.at1000) << c.start;
    }
}

TEST(ScratchPlayer, TransfersOneMillisecondApartRenderAgainFromTheTraceAndStayContinuous) {
    kv::test::TempFolder folder("scratch");
    kv::sound::NullSoundDevice device;
    ScratchRig rig(folder.Path(), &device);
    const fs::path file = folder.Path() / "sine.wav";
    kv::test::WriteWav(file.string(), ScratchSine(20, 441, 10000), 1);
    ASSERT_GT(rig.player->Load(file.string(), 0, 0), 0);
    kv::legacy::VoiceMixer* mixer = rig.player->Mixer();
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->IsPlaying(ScratchPlayer::kVoice));
    rig.player->SetParam(ScratchPlayer::kTargetSpeed, 65535);
    // A small step keeps the speed on its ramp, so the reversal below meets a speed that is still
    // changing.
    rig.player->SetParam(ScratchPlayer::kSpeedStep, 400);
    rig.player->Transfer();
    const std::int64_t start1 = rig.player->RenderStart();
    EXPECT_EQ(start1 % 32, 0);
    EXPECT_EQ(rig.player->RenderEnd(), start1 + 8192);
    // Taken now, because the next Transfer writes over part of this range.
    const auto first = RingSamples(*mixer, start1, start1 + 8192);

    // A millisecond later, and the hand reverses.
    device.Advance(44);
    // The device's position and the millisecond clock are separate, so both have to move: 44
    // samples at 44100 Hz are about 1 ms.
    rig.nowMs += 1;
    rig.player->SetParam(ScratchPlayer::kTargetSpeed, -65535);
    rig.player->Transfer();
    const std::int64_t start2 = rig.player->RenderStart();
    ASSERT_GE(start2, start1);
    // The limit lets the second render begin at most 8128 bytes after the first, so the two share
    // at least 64 bytes.
    ASSERT_LT(start2, start1 + 8129) << "the second call renders again what the first rendered";
    EXPECT_EQ(rig.player->RenderEnd(), start2 + 8192);

    // Covers the head left from the first render and then the whole second one, so the step check
    // below also crosses the seam between them.
    const auto both = RingSamples(*mixer, start1, start2 + 8192);
    // Samples before the second start; the second call must leave them as they were.
    const auto kept = static_cast<std::size_t>((start2 - start1) / 2);
    EXPECT_TRUE(std::equal(both.begin(), both.begin() + std::ptrdiff_t(kept), first.begin()));
    // At most one source sample per output sample: a step of the sine.
    const double maxStep = 2 * M_PI * 10000 / 441 + 2;
    int peak = 0;
    // The steepest step of the sine is 2 * pi * 10000 / 441, about 142.5, and the 2 on top allows
    // for rounding. A jump at the seam or a wrong restart position would exceed it.
    for (std::size_t i = 1; i < both.size(); ++i) {
        ASSERT_LE(std::abs(both[i] - both[i - 1]), maxStep) << "jump at output sample " << i;
        peak = std::max(peak, std::abs(int(both[i])));
    }
    // Silence would pass the step check as well, so the peak has to show that there is sound.
    EXPECT_GT(peak, 5000);
    EXPECT_LT(rig.player->Speed(), 65535) << "the speed is on its way to the new target";

    // What the voice plays is the render: the device hears the sine.
    device.Advance(static_cast<int>(start2 / 2) + 2000);
    // The device was moved by start2 / 2 samples, as a sample has 2 bytes, and 2000 more, which
    // takes it into the second render.
    const auto heard = device.TakeCaptured();
    int heardPeak = 0;
    for (const std::int16_t v : heard) heardPeak = std::max(heardPeak, std::abs(int(v)));
    EXPECT_GT(heardPeak, 5000);
}

TEST(ScratchPlayer, RecordsWhatItPlaysAndWritesTheLengthIntoTheHeaderAtTheStop) {
    kv::test::TempFolder folder("scratch");
    kv::sound::NullSoundDevice device;
    const fs::path file = folder.Path() / "sine.wav";
    kv::test::WriteWav(file.string(), ScratchSine(20, 441, 10000), 1);
    struct Case {
        std::int32_t half;
        bool halved;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        // Each case gets its own player, so no parameter or open take carries over; the device is
        // shared.
        ScratchRig rig(folder.Path(), &device);
        ASSERT_GT(rig.player->Load(file.string(), 0, 0), 0);
        const fs::path take = folder.Path() / ("take" + std::to_string(c.half) + ".wav");
        // The file is opened first, and the recording parameter is switched on after it.
        ASSERT_EQ(rig.player->Record(take.string()), 1);
        rig.player->SetParam(ScratchPlayer::kRecording, 1);
        rig.player->SetParam(ScratchPlayer::kRecordHalf, c.half);
        rig.player->SetParam(ScratchPlayer::kTargetSpeed, 65535);
        rig.player->SetParam(ScratchPlayer::kSpeedStep, 65535);
        // 40 turns of 441 samples are 17640 samples or 35280 bytes, which leaves room above the
        // 20000 bytes asked for below.
        for (int i = 0; i < 40; ++i) {
            rig.player->Transfer();
            device.Advance(441);
            rig.player->RunCycle();
        }
        EXPECT_EQ(rig.player->Stop(), 1);
        // Stop also switches the recording parameter off.
        EXPECT_EQ(rig.player->Param(ScratchPlayer::kRecording), 0);
        const auto bytes = kv::test::ReadFileBytes(take);
        ASSERT_GT(bytes.size(), 44u + 20000u);
        const std::uint32_t data = static_cast<std::uint32_t>(bytes.size() - 44);
        // Halving touches only the length written in the header: with 30000 recorded bytes the
        // field would say 15000 while the file keeps them all.
        EXPECT_EQ(DataLengthField(bytes), c.halved ? data / 2 : data);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // The recording is the sine at normal speed: period 441.
        std::vector<std::int16_t> samples(data / 2);
        std::memcpy(samples.data(), bytes.data() + 44, data);
        int peak = 0;
        for (const std::int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 9000);
    }
}

TEST(ScratchPlayer, TheTimingLogKeepsTheSourcePositionOverTimeAndIsWrittenAtTheEnd) {
    kv::test::TempFolder folder("scratch");
    kv::sound::NullSoundDevice device;
    ScratchRig rig(folder.Path(), &device);
    const fs::path file = folder.Path() / "sine.wav";
    kv::test::WriteWav(file.string(), ScratchSine(20, 441, 10000), 1);
    ASSERT_GT(rig.player->Load(file.string(), 0, 0), 0);
    rig.player->SetParam(ScratchPlayer::kTargetSpeed, 65535);
    rig.player->SetParam(ScratchPlayer::kSpeedStep, 65535);
    for (int i = 0; i < 5; ++i) {
        rig.player->Transfer();
        device.Advance(441);
        rig.nowMs += 10;
    }
    const auto flow = rig.player->Flow();
    // Five steps of 1764 bytes in every 8192 rendered.
    ASSERT_EQ(flow.size(), 25u);
    EXPECT_EQ(flow.front().ms, 0);
    EXPECT_EQ(flow.back().ms, 40);
    for (std::size_t i = 0; i < flow.size(); ++i) {
        // Integer division gives the five entries of one transfer the same time: entries 5 to 9
        // are at 10 ms.
        EXPECT_EQ(flow[i].ms, static_cast<std::int32_t>(i / 5 * 10));
        EXPECT_GE(flow[i].sample, 0);
        // The position wraps inside the 8820 playable samples.
        EXPECT_LT(flow[i].sample, 20 * 441);
    }
    // The log reaches the disk at End, so the file is read after it and compared with the entries
    // fetched before.
    rig.player->End();
    const auto log = kv::test::ReadFileBytes(rig.player->FlowFile());
    ASSERT_EQ(log.size(), flow.size() * 8);
    // An entry is 8 bytes, milliseconds and then sample, so the second one starts at offset 8.
    std::int32_t second[2] = {};
    std::memcpy(second, log.data() + 8, 8);
    EXPECT_EQ(second[0], flow[1].ms);
    EXPECT_EQ(second[1], flow[1].sample);
}

TEST(ScratchPlayer, ReadsATimingLogOfPairsUpToItsLimit) {
    kv::test::TempFolder folder("scratch");
    ScratchRig rig(folder.Path(), nullptr);
    rig.player->Init();
    // Little-endian pairs of 32-bit milliseconds and sample index.
    const std::vector<std::uint8_t> golden = {0,    0, 0, 0,  0x10, 0, 0, 0,    20,   0,    0,    0, 0x70,
                                              0x03, 0, 0, 40, 0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7};
    // The 25 bytes are three pairs and one stray byte, which must be ignored. 0x70, 0x03 is 0x0370
    // = 880, and four 0xFF bytes read as -1 because the fields are signed.
    kv::test::WriteFileBytes(folder.Path() / "flow.bin", golden);
    ASSERT_TRUE(rig.player->ReadFlow((folder.Path() / "flow.bin").string()));
    const auto flow = rig.player->Flow();
    ASSERT_EQ(flow.size(), 3u);
    EXPECT_EQ(flow[0].sample, 16);
    EXPECT_EQ(flow[1].ms, 20);
    EXPECT_EQ(flow[1].sample, 880);
    EXPECT_EQ(flow[2].sample, -1);

    // 200000 bytes would be 25000 pairs, more than the reader takes, so the count is set by
    // kFlowReadBytes.
    kv::test::WriteFileBytes(folder.Path() / "big.bin", std::vector<std::uint8_t>(200000, 1));
    ASSERT_TRUE(rig.player->ReadFlow((folder.Path() / "big.bin").string()));
    EXPECT_EQ(rig.player->Flow().size(), ScratchPlayer::kFlowReadBytes / 8);
    EXPECT_FALSE(rig.player->ReadFlow((folder.Path() / "none.bin").string()));
    // A failed read also drops the entries of the read before it.
    EXPECT_TRUE(rig.player->Flow().empty());
}

TEST(ScratchPlayer, WithoutASoundOutputTheStatusSaysSoAndNothingIsRendered) {
    kv::test::TempFolder folder("scratch");
    ScratchRig rig(folder.Path(), nullptr);
    const fs::path file = folder.Path() / "sine.wav";
    kv::test::WriteWav(file.string(), ScratchSine(2, 441, 10000), 1);
    // Loading does not depend on a sound output; the missing device shows in status bit 0x02 and
    // in the transfer that renders nothing.
    EXPECT_GT(rig.player->Load(file.string(), 0, 0), 0);
    EXPECT_EQ(rig.player->Status() & 0x02, 0x02);
    // A speed is set so that the missing output, and not a standstill, is what keeps the render
    // end at 0.
    rig.player->SetParam(ScratchPlayer::kTargetSpeed, 65535);
    EXPECT_EQ(rig.player->Transfer(), 0);
    EXPECT_EQ(rig.player->RenderEnd(), 0);
}

TEST(ScratchPlayer, TemporaryFilesLiveInAPrivateFolderUntilTheEnd) {
    kv::test::TempFolder folder("scratch");
    ScratchRig rig(folder.Path(), nullptr);
    EXPECT_EQ(rig.player->Init() & 0x01, 0);
    EXPECT_EQ(rig.player->Init(), 1) << "a second initialisation does nothing";
    const fs::path jc = rig.player->TempPath(0);
    const fs::path jd = rig.player->TempPath(1);
    EXPECT_EQ(jc.filename(), "zrk32jc.tmp");
    EXPECT_EQ(jd.filename(), "zrk32jd.tmp");
    // One folder lies between the cache folder and the files; it is the one that has to be
    // private.
    EXPECT_EQ(jc.parent_path().parent_path(), folder.Path() / "cache");
    // Masked to the permission bits, this must be exactly read, write and search for the owner,
    // with nothing for group or others.
    EXPECT_EQ(fs::status(jc.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(jc));
    EXPECT_TRUE(fs::exists(jd));
    // Only indexes 0 and 1 name a file; 2 answers an empty path.
    EXPECT_TRUE(rig.player->TempPath(2).empty());
    rig.player->End();
    EXPECT_FALSE(fs::exists(jc));
    EXPECT_FALSE(fs::exists(jd));
    // The private folder goes with its files, so a run leaves no empty folders in the cache.
    EXPECT_FALSE(fs::exists(jc.parent_path()));
}

}  // namespace
