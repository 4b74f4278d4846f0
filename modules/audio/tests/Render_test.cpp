// Offline rendering through the export path: timing, mixer laws, strokes,
// pads, packed samples and the master chain.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "legacy/codec/ZrkCodec.h"
#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotBuilder.h"
#include "modules/audio/Sound.h"
#include "modules/audio/tests/EngineFixture.h"
#include "testing/BlockSizes.h"

namespace kv::audio::test {
namespace {

using RenderTest = EngineTest;

constexpr std::int16_t kClick = 20000;

struct ClickCase {
    double tempo;  // beats per second
    double beat;
};

TEST_F(RenderTest, ClickLandsOnTheExactFrameOfItsBeat) {
    const ClickCase cases[] = {{7.0 / 3.0, 0.0}, {7.0 / 3.0, 1.0}, {7.0 / 3.0, 4.0}, {7.0 / 3.0, 7.5},
                               {2.0, 1.0},       {2.0, 4.0},       {1.5, 3.0},       {3.0, 6.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tempo " << c.tempo << " beat " << c.beat);
        SetUp();
        const std::string click = MakeWav("click.wav", {kClick, 9000, 3000});
        IArrangeObj* track = AddTrack();
        IPropertyObj* sound = Sound(click);
        AddClip(track, KvId::AudioClip, c.beat, 1.0, 0.0, sound);
        // A silent clip further on fixes the song's length.
        AddClip(track, KvId::AudioClip, 9.0, 1.0);
        player_->SetTempo(c.tempo);
        const WavData out = ExportSong();
        ASSERT_EQ(out.channels, 2);
        const auto frame = static_cast<std::size_t>(std::llround(c.beat * 44100.0 / c.tempo));
        ASSERT_EQ(out.Frames(), static_cast<std::size_t>(std::llround(10.0 * 44100.0 / c.tempo)));
        EXPECT_EQ(out.L(frame), kClick);
        EXPECT_EQ(out.R(frame), kClick);
        if (frame > 0) {
            EXPECT_EQ(out.L(frame - 1), 0);
        }
        std::size_t nonZero = 0;
        for (auto s : out.samples) nonZero += s != 0;
        EXPECT_GE(nonZero, 2u);
        TearDown();
    }
    SetUp();
}

struct MixCase {
    double volume, pan, clipVolume;
    std::int16_t left, right;
};

TEST_F(RenderTest, VolumeAndPanoramaFollowTheBalanceLaw) {
    const MixCase cases[] = {
        {1.0, 0.0, 1.0, 16000, 16000}, {0.5, 0.0, 1.0, 8000, 8000},  {1.0, -1.0, 1.0, 16000, 0},
        {1.0, 1.0, 1.0, 0, 16000},     {1.0, 0.5, 1.0, 8000, 16000}, {1.0, -0.25, 1.0, 16000, 12000},
        {0.5, 0.5, 0.5, 2000, 4000},   {0.0, 0.0, 1.0, 0, 0},        {1.0, 3.0, 1.0, 0, 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan << " clip " << c.clipVolume);
        SetUp();
        const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(400, 16000));
        IArrangeObj* track = AddTrack();
        Set(track, KvId::TrackVolume, c.volume);
        Set(track, KvId::TrackPanorama, c.pan);
        IArrangeObj* clip = AddClip(track, KvId::AudioClip, 0.0, 1.0, 0.0, Sound(dc));
        Set(clip, KvId::ClipVolume, c.clipVolume);
        const WavData out = ExportSong();
        ASSERT_GT(out.Frames(), 100u);
        EXPECT_EQ(out.L(100), c.left);
        EXPECT_EQ(out.R(100), c.right);
        TearDown();
    }
    SetUp();
}

TEST_F(RenderTest, MutedTrackIsSilentAndOthersPlayOn) {
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(400, 1000));
    IArrangeObj* a = AddTrack();
    IArrangeObj* b = AddTrack();
    AddClip(a, KvId::AudioClip, 0.0, 1.0, 0.0, Sound(dc));
    AddClip(b, KvId::AudioClip, 0.0, 1.0, 0.0, Sound(dc));
    Set(b, KvId::TrackPanorama, 1.0);
    SetInt(a, KvId::TrackMute, 1);
    const WavData out = ExportSong();
    EXPECT_EQ(out.L(10), 0);
    EXPECT_EQ(out.R(10), 1000);
}

// Below the master limiter's ceiling (half a decibel under full scale) the
// mix is the bit-exact sum of the clips.
TEST_F(RenderTest, EffectsOffGiveTheBitExactSumOfTheClips) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> dist(-10000, 10000);
    std::vector<std::vector<std::int16_t>> sounds(3);
    for (auto& s : sounds) {
        s.resize(2 * 30000);
        for (auto& v : s) v = static_cast<std::int16_t>(dist(rng));
    }
    const double positions[] = {0.0, 0.5, 1.25};
    for (int i = 0; i < 3; ++i) {
        IArrangeObj* track = AddTrack();
        const std::string path = MakeWav("s" + std::to_string(i) + ".wav", sounds[static_cast<std::size_t>(i)], 2);
        AddClip(track, KvId::AudioClip, positions[i], 1.5, 0.0, Sound(path));
        // Sends set but their effects off: no trace in the mix.
        Set(track, KvId::TrackReverb, 0.8);
        Set(track, KvId::TrackEcho, 0.5);
    }
    const WavData out = ExportSong();
    ASSERT_EQ(out.Frames(), static_cast<std::size_t>(2.75 * 18900));
    std::vector<int> expected(out.samples.size(), 0);
    for (int i = 0; i < 3; ++i) {
        const auto start = static_cast<std::size_t>(positions[i] * 18900);
        const auto frames = static_cast<std::size_t>(1.5 * 18900);
        for (std::size_t f = 0; f < frames && f < 30000; ++f)
            for (int ch = 0; ch < 2; ++ch)
                expected[(start + f) * 2 + static_cast<std::size_t>(ch)] +=
                    sounds[static_cast<std::size_t>(i)][f * 2 + ch];
    }
    std::size_t mismatches = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) mismatches += out.samples[k] != expected[k];
    EXPECT_EQ(mismatches, 0u);
}

