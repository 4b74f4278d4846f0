// Starting the bridge with a mix file: the loaded song's layout, and mix
// files whose numbers are out of range or that cannot be read.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "bridge/tests/SoundgateLib.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

// Writes a mix whose top level holds audio tracks with these numbers, then a
// Hyper track (or the Hyper track first).
std::string WriteMix(const std::string& path, std::initializer_list<int> numbers, bool clipOnFirst,
                     bool hyperFirst = false) {
    CModuleFactory::GetTheInstance().Load(EnginePath().c_str());
    IModule* engine = CModuleFactory::GetTheInstance().CreateModule(KvId::AudioEngine);
    {
        CDoc doc;
        void* handle = doc.AddEngineModule(engine);
        if (hyperFirst) doc.InsertArrangeObj(doc.CreateArrangeObj(KvId::HyperTrack), -1);
        bool first = true;
        for (int n : numbers) {
            void* track = doc.CreateArrangeObj(KvId::AudioTrack);
            doc.SetObjParam(track, KvId::TrackNumber, UniInt(n));
            doc.InsertArrangeObj(track, -1);
            if (first && clipOnFirst) {
                void* clip = doc.CreateArrangeObj(KvId::AudioClip);
                void* wave = doc.CreatePropertyObj(KvId::Wave, "/s/loaded.wav");
                doc.SetPropertyObj(clip, KvId::WaveSlot, wave);
                doc.SetObjParam(clip, KvId::ClipText, UniText("Loaded"));
                doc.InsertArrangeObj(clip, track, 8.0, 4.0, 0.0);
            }
            first = false;
        }
        if (!hyperFirst) doc.InsertArrangeObj(doc.CreateArrangeObj(KvId::HyperTrack), -1);
        EXPECT_EQ(doc.SaveDocument(path.c_str(), 0), 1);
        doc.EmptyAll();
        doc.RemoveEngineModule(handle);
    }
    CModuleFactory::GetTheInstance().DestroyModule(engine);
    return path;
}

class LoadedMix : public BridgeTest {
protected:
    int InitWith(const std::string& mix) {
        return sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", mix.c_str(), 10, 20, 640,
                            480, 140.0 / 60.0, 48, 1, 1, 1);
    }
    kv::test::TempFolder tmp_{"kv-bridge-mix"};
};

TEST_F(LoadedMix, TracksAreNumberedByTheirTrackNumber) {
    const std::string mix = WriteMix(tmp_.File("layout.mix"), {0, 1, 5}, true);
    ASSERT_EQ(InitWith(mix), 0);
    engine_ = std::make_unique<Library>(EnginePath());
    // Three audio tracks and the Hyper track, then the Bass and Groove tracks
    // the mix lacked: numbers 0..5 are in range.
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 1, 0.5), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 2, 0.5), -1);  // no loaded track carries number 2
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 6, 0.5), -1);
    EXPECT_EQ(ClipCount(0), 1);
    // The loaded clip is known to its track model.
    char text[1024];
    ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
    EXPECT_STREQ(text, "Loaded");
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

TEST_F(LoadedMix, TrackNumbersOutOfRangeAreNotLoaded) {
    const std::string mix = WriteMix(tmp_.File("bad-numbers.mix"), {0, 100000000, -7}, false);
    ASSERT_EQ(InitWith(mix), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 1, 0.5), -1);
}

// Two audio tracks carrying the same number: the later one takes the entry, and
// the engine no longer writes a meter pair that belonged to the one it replaced.
TEST_F(LoadedMix, ReplacedTrackLetsGoOfItsMeter) {
    const std::string mix = WriteMix(tmp_.File("same-number.mix"), {0, 0}, false);
    ASSERT_EQ(InitWith(mix), 0);
    engine_ = std::make_unique<Library>(EnginePath());
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), 0);
    // The surviving audio track, the Hyper track and the Bass and Groove
    // tracks the mix lacked.
    EXPECT_EQ(Engine().Call<int>("TestEngine_SetMeters", 1.0f, 1.0f), 4);
    double left = -1.0, right = -1.0;
    ASSERT_EQ(sg.Call<int>("GetMasterVolume", &left, &right), 0);
    EXPECT_EQ(left, 50.0);
}

// Track numbers below the audio track count address audio tracks, wherever the
// generator tracks lie in the file: their volume is not the generators' root.
TEST_F(LoadedMix, AudioTrackVolumeIsPlainWhereverTheGeneratorsLie) {
    const std::string mix = WriteMix(tmp_.File("hyper-first.mix"), {0}, false, true);
    ASSERT_EQ(InitWith(mix), 0);
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 0, 0.25), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackVol", 0), 0.25);
}

// A start mix that cannot be read, or holds nothing, starts the program with a
// new song: the audio tracks asked for, nothing to undo.
struct StartMixCase {
    const char* name;
    // Makes the start mix at the path (or leaves it missing).
    void (*make)(const std::string& path);
};
class UnreadableStartMix : public LoadedMix, public ::testing::WithParamInterface<StartMixCase> {};

TEST_P(UnreadableStartMix, GivesTheNewSongsTracks) {
    const std::string path = tmp_.File(std::string("start-") + GetParam().name);
    GetParam().make(path);
    ASSERT_EQ(InitWith(path), 0);
    std::filesystem::remove_all(path);
    engine_ = std::make_unique<Library>(EnginePath());
    for (int t : {0, 47}) {
        EXPECT_NE(TrackHandle(t), nullptr) << t;
        EXPECT_EQ(ClipCount(t), 0) << t;
        EXPECT_EQ(sg.Call<int>("SetTrackVol", t, 0.5), 0) << t;
    }
    EXPECT_EQ(TrackHandle(48), nullptr);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 51, 0.5), -1);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStartMix,
    ::testing::Values(StartMixCase{"missing", [](const std::string&) {}},
                      StartMixCase{"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
                      StartMixCase{"empty", [](const std::string& p) { kv::test::WriteFileBytes(p, ""); }},
                      StartMixCase{"garbage",
                                   [](const std::string& p) { kv::test::WriteFileBytes(p, "this is no mix"); }},
                      StartMixCase{"truncated",
                                   [](const std::string& p) {
                                       const std::string whole = WriteMix(p + "-whole.mix", {0, 1, 5}, true);
                                       std::filesystem::copy_file(whole, p);
                                       std::filesystem::resize_file(p, std::filesystem::file_size(whole) / 2);
                                       std::filesystem::remove(whole);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
