// Every export that takes a double refuses a NaN or an infinity with its
// failure result and changes nothing: such a value taken into a level, a
// filter design or a place in the song spreads to all that is computed from it.
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"

namespace {

constexpr double kNonFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
constexpr int kTrack = 5;

// What the exports under test may change: the engine's master values and
// mixer block, one track's mixer values, the song's parts and the undo list.
struct Snapshot {
    std::vector<double> values;
    std::vector<float> mixer;
    int parts = 0;
    int clips = 0;
    int canUndo = 0;

    bool operator==(const Snapshot& o) const {
        // Bitwise, so that a NaN written somewhere counts as a change.
        return values.size() == o.values.size() &&
               std::memcmp(values.data(), o.values.data(), values.size() * sizeof(double)) == 0 &&
               mixer.size() == o.mixer.size() &&
               std::memcmp(mixer.data(), o.mixer.data(), mixer.size() * sizeof(float)) == 0 && parts == o.parts &&
               clips == o.clips && canUndo == o.canUndo;
    }
};

struct DoubleExport {
    const char* name;
    std::function<int(Library&, double)> call;
};

void PrintTo(const DoubleExport& e, std::ostream* os) { *os << e.name; }

class NonFiniteArgument : public BridgeTest, public ::testing::WithParamInterface<DoubleExport> {
protected:
    Snapshot Take() {
        Snapshot s;
        for (const KVGUID* id : {&KvId::MasterVolume, &KvId::StereoWideIntensity, &KvId::MasterCompressorDrive,
                                 &KvId::MasterCompressorGain, &KvId::MasterChorusSpeed, &KvId::MasterChorusVol,
                                 &KvId::MasterEchoTime, &KvId::MasterEchoFeedback, &KvId::MasterEchoVol,
                                 &KvId::MasterReverbTime, &KvId::MasterReverbPredelay, &KvId::MasterReverbVol}) {
            double v = -99.0;
            EXPECT_EQ(Engine().Call<int>("TestEngine_MasterDouble", id, &v), 0);
            s.values.push_back(v);
        }
        for (const char* getter : {"GetTrackVol", "GetTrackPan", "GetTrackChorus", "GetTrackReverb", "GetTrackEcho"})
            s.values.push_back(sg.Call<double>(getter, kTrack));
        s.values.push_back(sg.Call<double>("GetClickedClipVolume"));
        const float* block = Engine().Call<float*>("TestEngine_MixerBlock");
        if (block != nullptr) s.mixer.assign(block, block + 256);
        s.parts = Engine().Call<int>("TestEngine_LiveParts");
        s.clips = ClipCount(kTrack);
        s.canUndo = sg.Call<int>("MainCanUndo");
        return s;
    }
};

TEST_P(NonFiniteArgument, IsRefusedAndChangesNothing) {
    StartBridge();
    // Finite values first, so that a change shows against them; the equaliser
    // band away from flat, the master volume below full.
    ASSERT_EQ(sg.Call<int>("MEQSetFader", 3, 0.75), 0);
    ASSERT_EQ(sg.Call<int>("SetMasterVolume", 0.5), 0);
    ASSERT_EQ(sg.Call<int>("SetTrackPan", kTrack, 0.25), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    // A clip dropped on the screen would land on the track under test.
    Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(kTrack), 4.0);
    const Snapshot before = Take();
    ASSERT_FALSE(before.mixer.empty());
    for (double v : kNonFinite) {
        EXPECT_EQ(GetParam().call(sg, v), -1) << v;
        EXPECT_TRUE(Take() == before) << v;
    }
}

// A finite fader value outside 0..1 would design a band of hundreds of dB
// (or an infinite gain): refused as a NaN is, and the ends themselves taken.
using FaderRange = NonFiniteArgument;
TEST_F(FaderRange, EqualiserValuesOutsideZeroToOneAreRefusedAndChangeNothing) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("MEQSetFader", 3, 0.75), 0);
    const Snapshot before = Take();
    for (double v : {50.0, 1e20, 1e300, -0.25, -1e300, 1.0 + 1e-9}) {
        EXPECT_EQ(sg.Call<int>("MEQSetFader", 3, v), -1) << v;
        EXPECT_TRUE(Take() == before) << v;
    }
    EXPECT_EQ(sg.Call<int>("MEQSetFader", 3, 1.0), 0);
    EXPECT_EQ(sg.Call<int>("MEQSetFader", 3, 0.0), 0);
}