// Clips that sum past full scale are limited, never cut off or wrapped: no
// sample reaches full scale, and the loud part keeps its shape (the signs of
// the sum).
TEST_F(RenderTest, ASumPastFullScaleIsLimitedNotClipped) {
    std::vector<std::int16_t> loud(2 * 30000);
    for (std::size_t f = 0; f < loud.size() / 2; ++f)
        loud[2 * f] = loud[2 * f + 1] = static_cast<std::int16_t>(f % 200 < 100 ? 30000 : -30000);
    for (int i = 0; i < 2; ++i) {
        IArrangeObj* track = AddTrack();
        AddClip(track, KvId::AudioClip, 0.0, 1.5, 0.0, Sound(MakeWav("l" + std::to_string(i) + ".wav", loud, 2)));
    }
    const WavData out = ExportSong();
    int peak = 0;
    std::size_t wrongSign = 0;
    for (std::size_t k = 0; k < out.samples.size() && k < 2 * 28000; ++k) {
        peak = std::max(peak, std::abs(int(out.samples[k])));
        wrongSign += (out.samples[k] > 0) != (loud[k] > 0);
    }
    EXPECT_LT(peak, 31500) << "a sample reached full scale";
    EXPECT_GT(peak, 30000) << "the limiter took more than it had to";
    EXPECT_EQ(wrongSign, 0u) << "the sum wrapped";
}

