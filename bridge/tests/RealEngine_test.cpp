// The bridge over the real engine module: what the bridge relies on of it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "common/WavFile.h"
#include "legacy/codec/ZrkCodec.h"
#include "platform/media/MediaProbe.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

class RealEngine : public ::testing::Test {
protected:
    Library sg{KV_SOUNDGATE_LIB};
    void SetUp() override {
        if (!FirstBridgeCase()) GTEST_SKIP() << "one bridge per process: run each case on its own, as ctest does";
        running_ = true;
        ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                               140.0 / 60.0, 48, 1, 1, 1),
                  0);
    }
    void TearDown() override {
        if (running_) {
            EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
        }
    }
    bool running_ = false;
};

TEST_F(RealEngine, TrackValuesAndMasterParametersAreKept) {
    ASSERT_EQ(sg.Call<int>("SetTrackPan", 3, 0.75), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackPan", 3), 0.5);
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 47, 0.25), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackVol", 47), 0.25);
    ASSERT_EQ(sg.Call<int>("MEchoSetTime", 0.4), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("MEchoGetTime"), 0.4);
    ASSERT_EQ(sg.Call<int>("MChorusSetDrive", 0.3), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("MChorusGetVolume"), 0.3);
    ASSERT_EQ(sg.Call<int>("MReverbUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("MReverbUsage"), 1);
}

TEST_F(RealEngine, EqualiserAndLevelGoThroughTheMixerBlock) {
    EXPECT_EQ(sg.Call<int>("MEQUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("MEQSetFader", 5, 0.75), 0);
    double left = -1.0, right = -1.0;
    ASSERT_EQ(sg.Call<int>("GetMasterVolume", &left, &right), 0);
    EXPECT_GE(left, 0.0);
    EXPECT_LE(left, 100.0);
}

TEST_F(RealEngine, ClipsCanBeMadeAndUndone) {
    ASSERT_EQ(
        sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "Loop", "/nonexistent/loop.wav", 1, -1, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    EXPECT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

}  // namespace

namespace {

using kv::MappedWav;
using kv::WavLimits;
using kv::WavStatus;
using kv::WavWriter;

// A mono click: one full-scale sample (sign chosen by the caller), then silence.
std::string WriteClick(const std::string& path, std::int16_t value) {
    WavWriter w(path, 1, 44100);
    std::vector<std::int16_t> samples(64, 0);
    samples[0] = value;
    if (!w.Open() || !w.Write(samples) || !w.Close()) throw std::runtime_error("cannot write " + path);
    return path;
}

// The frames of the export whose left sample is not silent.
std::vector<std::uint64_t> LoudFrames(const std::string& path) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    if (wav.Open(path, limits) != WavStatus::Ok) throw std::runtime_error(wav.Error());
    std::vector<std::uint64_t> frames;
    const unsigned channels = wav.Format().channels;
    for (std::uint64_t f = 0; f < wav.Frames(); ++f)
        if (wav.Samples()[f * channels] != 0) frames.push_back(f);
    return frames;
}

}  // namespace

// Click pads, a groove of two pads and a hyper line; the groove's bar goes to
// the file. Answers the step frames at which the groove has hits.
class GrooveEndToEnd : public RealEngine {
protected:
    kv::test::TempFolder tmp_{"kv-groove-e2e"};
    const std::string dir = tmp_.Path().string();
    std::vector<std::uint64_t> ProgramAndExport(const std::string& target) {
        const std::string kick = WriteClick(dir + "/kick.wav", 16000);
        const std::string snare = WriteClick(dir + "/snare.wav", -12000);
        const std::string lead = WriteClick(dir + "/lead.wav", 8000);
        EXPECT_EQ(sg.Call<int>("GrooveSetPadSound", 0, "kick", kick.c_str(), 1, 1, 0, 0, 0, 0, -1), 0);
        EXPECT_EQ(sg.Call<int>("GrooveSetPadSound", 1, "snare", snare.c_str(), 1, 1, 0, 0, 0, 0, -1), 0);
        EXPECT_EQ(sg.Call<int>("GrooveSetPadSound", 16, "x", kick.c_str(), 1, 1, 0, 0, 0, 0, -1), -1);
        for (int step : {0, 4, 8, 12}) EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 0, step, 1), 0);
        for (int step : {2, 10, 15}) EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 1, step, 1), 0);
        EXPECT_EQ(sg.Call<int>("HyperSetSound", "lead", lead.c_str(), 1, 0, 0, 0, 0, -1), 0);
        EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
        EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 7, 6, 1), 0);
        EXPECT_EQ(sg.Call<int>("GrooveExportClip", target.c_str()), 0);
        constexpr std::uint64_t kStepFrames = 4725;  // a sixteenth at the native tempo, 44.1 kHz
        std::vector<std::uint64_t> frames;
        for (int step : {0, 2, 4, 8, 10, 12, 15}) frames.push_back(static_cast<std::uint64_t>(step) * kStepFrames);
        return frames;
    }
};

