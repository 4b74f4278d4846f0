// The generated demo song, read back as the program reads a saved song: the
// container, the document's tracks and clips, the audio side's load and mixer
// values, and the export of the whole song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/Soundgate.h"
#include "common/WavFile.h"
#include "content/demo/DemoSong.h"
#include "docmodel/Doc.h"
#include "docmodel/MixLoader.h"
#include "shell/state/kv_Mix.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::content::demo {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = KV_PROGRAM_DIR;
const fs::path kSamples = kProgram / ".." / "ZRK";

DemoSong Plan() { return PlanDemoSong(ReadArchiveLoops(kv::test::ReadFileText(kSamples / "Vimba50d.inf"))); }

kv::shell::kv_Mix::Parsed ReadDemo() {
    kv::shell::kv_Mix::Parsed parsed;
    EXPECT_TRUE(kv::shell::kv_Mix::ParseContainer(kv::test::ReadFileText(kProgram / "Demo.mix"), parsed));
    return parsed;
}

TEST(DemoMix, HoldsThePlannedClipsOnTheirTracks) {
    const DemoSong plan = Plan();
    ASSERT_FALSE(plan.clips.empty());
    const kv::shell::kv_Mix::Parsed parsed = ReadDemo();
    CDoc doc;
    ASSERT_EQ(LoadMixBytes(doc, reinterpret_cast<const unsigned char*>(parsed.engineData.data()),
                           parsed.engineData.size(), nullptr, &doc),
              1);
    // The clips per track, in track order, as the document holds them.
    std::vector<int> held;
    for (int i = 0; i < doc.GetChildPosCnt(&doc); ++i) {
        void* track = doc.GetArrangeObjAt(doc.GetChildPos(&doc, i));
        if (const int clips = doc.GetChildPosCnt(track); clips > 0) held.push_back(clips);
    }
    std::vector<int> planned(plan.tracks.size(), 0);
    for (const DemoClip& c : plan.clips) ++planned[static_cast<std::size_t>(c.track)];
    // The audio tracks come first; the generators' tracks follow them.
    ASSERT_GE(held.size(), planned.size());
    held.resize(planned.size());
    EXPECT_EQ(held, planned);
}

// A value of a set's text, read by the program's own persistence store.
std::string ValueIn(const std::string& set, const std::string& key) {
    kv::skin::ZkPersistanceMaster2 store;
    return store.SetPersistanceString(5, set) ? store.GetPersistantValue(key, 5) : "(not a set)";
}

// Opening a song restores the mixer from the sets beside it; without them
// the strips and master effects stay as they were before the song.
TEST(DemoMix, CarriesItsMixerAsTheProgramSavesIt) {
    const DemoSong plan = Plan();
    ASSERT_GE(plan.tracks.size(), 2u);
    const kv::shell::kv_Mix::Parsed parsed = ReadDemo();
    const struct {
        const std::string* set;
        const char* key;
        std::string value;
    } cases[] = {
        {&parsed.set6, "mxVol01", std::to_string(std::lround(plan.tracks[0].volume * 1000))},
        {&parsed.set6, "mxVol02", std::to_string(std::lround(plan.tracks[1].volume * 1000))},
        {&parsed.set6, "mxPan02", std::to_string(std::lround(plan.tracks[1].pan * 1000))},
        {&parsed.set6, "mxMute01", "passive"},
        {&parsed.set5, "mxRev01", std::to_string(std::lround(plan.tracks[0].reverb * 1000))},
        {&parsed.set5, "mxRevOn", "active"},
        {&parsed.set5, "mxRevVol", std::to_string(std::lround(plan.master.reverbVolume * 1000))},
        {&parsed.set5, "mxStereoOn", "active"},
        {&parsed.set5, "mxStereoInt", std::to_string(std::lround(plan.master.stereoWideIntensity * 1000))},
        {&parsed.set5, "mxEchoOn", "passive"},
        {&parsed.set5, "ledCollMX", "02$%$mxEffects3$%$mxBooster3$%$"},
        {&parsed.set5, "maPitch", "140"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueIn(*c.set, c.key), c.value) << c.key;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        char key[32];
        std::snprintf(key, sizeof key, "mxVol%02zu", t + 1);
        EXPECT_EQ(ValueIn(parsed.set6, key), std::to_string(std::lround(plan.tracks[t].volume * 1000))) << key;
    }
}

