// Track mixer values through the exports: index checks and value mappings.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"

namespace {

TEST_F(BridgeTest, EveryMixerExportRefusesATrackOutOfRange) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("SetTrackPan", 0, 0.25), 0);
    const double pan = sg.Call<double>("GetTrackPan", 0);
    struct Setter {
        const char* name;
        std::function<int(int)> call;
    };
    const std::vector<Setter> setters = {
        {"SoloTrack", [&](int t) { return sg.Call<int>("SoloTrack", t, 1); }},
        {"MuteTrack", [&](int t) { return sg.Call<int>("MuteTrack", t, 1); }},
        {"SetTrackVol", [&](int t) { return sg.Call<int>("SetTrackVol", t, 0.5); }},
        {"SetTrackPan", [&](int t) { return sg.Call<int>("SetTrackPan", t, 0.5); }},
        {"SetTrackChorus", [&](int t) { return sg.Call<int>("SetTrackChorus", t, 0.5); }},
        {"SetTrackReverb", [&](int t) { return sg.Call<int>("SetTrackReverb", t, 0.5); }},
        {"SetTrackEcho", [&](int t) { return sg.Call<int>("SetTrackEcho", t, 0.5); }},
    };
    for (const Setter& s : setters)
        for (int t : {-1, 51, 1000}) EXPECT_EQ(s.call(t), -1) << s.name << " " << t;
    for (const char* getter : {"GetTrackVol", "GetTrackPan", "GetTrackChorus", "GetTrackReverb", "GetTrackEcho"})
        for (int t : {-1, 51}) EXPECT_EQ(sg.Call<double>(getter, t), -1.0) << getter << " " << t;
    EXPECT_EQ(sg.Call<double>("GetTrackPan", 0), pan);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

struct Mapping {
    const char* setter;
    const char* getter;
    double given, readBack;
};
class MixerMapping : public BridgeTest, public ::testing::WithParamInterface<Mapping> {};

TEST_P(MixerMapping, ValueIsWrittenAndReadBackMapped) {
    StartBridge();
    const Mapping& m = GetParam();
    ASSERT_EQ(sg.Call<int>(m.setter, 5, m.given), 0);
    EXPECT_NEAR(sg.Call<double>(m.getter, 5), m.readBack, 1e-12);
    // Other tracks keep their values.
    EXPECT_EQ(sg.Call<double>(m.getter, 4), 0.0);
}
INSTANTIATE_TEST_SUITE_P(Values, MixerMapping,
                         ::testing::Values(Mapping{"SetTrackPan", "GetTrackPan", 0.5, 0.0},
                                           Mapping{"SetTrackPan", "GetTrackPan", 0.0, -1.0},
                                           Mapping{"SetTrackPan", "GetTrackPan", 1.0, 1.0},
                                           Mapping{"SetTrackVol", "GetTrackVol", 0.25, 0.25},
                                           Mapping{"SetTrackChorus", "GetTrackChorus", 0.3, 0.3},
                                           Mapping{"SetTrackReverb", "GetTrackReverb", 0.7, 0.7},
                                           Mapping{"SetTrackEcho", "GetTrackEcho", 0.9, 0.9}),
                         [](const auto& info) { return std::string(info.param.setter) + std::to_string(info.index); });

TEST_F(BridgeTest, NegativeVolumeIsRefused) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 2, 0.5), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 2, -0.1), -1);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackVol", 2), 0.5);
}

TEST_F(BridgeTest, SoloChecksOnlyTheIndex) {
    StartBridge();
    EXPECT_EQ(sg.Call<int>("SoloTrack", 47, 1), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

}  // namespace