TEST_F(GrooveEndToEnd, ExportPutsEachHitOnItsExactStepFrame) {
    const std::string first = dir + "/groove1.wav";
    const std::vector<std::uint64_t> expected = ProgramAndExport(first);
    EXPECT_EQ(LoudFrames(first), expected);
}

// A mix keeps what the groove sounds like: after save, ClearAll and load the
// clip, its strokes and its pads hand the engine the values they had, so the
// export is the same file.
TEST_F(GrooveEndToEnd, ExportIsByteIdenticalAfterSaveClearAndLoad) {
    const std::string first = dir + "/groove1.wav";
    const std::vector<std::uint64_t> expected = ProgramAndExport(first);
    const std::string mix = dir + "/song.mix";
    ASSERT_EQ(sg.Call<int>("SaveMix", mix.c_str(), 0), 0);
    ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    ASSERT_EQ(sg.Call<int>("LoadMix", mix.c_str()), 0);
    std::vector<std::int32_t> words(16 * 16, -1);
    ASSERT_EQ(sg.Call<int>("GrooveGetMatrixState", words.data(), 16, 16), 0);
    EXPECT_EQ(words[0 * 16 + 4], 1);
    EXPECT_EQ(words[1 * 16 + 15], 1);

    const std::string second = dir + "/groove2.wav";
    ASSERT_EQ(sg.Call<int>("GrooveExportClip", second.c_str()), 0);
    EXPECT_EQ(LoudFrames(second), expected);
    const std::vector<unsigned char> a = kv::test::ReadFileBytes(first), b = kv::test::ReadFileBytes(second);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
}