TEST_F(RenderTest, MasterEffectsChangeTheMixAndStayFinite) {
    std::vector<std::int16_t> burst(2000);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::int16_t>(i % 50 < 25 ? 12000 : -12000);
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 0.0, 0.1, 0.0, Sound(MakeWav("b.wav", burst)));
    AddClip(track, KvId::AudioClip, 7.9, 0.1);
    Set(track, KvId::TrackReverb, 1.0);
    Set(track, KvId::TrackEcho, 1.0);
    Set(track, KvId::TrackChorus, 1.0);
    const WavData dry = ExportSong();
    for (const KVGUID& sw : {KvId::MasterReverbSwitch, KvId::MasterEchoSwitch, KvId::MasterChorusSwitch,
                             KvId::MasterCompressorUse, KvId::StereoWideUse})
        module_->SetParam(sw, UniInt(1));
    module_->SetParam(KvId::MasterVolume, UniDouble(0.9));
    const WavData wet = ExportSong();
    ASSERT_EQ(dry.Frames(), wet.Frames());
    // After the burst the dry mix is silent; the echo and reverb tails are not.
    double tail = 0.0, dryTail = 0.0;
    for (std::size_t f = 20000; f < wet.Frames(); ++f) {
        tail += std::abs(wet.L(f)) + std::abs(wet.R(f));
        dryTail += std::abs(dry.L(f)) + std::abs(dry.R(f));
    }
    EXPECT_EQ(dryTail, 0.0);
    EXPECT_GT(tail, 1000.0);
}

TEST_F(RenderTest, EqualiserOfTheMixerBlockAppliesWhenSwitchedOn) {
    float* block = nullptr;
    module_->SetParam(KvId::MasterMixerControl, UniPointer(&block));
    ASSERT_NE(block, nullptr);
    // Band 3 as a plain half gain: a1 a2 b0 b1 b2 = 0 0 0.5 0 0, on both sides.
    const int base = 2 + 19 * 3;
    block[base + 2] = 0.5f;
    block[base + 9 + 2] = 0.5f;
    block[base + 18] = -6.0f;
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 0.0, 1.0, 0.0, Sound(MakeWav("dc.wav", std::vector<std::int16_t>(400, 16000))));
    EXPECT_EQ(ExportSong().L(50), 16000);  // switch off
    std::int32_t on = 1;
    std::memcpy(&block[196], &on, sizeof on);
    EXPECT_EQ(ExportSong().L(50), 8000);
    // Three bands: a pair and a single one, each halving.
    for (int b : {5, 8}) {
        block[2 + 19 * b + 2] = 0.5f;
        block[2 + 19 * b + 9 + 2] = 0.5f;
        block[2 + 19 * b + 18] = -6.0f;
    }
    const WavData three = ExportSong();
    EXPECT_EQ(three.L(50), 2000);
    EXPECT_EQ(three.R(50), 2000);
    EXPECT_EQ(three.L(0), 2000);
    for (int b : {3, 5, 8}) block[2 + 19 * b + 18] = 0.0f;  // flat bands are skipped
    EXPECT_EQ(ExportSong().L(50), 16000);
}

TEST_F(RenderTest, AudioClipPlaysFromItsOffsetForItsLength) {
    std::vector<std::int16_t> ramp(3 * 18900);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i / 10);
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 1.0, 1.0, 0.5, Sound(MakeWav("ramp.wav", ramp)));
    AddClip(track, KvId::AudioClip, 3.0, 1.0);
    const WavData out = ExportSong();
    EXPECT_EQ(out.L(18900 - 1), 0);
    EXPECT_EQ(out.L(18900), ramp[9450]);
    EXPECT_EQ(out.L(2 * 18900 - 1), ramp[9450 + 18899]);
    EXPECT_EQ(out.L(2 * 18900), 0);
}

