// The engine window exports: where the arranger shows the song.
#include <limits>

#include "SoundgateLib.h"

namespace {

class Windows : public BridgeTest {
protected:
    double ArrangerDouble(const KVGUID& id) { return Arranger().Call<double>("TestArranger_ModuleDouble", &id); }
};

TEST_F(Windows, SeekToBarAndMixPositionScrollTheArranger) {
    StartBridge();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* call;
        double argument;
        int result;
        double shownBar;  // afterwards
    } cases[] = {
        {"SeekToBar", 2.5, 0, 2.5},      {"SeekToBar", -0.5, -1, 2.5},   {"SeekToBar", nan, -1, 2.5},
        {"SetMainMixPos", 12.0, 0, 3.0}, {"SetMainMixPos", 0.0, 0, 0.0}, {"SetMainMixPos", -4.0, -1, 0.0},
        {"SetMainMixPos", nan, -1, 0.0}, {"SeekToBar", 0.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>(c.call, c.argument), c.result) << c.call << " " << c.argument;
        EXPECT_EQ(ArrangerDouble(KvId::ViewShownBar), c.shownBar) << c.call << " " << c.argument;
    }
}

}  // namespace