namespace {

// The user-interface thread edits grids, clips and the chord pattern while
// the engine's audio thread plays the song and the chord generator's feeder
// plays its preview. Under ThreadSanitizer (scripts/tsan) a race between
// them fails the test; here it shows the edits land while both play.
class EditWhilePlaying : public GrooveEndToEnd {};

TEST_F(EditWhilePlaying, GridClipAndChordEditsRaceWithNothing) {
    const std::string kick = WriteClick(dir + "/kick.wav", 16000);
    const std::string lead = WriteClick(dir + "/lead.wav", 8000);
    ASSERT_EQ(sg.Call<int>("GrooveSetPadSound", 0, "kick", kick.c_str(), 1, 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("GrooveSetPadSound", 1, "lead", lead.c_str(), 1, 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("HyperSetSound", "lead", lead.c_str(), 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("AudioMainLoop", 1, 0.0, 0.0), 0);
    ASSERT_EQ(sg.Call<int>("MainPlay", 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", lead.c_str(), 1, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 0, 4), 0);
    ASSERT_EQ(sg.Call<int>("ChordLoop", 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordPlay", 1), 0);

    double position = 0.0;
    double furthest = 0.0;
    for (int i = 0; i < 120; ++i) {
        const int on = (i / 16) % 2 == 0 ? 1 : 0;
        EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", i % 2, i % 16, on), 0) << i;
        EXPECT_EQ(sg.Call<int>("HyperKeyToggle", i % 25, (i * 3) % 16, on), 0) << i;
        if (i % 5 == 0) {
            EXPECT_EQ(sg.Call<int>("ArrangerCreateNewClip", i % 4, static_cast<float>(4 * (i % 8)), 4.0, "lead",
                                   lead.c_str(), 1, -1, 0, 0, 0, 0, -1),
                      0)
                << i;
        }
        if (i % 7 == 0) {
            EXPECT_EQ(sg.Call<int>("MainUndo"), 0) << i;
        }
        if (i % 11 == 0) {
            EXPECT_EQ(sg.Call<int>("MainRedo"), 0) << i;
        }
        if (i % 13 == 0) {
            EXPECT_EQ(sg.Call<int>("MainPlay", 1), 0) << i;  // undo stops the song
        }
        EXPECT_EQ(sg.Call<int>("ChordCreateStroke", i % 25, i % 64, 2), 0) << i;
        if (i % 20 == 19) {
            EXPECT_EQ(sg.Call<int>("ChordCreateNewClip"), 0);
            EXPECT_EQ(sg.Call<int>("ChordSetSound", lead.c_str(), 1, 0, 0, 0, 0, 1), 0);
            EXPECT_EQ(sg.Call<int>("ChordSetEffect", 1 + i % 4), 0);
        }
        ASSERT_EQ(sg.Call<int>("GetPlayPos", &position), 0);
        furthest = std::max(furthest, position);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(sg.Call<int>("ChordPlay", 0), 0);
    EXPECT_EQ(sg.Call<int>("MainPlay", 0), 0);
    // Both played while the edits went on.
    EXPECT_GT(furthest, 0.0);
    EXPECT_GT(sg.Call<double>("GetChordPlayPos"), 0.0);
    // The grids stayed whole: every word is one a grid can hold.
    std::vector<std::int32_t> words(25 * 16, -1);
    ASSERT_EQ(sg.Call<int>("HyperGetMatrixState", words.data(), 25, 16), 0);
    for (std::int32_t w : words) EXPECT_TRUE(w == 0 || w == 1 || w == 5 || (w & 0x3c) != 0) << w;
}

}  // namespace

// The song export renders the arranged clips into a 44.1 kHz 16-bit stereo
// file, one bar of 75600 frames per bar of the song; a missing path is refused.
TEST_F(GrooveEndToEnd, SongExportWritesTheArrangedSong) {
    const std::string kick = WriteClick(dir + "/kick.wav", 16000);
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "kick", kick.c_str(), 1, -1, 0, 0, 0, 0, -1), 0);
    const double bars = sg.Call<double>("GetMixLength");
    ASSERT_GT(bars, 0.0);
    const std::string song = dir + "/song.wav";
    ASSERT_EQ(sg.Call<int>("ExportAudioMix", song.c_str()), 0);
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    ASSERT_EQ(wav.Open(song, limits), WavStatus::Ok) << wav.Error();
    EXPECT_EQ(wav.Format().channels, 2u);
    EXPECT_EQ(wav.Format().sampleRate, 44100u);
    EXPECT_EQ(wav.Frames(), static_cast<std::uint64_t>(std::llround(bars * 75600)));
    const std::vector<std::uint64_t> loud = LoudFrames(song);
    ASSERT_FALSE(loud.empty());
    EXPECT_EQ(loud.front(), 75600u);  // the clip starts on the second bar

    EXPECT_EQ(sg.Call<int>("ExportAudioMix", static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(sg.Call<int>("ExportAudioMix", ""), -1);
}

// A loop of the sample archive: the program registers the block file itself
// as the block's path and names the file in the clip; the clip must sound.
TEST_F(GrooveEndToEnd, PackedArchiveLoopSoundsInTheSongExport) {
    std::vector<std::int16_t> loop(44100);
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::int16_t>(i % 100 < 50 ? 12000 : -12000);
    const std::vector<std::uint8_t> chunk = kv::legacy::ZrkEncode(loop, "Loop", 44100);
    const std::string block = dir + "/LoopsD";
    constexpr int kOffset = 64;  // the chunk lies inside the block, not at its start
    {
        std::ofstream out(block, std::ios::binary);
        const std::vector<char> lead(kOffset, 0);
        out.write(lead.data(), kOffset);
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    }
    ASSERT_EQ(sg.Call<int>("SetPathForBlockType", block.c_str(), 1), 0);
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "Loop", "LoopsD", 0, -1, kOffset,
                           static_cast<int>(chunk.size()), 0, 0, 1),
              0);
    const std::string song = dir + "/song.wav";
    ASSERT_EQ(sg.Call<int>("ExportAudioMix", song.c_str()), 0);
    const std::vector<std::uint64_t> loud = LoudFrames(song);
    ASSERT_FALSE(loud.empty());
    EXPECT_EQ(loud.front(), 75600u);  // the clip starts on the second bar
}

namespace {

// A second of a 440 Hz sine at about -8.7 dBFS, mono.
std::string WriteTone(const std::string& path) {
    WavWriter w(path, 1, 44100);
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
    if (!w.Open() || !w.Write(samples) || !w.Close()) throw std::runtime_error("cannot write " + path);
    return path;
}

// The level of a whole file in dBFS; -200 for silence or no file.
double LevelOf(const std::string& path) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    if (wav.Open(path, limits) != WavStatus::Ok) return -200.0;
    const std::uint64_t n = wav.Frames() * wav.Format().channels;
    double sum = 0.0;
    for (std::uint64_t i = 0; i < n; ++i) sum += static_cast<double>(wav.Samples()[i]) * wav.Samples()[i];
    if (n == 0 || sum == 0.0) return -200.0;
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(n)) / 32768.0);
}

constexpr double kHeard = -30.0;  // dBFS: a quiet sound, but a sound

}  // namespace

// The program gives the key generators their sounds at start-up and loads the
// song of the last run after that: a sound chosen in one song is the
// generator's, and the first bar written in the next song sounds with it.
// The chord generator keeps its sound outside the song.
TEST_F(GrooveEndToEnd, GeneratorSoundsOutliveASongChange) {
    const std::string tone = WriteTone(dir + "/tone.wav");
    const std::string mix = dir + "/empty.mix";
    ASSERT_EQ(sg.Call<int>("SaveMix", mix.c_str(), 0), 0);
    const struct {
        const char* generator;
        bool asDefault;  // SetMatrixDefaultSound instead of the generator's SetSound
        const char* change;
    } cases[] = {
        {"Hyper", false, "LoadMix"}, {"Bass", false, "LoadMix"}, {"Hyper", false, "ClearAll"},
        {"Hyper", true, "LoadMix"},  {"Bass", true, "ClearAll"},
    };
    for (const auto& c : cases) {
        const std::string g = c.generator, what = g + (c.asDefault ? " default" : "") + " after " + c.change;
        ASSERT_EQ(sg.Call<int>("ClearAll"), 0) << what;
        if (c.asDefault)
            ASSERT_EQ(sg.Call<int>("SetMatrixDefaultSound", g == "Hyper" ? 1 : 2, "tone", tone.c_str(), 1, 0, 0, 0, 0,
                                   1.0, -1),
                      0)
                << what;
        else
            ASSERT_EQ(sg.Call<int>((g + "SetSound").c_str(), "tone", tone.c_str(), 1, 0, 0, 0, 0, -1), 0) << what;
        if (std::string(c.change) == "LoadMix")
            ASSERT_EQ(sg.Call<int>("LoadMix", mix.c_str()), 0) << what;
        else
            ASSERT_EQ(sg.Call<int>("ClearAll"), 0) << what;
        for (int step : {0, 4, 8, 12}) ASSERT_EQ(sg.Call<int>((g + "KeyToggle").c_str(), 12, step, 1), 0) << what;
        const std::string out = dir + "/" + g + ".wav";
        ASSERT_EQ(sg.Call<int>((g + "ExportClip").c_str(), out.c_str()), 0) << what;
        EXPECT_GT(LevelOf(out), kHeard) << what;
    }

    ASSERT_EQ(sg.Call<int>("ChordCreateNewClip"), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", tone.c_str(), 1, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("LoadMix", mix.c_str()), 0);
    for (int position : {0, 16, 32, 48}) ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, position, 4), 0);
    const std::string chord = dir + "/chord.wav";
    ASSERT_EQ(sg.Call<int>("ChordSave", chord.c_str()), 0);
    EXPECT_GT(LevelOf(chord), kHeard);
}

// The program hands the chord generator an archive sound as its place in the
// block file (the file's whole path); the saved pattern sounds with it.
TEST_F(GrooveEndToEnd, APackedChordSoundIsHeardInTheSavedPattern) {
    std::vector<std::int16_t> tone(75600);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
    const std::vector<std::uint8_t> chunk = kv::legacy::ZrkEncode(tone, "Piano", 44100);
    const std::string block = dir + "/Vimba50D";
    constexpr int kOffset = 64;  // offset 0 means no packed sound
    {
        std::ofstream out(block, std::ios::binary);
        const std::vector<char> lead(kOffset, 0);
        out.write(lead.data(), kOffset);
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    }
    ASSERT_EQ(sg.Call<int>("ChordCreateNewClip"), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", block.c_str(), 0, kOffset, static_cast<int>(chunk.size()), 0, 0, 1), 0);
    for (int position : {0, 16, 32, 48}) ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, position, 8), 0);
    const std::string chord = dir + "/chord.wav";
    ASSERT_EQ(sg.Call<int>("ChordSave", chord.c_str()), 0);
    EXPECT_GT(LevelOf(chord), kHeard);
}

// The compressed song export: the song's length in each compressed format,
// the old target kept when the compressor is unknown, and no render left in
// the cache folder.
TEST_F(GrooveEndToEnd, CompressedExportWritesTheSongsLength) {
    const std::string kick = WriteClick(dir + "/kick.wav", 16000);
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "kick", kick.c_str(), 1, -1, 0, 0, 0, 0, -1), 0);
    const double seconds = sg.Call<double>("GetMixLength") * 75600 / 44100.0;
    struct Case {
        const char* file;
        const char* codec;
        const char* decoded;
    };
    for (const Case c : {Case{"song.mp3", "MPEG Layer-3", "mp3"}, Case{"song.flac", "FLAC", "flac"},
                         Case{"song.wav", "", "pcm_s16le"}}) {
        const std::string target = dir + "/" + c.file;
        ASSERT_EQ(sg.Call<int>("CompressedAudioExport", target.c_str(), c.codec), 0) << c.codec;
        const auto info = kv::media::ProbeFile(target);
        ASSERT_TRUE(info.has_value()) << c.codec;
        EXPECT_EQ(info->streams[0].codec, c.decoded);
        EXPECT_EQ(info->streams[0].sampleRate, 44100);
        EXPECT_EQ(info->streams[0].channels, 2);
        EXPECT_NEAR(info->seconds, seconds, 0.05) << c.codec;
    }
    const std::string old = dir + "/song.mp3";
    const auto before = std::filesystem::file_size(old);
    EXPECT_EQ(sg.Call<int>("CompressedAudioExport", old.c_str(), "mpeg layer-3"), 1);
    EXPECT_EQ(std::filesystem::file_size(old), before);
    EXPECT_EQ(sg.Call<int>("CompressedAudioExport", "", "FLAC"), -1);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cache, ec)) {
        EXPECT_EQ(e.path().filename().string().rfind("export-", 0), std::string::npos) << e.path();
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(e.path().filename().string().find(".kvsave-"), std::string::npos) << e.path();
    }
}