TEST_F(RenderTest, StrokesPlayTheClipSoundPitchedAndAccented) {
    std::vector<std::int16_t> ramp(8000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 4);
    IArrangeObj* track = AddTrack(KvId::BassTrack);
    IArrangeObj* clip = AddClip(track, KvId::BassClip, 4.0, 4.0, 0.0, Sound(MakeWav("r.wav", ramp)));
    IArrangeObj* plain = AddStroke(clip, KvId::BassStroke, 0.0, 0.25);
    Set(plain, KvId::StrokePitch, 1.0);
    IArrangeObj* high = AddStroke(clip, KvId::BassStroke, 1.0, 0.25);
    Set(high, KvId::StrokePitch, 2.0);
    Set(high, KvId::StrokeAccent, 1.5);
    IArrangeObj* slide = AddStroke(clip, KvId::BassStroke, 2.0, 0.5);
    Set(slide, KvId::StrokeSlide, 1.0);
    const WavData song = ExportSong();
    ASSERT_EQ(song.Frames(), 8u * 18900u);
    const std::size_t bar = 4 * 18900;
    EXPECT_EQ(song.L(bar + 100), ramp[100]);
    EXPECT_EQ(song.L(bar + 18900 + 100), static_cast<std::int16_t>(ramp[200] * 1.5));
    // The stroke ends after its quarter beat.
    EXPECT_EQ(song.L(bar + 18900 / 4 + 10), 0);
    // A slide up runs ahead of the plain sound by its end.
    EXPECT_GT(song.L(bar + 2 * 18900 + 3000), ramp[3000]);
    // The clip alone, from its start, without the mixer.
    Set(track, KvId::TrackVolume, 0.1);
    const WavData one = ExportClip(track, clip);
    ASSERT_EQ(one.Frames(), 4u * 18900u);
    EXPECT_EQ(one.L(100), ramp[100]);
    EXPECT_EQ(one.L(18900 + 100), static_cast<std::int16_t>(ramp[200] * 1.5));
}

TEST_F(RenderTest, DrumStrokesPlayTheirPadWithItsSettings) {
    std::vector<std::int16_t> hit = {10000, 8000, 6000, 4000, 2000};
    IPropertyObj* padSound = Sound(MakeWav("hit.wav", hit), KvId::Pad);
    IArrangeObj* pad = module_->CreateArrangeObj(KvId::Pad);
    pad->SetPropertyObj(KvId::WaveSlot, padSound);
    Set(pad, KvId::PadNumber, 3.0);
    Set(padSound, KvId::PadVolume, 0.5);
    Set(padSound, KvId::PadPanorama, -1.0);
    IArrangeObj* track = AddTrack(KvId::DrumTrack);
    IArrangeObj* clip = AddClip(track, KvId::DrumClip, 0.0, 4.0);
    for (double pos : {0.0, 1.0}) {
        IArrangeObj* stroke = AddStroke(clip, KvId::DrumStroke, pos, 0.25);
        stroke->InsertArrangeObj(pad, 0.0, 0.0, 0.0);
    }
    // A holder clip far out is neither played nor counted.
    IArrangeObj* holder = AddClip(track, KvId::DrumClip, 4010.0, 4.0);
    AddStroke(holder, KvId::DrumStroke, 0.0, 0.25)->InsertArrangeObj(pad, 0.0, 0.0, 0.0);
    WavData out = ExportSong();
    ASSERT_EQ(out.Frames(), 4u * 18900u);
    EXPECT_EQ(out.L(0), 5000);
    EXPECT_EQ(out.R(0), 0);
    EXPECT_EQ(out.L(18900 + 1), 4000);
    SetInt(pad, KvId::PadReverse, 1);
    Set(padSound, KvId::PadPitch, 2.0);
    out = ExportSong();
    EXPECT_EQ(out.L(0), 1000);  // backwards: the last sample first
    EXPECT_EQ(out.L(1), 3000);  // twice as fast: every second sample
    EXPECT_EQ(out.L(3), 0);
}