// The audio side with the demo loaded, as the program has it after opening
// the song; without a display it shows no song view.
class LoadedDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        const std::string modules = (kProgram / "modules").string();
        ASSERT_EQ(DoSoundgateInit(modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646, 140.0 / 60.0,
                                  48, 1, 1, 1),
                  0);
        started_ = true;
        ASSERT_EQ(SetPathForBlockType((kSamples / "Vimba50D").c_str(), 1), 0);
        const fs::path engine = dir_.Path() / "demo.engine";
        ASSERT_TRUE(kv::test::WriteFileBytes(engine, ReadDemo().engineData));
        ASSERT_EQ(LoadMix(engine.c_str()), 0);
        // The master section comes from the mixer's sets when the program
        // opens the song, not from the song's engine data: set as the
        // mixer's restore sets it, so the export is what the user hears.
        const MasterMix m = Plan().master;
        ASSERT_EQ(MReverbSetTime(m.reverbTime) | MReverbSetPredelay(m.reverbPredelay) |
                      MReverbSetVolume(m.reverbVolume) | SetStereoWide(m.stereoWideIntensity) |
                      MReverbUse(m.reverb ? 1 : 0) | UseStereoWide(m.stereoWide ? 1 : 0),
                  0);
    }
    void TearDown() override {
        if (started_) DoSoundgateCleanUp();
    }
    kv::test::TempFolder dir_{"demo-mix"};
    bool started_ = false;
};

TEST_F(LoadedDemo, KeepsItsLengthAndMixer) {
    EXPECT_DOUBLE_EQ(GetMixLength(), kDemoBars);
    const DemoSong plan = Plan();
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1));
        const int track = static_cast<int>(t);
        EXPECT_NEAR(GetTrackVol(track), plan.tracks[t].volume, 1e-3);
        // The engine keeps the pan from -1 (left) to 1.
        EXPECT_NEAR(GetTrackPan(track), plan.tracks[t].pan * 2 - 1, 1e-3);
        EXPECT_NEAR(GetTrackReverb(track), plan.tracks[t].reverb, 1e-3);
        EXPECT_NEAR(GetTrackEcho(track), plan.tracks[t].echo, 1e-3);
    }
}

TEST_F(LoadedDemo, ExportsAudibleAudioThatDoesNotClip) {
    const fs::path wav = dir_.Path() / "demo.wav";
    ASSERT_EQ(ExportAudioMix(wav.c_str()), 0);
    const std::vector<std::uint8_t> image = kv::test::ReadFileBytes(wav);
    WavLayout layout;
    WavLimits limits;
    limits.maxDataBytes = image.size();
    ASSERT_EQ(ParseWav(image.data(), image.size(), limits, layout), WavStatus::Ok);
    ASSERT_EQ(layout.format.channels, 2);
    // The whole song at 140 BPM: four beats a bar, 60 / 140 s a beat.
    const double seconds = double(layout.frames) / layout.format.sampleRate;
    EXPECT_GE(seconds, kDemoBars * 4 * 60.0 / 140.0 - 0.1);

    std::vector<std::int16_t> samples(layout.dataBytes / 2);
    std::memcpy(samples.data(), image.data() + layout.dataOffset, samples.size() * 2);
    double sum = 0;
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
        sum += double(s) * s;
    }
    const double peakDb = 20 * std::log10(peak / 32768.0);
    const double rmsDb = 10 * std::log10(sum / double(samples.size()) / (32768.0 * 32768.0));
    RecordProperty("peak_dbfs", std::to_string(peakDb));
    RecordProperty("rms_dbfs", std::to_string(rmsDb));
    EXPECT_LT(peakDb, -0.3) << "the demo clips";
    EXPECT_GT(rmsDb, -30.0) << "the demo is (nearly) silent";
}

}  // namespace
}  // namespace kv::content::demo