namespace {

// Where each stroke of a rendered pattern starts: the first loud frame after
// a stretch of silence longer than any one click's ring.
std::vector<std::uint64_t> Onsets(const std::string& path) {
    std::vector<std::uint64_t> starts;
    std::uint64_t last = 0;
    for (std::uint64_t f : LoudFrames(path)) {
        if (starts.empty() || f - last > 1000) starts.push_back(f);
        last = f;
    }
    return starts;
}

struct RenderCase {
    const char* generator;  // export name prefix
    std::uint64_t frames;   // the file's length
    std::vector<int> steps;
};

}  // namespace

// Every generator's file is its pattern's length exactly, and each stroke
// sounds within 64 frames of its step (a sixteenth is 4725 frames at the
// native tempo), also on the chord generator's four bars.
TEST_F(GrooveEndToEnd, EachGeneratorsFileHasItsLengthAndItsStepsOnsets) {
    const std::string click = WriteClick(dir + "/click.wav", 16000);
    ASSERT_EQ(sg.Call<int>("GrooveSetPadSound", 0, "click", click.c_str(), 1, 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("HyperSetSound", "click", click.c_str(), 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("BassSetSound", "click", click.c_str(), 1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateNewClip"), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", click.c_str(), 1, 0, 0, 0, 0, 1), 0);
    const RenderCase cases[] = {
        {"Groove", 75600, {0, 3, 4, 9, 15}},
        {"Hyper", 75600, {0, 5, 8, 14}},
        {"Bass", 75600, {1, 4, 10, 15}},
        {"Chord", 302400, {0, 7, 16, 30, 33, 48, 63}},
    };
    for (const RenderCase& c : cases) {
        const std::string g = c.generator;
        for (int step : c.steps) {
            if (g == "Groove")
                ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 0, step, 1), 0) << step;
            else if (g == "Chord")
                ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, step, 1), 0) << step;
            else
                ASSERT_EQ(sg.Call<int>((g + "KeyToggle").c_str(), 12, step, 1), 0) << g << step;
        }
        const std::string out = dir + "/" + g + ".wav";
        const std::string exportName = g == "Chord" ? "ChordSave" : g + "ExportClip";
        ASSERT_EQ(sg.Call<int>(exportName.c_str(), out.c_str()), 0) << g;
        MappedWav wav;
        WavLimits limits;
        limits.maxDataBytes = 1u << 24;
        ASSERT_EQ(wav.Open(out, limits), WavStatus::Ok) << g << ": " << wav.Error();
        EXPECT_EQ(wav.Format().sampleRate, 44100u) << g;
        EXPECT_EQ(wav.Format().channels, 2u) << g;
        EXPECT_EQ(wav.Format().bitsPerSample, 16u) << g;
        EXPECT_EQ(wav.Frames(), c.frames) << g;
        const std::vector<std::uint64_t> onsets = Onsets(out);
        ASSERT_EQ(onsets.size(), c.steps.size()) << g;
        for (std::size_t i = 0; i < onsets.size(); ++i) {
            const double expected = c.steps[i] * 4725.0;
            EXPECT_NEAR(static_cast<double>(onsets[i]), expected, 64.0) << g << " step " << c.steps[i];
        }
    }
}