TEST_F(RenderTest, PackedSampleLoadsWhenLoadIsWritten) {
    std::vector<std::int16_t> left(5000), right(5000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.01));
        right[i] = static_cast<std::int16_t>(-left[i]);
    }
    const auto l = kv::legacy::ZrkEncode(left, "left", 44100);
    const auto r = kv::legacy::ZrkEncode(right, "right", 44100);
    const std::string block = TempPath("block.bin");
    {
        std::ofstream out(block, std::ios::binary);
        out.write("padding!", 8);
        out.write(reinterpret_cast<const char*>(l.data()), static_cast<std::streamsize>(l.size()));
        out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
    std::vector<std::int16_t> decodedL, decodedR;
    ASSERT_EQ(kv::legacy::ZrkDecode(l, decodedL), kv::legacy::ZrkStatus::Ok);
    ASSERT_EQ(kv::legacy::ZrkDecode(r, decodedR), kv::legacy::ZrkStatus::Ok);
    IPropertyObj* sound = Sound("Loop 1", KvId::Wave);
    sound->SetParam(KvId::ZRKLeftOffset, UniInt(8));
    sound->SetParam(KvId::ZRKRightOffset, UniInt(8 + static_cast<int>(l.size())));
    sound->SetParam(KvId::ZrkLeftLength, UniInt(static_cast<int>(l.size())));
    sound->SetParam(KvId::ZrkRightLength, UniInt(static_cast<int>(r.size())));
    // The stored length is far larger than the sample (bytes of a bar): only a bound.
    sound->SetParam(KvId::ZRKByteLength, UniDouble(302400.0));
    sound->SetParam(KvId::ZRKFileName, UniText(""));
    sound->SetParam(KvId::RelativePath, UniText((folder_.Path().string() + "/").c_str()));
    sound->SetParam(KvId::VimbaPath, UniText("block.bin"));
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, 0.0, 1.0, 0.0, sound);
    EXPECT_EQ(ExportSong().L(100), 0);  // not loaded yet
    sound->SetParam(KvId::LoadZRK, UniDouble(1.0));
    const WavData out = ExportSong();
    for (std::size_t f : {0u, 100u, 4000u}) {
        EXPECT_EQ(out.L(f), decodedL[f]);
        EXPECT_EQ(out.R(f), decodedR[f]);
    }
    EXPECT_EQ(out.L(decodedL.size() + 10), 0);

    // A mix file may carry LoadZRK before the other fields: realising the
    // object after its parameters loads it with all of them.
    IPropertyObj* late = Sound("Loop 2", KvId::Wave);
    late->SetParam(KvId::LoadZRK, UniDouble(1.0));
    late->SetParam(KvId::ZRKLeftOffset, UniInt(8 + static_cast<int>(l.size())));
    late->SetParam(KvId::ZrkLeftLength, UniInt(static_cast<int>(r.size())));
    late->SetParam(KvId::ZRKFileName, UniText(block.c_str()));
    late->SetParamByIndex(0, UniInt(0));
    late->RealizeParam();
    IArrangeObj* other = AddTrack();
    SetInt(track, KvId::TrackMute, 1);
    AddClip(other, KvId::AudioClip, 0.0, 1.0, 0.0, late);
    const WavData second = ExportSong();
    EXPECT_EQ(second.L(100), decodedR[100]);
    EXPECT_EQ(second.R(100), decodedR[100]);
}

TEST_F(RenderTest, OutOfRangeTemposAndLoopsAreIgnored) {
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(100, 1000));
    AddClip(AddTrack(), KvId::AudioClip, 0.0, 2.0, 0.0, Sound(dc));
    for (double tempo : {0.0, -1.0, 1e-9, 1e9, std::nan(""), static_cast<double>(INFINITY)}) player_->SetTempo(tempo);
    EXPECT_EQ(ExportSong().Frames(), 2u * 18900u);  // still at 140 BPM
    // A loop that is empty or shorter than a frame plays on instead of hanging.
    UseManualDevice();
    player_->SetLoop(1.0, 1.0 + 1e-9);
    player_->UseLoop(1);
    player_->Play(1);
    EXPECT_EQ(Advance(2048).size(), 4096u);
    player_->Play(0);
}