int ClipOfLength(Library& sg, double length, int isWave) {
    return sg.Call<int>("ArrangerCreateNewClip", kTrack, 0.0f, length, "Kick", isWave != 0 ? "/s/kick.wav" : "b1.zrk",
                        isWave, -1, 0, 8, 8, 8, -1);
}

#define KV_SETTER(name)                                                      \
    DoubleExport {                                                           \
#name, [](Library & sg, double v) { return sg.Call<int>(#name, v); } \
    }
#define KV_TRACK_SETTER(name)                                                        \
    DoubleExport {                                                                   \
#name, [](Library & sg, double v) { return sg.Call<int>(#name, kTrack, v); } \
    }

INSTANTIATE_TEST_SUITE_P(
    Exports, NonFiniteArgument,
    ::testing::Values(
        DoubleExport{"ArrangerCreateNewClipWave", [](Library& sg, double v) { return ClipOfLength(sg, v, 1); }},
        DoubleExport{"ArrangerCreateNewClipPacked", [](Library& sg, double v) { return ClipOfLength(sg, v, 0); }},
        DoubleExport{"ArrangerCreateNewClipAt",
                     [](Library& sg, double v) {
                         return sg.Call<int>("ArrangerCreateNewClipAt", 10, 10, v, "a", "/a.wav", 1, -1, 0, 0, 0, 0,
                                             -1);
                     }},
        KV_TRACK_SETTER(SetTrackVol), KV_TRACK_SETTER(SetTrackPan), KV_TRACK_SETTER(SetTrackChorus),
        KV_TRACK_SETTER(SetTrackReverb), KV_TRACK_SETTER(SetTrackEcho), KV_SETTER(SetClickedClipVolume),
        KV_SETTER(PasteClips),
        DoubleExport{"SetMatrixDefaultSound",
                     [](Library& sg, double v) {
                         return sg.Call<int>("SetMatrixDefaultSound", 1, "Kick", "b1.zrk", 0, 0, 8, 8, 8, v, -1);
                     }},
        KV_SETTER(SetMasterVolume), KV_SETTER(SetStereoWide), KV_SETTER(SetCompressorDrive),
        KV_SETTER(SetCompressorGain), KV_SETTER(MChorusSetSpeed), KV_SETTER(MChorusSetVolume),
        KV_SETTER(MChorusSetDrive), KV_SETTER(MEchoSetTime), KV_SETTER(MEchoSetFeedback), KV_SETTER(MEchoSetVolume),
        KV_SETTER(MReverbSetTime), KV_SETTER(MReverbSetPredelay), KV_SETTER(MReverbSetVolume),
        DoubleExport{"MEQSetFader", [](Library& sg, double v) { return sg.Call<int>("MEQSetFader", 3, v); }}),
    [](const auto& info) { return std::string(info.param.name); });

#undef KV_SETTER
#undef KV_TRACK_SETTER

// A tempo that is no number brings nothing up; a later init with a good one runs.
TEST_F(BridgeTest, NonFiniteTempoFailsInit) {
    for (double tempo : kNonFinite) {
        EXPECT_EQ(sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                               tempo, 48, 1, 1, 1),
                  -1)
            << tempo;
        Library engine(EnginePath());
        EXPECT_EQ(engine.Call<int>("TestEngine_Alive"), 0) << tempo;
        EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), -1) << tempo;
    }
    ASSERT_EQ(Init(), 0);
    Library engine(EnginePath());
    EXPECT_DOUBLE_EQ(engine.Call<double>("TestEngine_Tempo"), 140.0 / 60.0);
}

}  // namespace