// A single clip's length comes from a mix file: past the holder beat nothing
// sounds, so the export ends there instead of running on for hours; a length
// that is no number renders nothing.
TEST_F(RenderTest, SingleClipExportLengthIsBounded) {
    player_->SetTempo(100.0);  // 441 frames a beat keeps the files small
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(100, 1000));
    const struct {
        double length;
        std::size_t frames;
    } cases[] = {{2.0, 2 * 441}, {5000.0, 4000 * 441}, {std::nan(""), 0}, {-3.0, 0}};
    for (const auto& c : cases) {
        IArrangeObj* track = AddTrack();
        IArrangeObj* clip = AddClip(track, KvId::AudioClip, 4010.0, c.length, 0.0, Sound(dc));
        EXPECT_EQ(ExportClip(track, clip).Frames(), c.frames) << c.length;
        EXPECT_TRUE(module_->Player().LastExportOk());
    }
}

// Placements come from mix files: one whose numbers are not numbers sounds
// nothing and leaves the rest of its track alone.
TEST_F(RenderTest, PlacementsThatAreNoNumberAreSkipped) {
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(100, 1000));
    const double nan = std::nan("");
    IArrangeObj* track = AddTrack();
    AddClip(track, KvId::AudioClip, nan, 1.0, 0.0, Sound(dc));
    AddClip(track, KvId::AudioClip, 0.5, nan, 0.0, Sound(dc));
    AddClip(track, KvId::AudioClip, 1.0, 1.0, 0.0, Sound(dc));
    IArrangeObj* hyper = AddTrack(KvId::HyperTrack);
    IArrangeObj* clip = AddClip(hyper, KvId::HyperClip, 0.0, 2.0, 0.0, Sound(dc));
    AddStroke(clip, KvId::HyperStroke, nan, 1.0);
    AddStroke(clip, KvId::HyperStroke, 0.25, nan);
    AddStroke(clip, KvId::HyperStroke, 1.5, 0.25);
    const WavData out = ExportSong();
    ASSERT_EQ(out.Frames(), 2u * 18900u);
    EXPECT_EQ(out.L(18900 - 1), 0);
    EXPECT_EQ(out.L(18900), 1000);  // the good audio clip, alone
    EXPECT_EQ(out.L(18900 + 99), 1000);
    EXPECT_EQ(out.L(18900 + 100), 0);
    EXPECT_EQ(out.L(28350), 1000);  // the good stroke at 1.5 beats
}

TEST_F(RenderTest, ExportWithoutFileOrToAnUnwritableFolderFailsCleanly) {
    AddClip(AddTrack(), KvId::AudioClip, 0.0, 1.0);
    player_->Export(nullptr, nullptr);
    EXPECT_FALSE(module_->Player().LastExportOk());
    player_->SetParam(KvId::AudioPlayerExportFile, UniText("/nonexistent-folder/x.wav"));
    player_->Export(nullptr, nullptr);
    EXPECT_FALSE(module_->Player().LastExportOk());
}

// The file is written while later blocks render: a write that fails part
// of the way (the file size limit here, a full disk for a user) fails the
// export and leaves no file behind, as one at the start does.
TEST_F(RenderTest, AWriteFailingPartOfTheWayFailsTheExport) {
    const std::string dc = MakeWav("dc.wav", std::vector<std::int16_t>(100, 1000));
    IArrangeObj* track = AddTrack();
    for (int beat = 0; beat < 24; beat += 2) AddClip(track, KvId::AudioClip, beat, 1.0, 0.0, Sound(dc));
    const std::string path = TempPath("long.wav");
    player_->SetParam(KvId::AudioPlayerExportFile, UniText(path.c_str()));
    // 24 beats of 18900 frames: about 1.8 MB, written in several pieces.
    const struct {
        rlim_t limit;
        bool ok;
    } cases[] = {{RLIM_INFINITY, true}, {700 * 1024, false}, {10 * 1024, false}};
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);  // write returns EFBIG instead
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        rlimit limit = saved;
        limit.rlim_cur = std::min(c.limit, saved.rlim_max);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        player_->Export(nullptr, nullptr);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(module_->Player().LastExportOk(), c.ok) << c.limit;
        EXPECT_EQ(std::filesystem::exists(path), c.ok) << c.limit;
        if (c.ok) {
            EXPECT_EQ(ReadWav(path).Frames(), 23u * 18900u);
        }
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            files += e.path().filename().string().rfind("long.wav", 0) == 0 ? 1 : 0;
        EXPECT_EQ(files, c.ok ? 1u : 0u) << "a half-written file was left: " << c.limit;
    }
    std::signal(SIGXFSZ, savedSignal);
}

// The song as a whole goes through every stage at once (clips, strokes with
// pitch and slide, the sends, the master chain, a loop that wraps inside a
// block); rendered in blocks of any size it must give the same samples.
TEST_F(RenderTest, OutputIsTheSameWhateverTheBlockSize) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> dist(-9000, 9000);
    std::vector<std::int16_t> noise(2 * 12000);
    for (auto& v : noise) v = static_cast<std::int16_t>(dist(rng));
    std::vector<std::int16_t> ramp(6000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 4);
    IArrangeObj* audio = AddTrack();
    AddClip(audio, KvId::AudioClip, 0.25, 1.5, 0.0, Sound(MakeWav("n.wav", noise, 2)));
    Set(audio, KvId::TrackReverb, 0.7);
    Set(audio, KvId::TrackEcho, 0.6);
    Set(audio, KvId::TrackChorus, 0.5);
    IArrangeObj* bass = AddTrack(KvId::BassTrack);
    IArrangeObj* clip = AddClip(bass, KvId::BassClip, 0.0, 4.0, 0.0, Sound(MakeWav("r.wav", ramp)));
    Set(AddStroke(clip, KvId::BassStroke, 0.0, 0.25), KvId::StrokePitch, 1.5);
    Set(AddStroke(clip, KvId::BassStroke, 1.0, 0.5), KvId::StrokeSlide, 1.0);
    Set(bass, KvId::TrackEcho, 0.4);
    for (const KVGUID& sw : {KvId::MasterReverbSwitch, KvId::MasterEchoSwitch, KvId::MasterChorusSwitch,
                             KvId::MasterCompressorUse, KvId::StereoWideUse})
        module_->SetParam(sw, UniInt(1));

    Snapshot snap;
    SnapshotBuilder builder(snap);
    builder.AddSong(module_->Model());
    builder.SetMaster(module_->Params());
    builder.Finish();
    constexpr int kFrames = 4 * 18900;
    auto render = [&](auto&& nextBlock) {
        Renderer r;
        r.SetTempo(2.0);
        r.SetSong(&snap);
        r.SetPlaying(true);
        r.SetLoop(true, 0.1, 2.9);
        r.Seek(0.0);
        std::vector<float> out(2 * kFrames);
        kv::test::RenderInBlocks(kFrames, nextBlock, [&](int done, int n) { r.Render(out.data() + 2 * done, n); });
        return out;
    };
    // What the export writes: 16 bits a sample.
    auto Pcm = [](float x) {
        std::int16_t v;
        FloatToPcm16(&x, &v, 1);
        return v;
    };
    const auto reference = render([] { return kv::test::kReferenceBlock; });
    for (const auto& c : kv::test::BlockSizeSweep(5)) {
        const auto out = render(c.next);
        const std::size_t first =
            kv::test::FirstDifference(out, reference, [&](float a, float b) { return Pcm(a) == Pcm(b); });
        EXPECT_EQ(first, out.size()) << "block size " << c.name << ": first differing sample " << first;
    }
}

}  // namespace
}  // namespace kv::audio::test
