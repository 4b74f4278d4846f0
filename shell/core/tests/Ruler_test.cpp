#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "shell/state/RulerGlue.h"
#include "shell/state/kv_TaktLeiste.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

// A ruler of 20 cells, 10 pixels each, from x 100.
kv_TaktLeiste Ruler20() {
    kv_TaktLeiste r;
    r.SetColors("P", "Y", "L");
    r.init(20, 1000, 100, 5, 10, 12, 0, 0);
    return r;
}

int32_t Frame(kv_TaktLeiste& r, int32_t left, int32_t right, int32_t down = 0, int32_t up = 0) {
    int32_t top = 5, bottom = 10;
    return r.FrameCheck(left, top, right, bottom, down, up);
}

std::string Statuses(const kv_TaktLeiste& r, int32_t from, int32_t to) {
    std::string s;
    for (int32_t b = from; b <= to; ++b) s += static_cast<char>('0' + r.GetTaktstatus(b));
    return s;
}

TEST(TaktLeiste, ClicksAndFrames) {
    struct Case {
        const char* what;
        int32_t left, right, down, up;
        int32_t play, loopStart, loopEnd;
        const char* bars1to8;
    };
    // Each case starts from a loop over bars 3..5 with the play mark on 3.
    const Case cases[] = {
        {"click in cell 5", 145, 146, 0, 0, 5, 3, 5, "00221000"},
        {"click outside the loop clears it", 175, 175, 0, 0, 8, 0, 0, "00000001"},
        {"click left of the ruler touching it", 99, 100, 0, 0, 1, 0, 0, "10000000"},
        {"frame over bars 2..4", 115, 135, 0, 0, 2, 2, 4, "01220000"},
        {"a fifth of a cell is a frame", 140, 141 + 1, 0, 0, 5, 5, 5, "00001000"},
        {"frame right to left", 135, 115, 0, 0, 2, 2, 4, "01220000"},
        {"frame missing the ruler", 20, 60, 0, 0, 3, 3, 5, "00122000"},
        {"frame while the view scrolled right", 105, 125, 0, 4, 1, 1, 3, "12200000"},
        {"frame while the view scrolled left", 105, 125, 3, 0, 1, 1, 6, "12222200"},
    };
    for (const Case& c : cases) {
        kv_TaktLeiste r = Ruler20();
        Frame(r, 120, 145);  // loop 3..5
        ASSERT_EQ(Statuses(r, 1, 8), "00122000");
        EXPECT_EQ(Frame(r, c.left, c.right, c.down, c.up), c.play) << c.what;
        EXPECT_EQ(r.PlayPos(), c.play) << c.what;
        EXPECT_EQ(r.loopStart, c.loopStart) << c.what;
        EXPECT_EQ(r.loopEnd, c.loopEnd) << c.what;
        EXPECT_EQ(Statuses(r, 1, 8), c.bars1to8) << c.what;
    }
}

TEST(TaktLeiste, EdgesOfTheTables) {
    kv_TaktLeiste fresh;
    EXPECT_EQ(fresh.GetTaktAnzahl(), 0);
    EXPECT_EQ(fresh.GetTaktstatus(5), 0);
    RecordingEngine engine;
    std::string prefix = "MA_";
    fresh.upDate(engine, prefix, true);
    EXPECT_TRUE(engine.calls.empty());

    kv_TaktLeiste r = Ruler20();
    EXPECT_EQ(r.GetTaktAnzahl(), 1000);
    int32_t far = 100000, near = -5;
    EXPECT_EQ(r.BarAtX(far), 1000);
    EXPECT_EQ(r.BarAtX(near), 1);
    r.SetTaktstatus(1001, 1);  // ignored
    EXPECT_EQ(r.GetTaktstatus(1001), 0);
    // A frame computed past bar 1000 keeps its end; nothing past it is marked.
    r.ScrollPos(990);
    EXPECT_EQ(Frame(r, 100, 295, 5, 0), 991);
    EXPECT_EQ(r.loopEnd, 1005);
    EXPECT_EQ(r.GetTaktstatus(1000), 2);
}

TEST(TaktLeiste, DrawsOnlyWhatChanged) {
    RecordingEngine engine;
    kv_TaktLeiste r = Ruler20();
    std::string prefix = "MA_";
    r.upDate(engine, prefix, false);
    EXPECT_EQ(engine.Only({"Text"}).size(), 20u);  // a new prefix: every cell
    engine.calls.clear();
    r.upDate(engine, prefix, false);
    EXPECT_TRUE(engine.calls.empty());
    // The play mark on bar 5: cell 5 in the play colour.
    r.PlayPos(5);
    r.upDate(engine, prefix, false);
    EXPECT_EQ(engine.Take(), "Text MA_TAKT_05 '5' Y\nRefresh MA_TAKT_05\n");
    // Moved on: bar 5 passive again, bar 6 marked.
    r.PlayPos(6);
    r.upDate(engine, prefix, false);
    EXPECT_EQ(engine.Take(), "Text MA_TAKT_05 '5' P\nRefresh MA_TAKT_05\nText MA_TAKT_06 '6' Y\nRefresh MA_TAKT_06\n");
    // An empty prefix draws with the last one; forced, everything.
    std::string none;
    r.upDate(engine, none, true);
    EXPECT_EQ(none, "MA_");
    EXPECT_EQ(engine.Only({"Text"}).size(), 20u);
    engine.calls.clear();
    // Scrolled to 995: bars 996..1000, then 15 empty cells.
    r.ScrollPos(995);
    r.upDate(engine, prefix, false);
    const auto texts = engine.Only({"Text"});
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], "Text MA_TAKT_01 '996' P");
    EXPECT_EQ(texts[4], "Text MA_TAKT_05 '1000' P");
    // Past bar 1000 a cell shows nothing.
    EXPECT_EQ(texts[5].rfind("Text MA_TAKT_06 ''", 0), 0u);
    EXPECT_EQ(texts[19].rfind("Text MA_TAKT_20 ''", 0), 0u);
}

TEST(RulerGlue, LayoutHandOverAndLoopsSentWhileLooping) {
    PlacedEngine engine;
    engine.appSpecials = {{"TAKTPASSIV", "&H808080"}, {"TAKTPLAY", "&H00FF00"}, {"TAKTLOOP", "&H0000FF"}};
    engine.rects = {{"MA_TAKT_01", {100, 40, 10, 12}},
                    {"AN_TAKT_03", {50, 40, 20, 12}},
                    {"DM_TAKT_01", {0, 0, 8, 10}},
                    {"MA_TAKT_08", {170, 40, 10, 12}}};
    RulerGlue glue;
    glue.InitRulers(engine);
    EXPECT_EQ(glue.sharedRuler, &glue.arrangerRuler);
    EXPECT_EQ(glue.animatorRuler.CellName(1), "TAKT_03");
    EXPECT_EQ(glue.mixerRuler.CellName(7), "TAKT_14");
    EXPECT_TRUE(glue.OnRuler("MAIN", 120, 45));
    EXPECT_FALSE(glue.OnRuler("MAIN", 120, 60));
    EXPECT_FALSE(glue.OnRuler("SAMPLEPOOL", 120, 45));

    // Before the main loop nothing is drawn.
    glue.UpdateRuler(engine, "MAIN", true);
    EXPECT_TRUE(engine.Only({"Text"}).empty());
    glue.mainLoopStarted = true;

    TransportBridge bridge;
    int32_t l = 120, t = 40, r = 155, b = 50, down = 0, up = 0;
    // Not looping: the ruler changes, nothing is sent.
    EXPECT_EQ(glue.RulerFrameCheck(l, t, r, b, down, up, false, &bridge), 3);
    EXPECT_TRUE(bridge.transport.empty());
    // Looping: a frame over bars 3..6 sends 8 and 20 beats.
    l = 120, r = 155;
    glue.RulerFrameCheck(l, t, r, b, down, up, true, &bridge);
    // A click outside the range clears it: both sent as -4.
    l = r = 185;
    EXPECT_EQ(glue.RulerFrameCheck(l, t, r, b, down, up, true, &bridge), 9);
    EXPECT_EQ(bridge.transport, (std::vector<std::string>{"Loop 1 8 20", "Loop 1 -4 -4"}));

    // The hand-over to the mixer's ruler keeps the state, drawn with "MA_".
    l = 120, r = 155;
    glue.RulerFrameCheck(l, t, r, b, down, up, false, &bridge);
    glue.SetRulerScrollPos(2);
    glue.CopyRulerState(*glue.sharedRuler, glue.RulerOf("MIXER"));
    EXPECT_EQ(glue.sharedRuler, &glue.mixerRuler);
    EXPECT_EQ(glue.mixerRuler.loopStart, 3);
    EXPECT_EQ(glue.mixerRuler.loopEnd, 6);
    EXPECT_EQ(glue.mixerRuler.PlayPos(), 3);
    EXPECT_EQ(glue.GetRulerScrollPos(), 2);
    engine.calls.clear();
    glue.UpdateRuler(engine, "MIXER", false);
    // The seven cells of its own; the arranger's other thirteen emptied.
    const auto texts = engine.Only({"Text"});
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], "Text MA_TAKT_01 '' &H808080");
    EXPECT_EQ(texts[7], "Text MA_TAKT_15 '' &H808080");
    EXPECT_EQ(texts[13], "Text MA_TAKT_08 '3' &H00FF00");
    EXPECT_EQ(texts[14], "Text MA_TAKT_09 '4' &H0000FF");
    // Copying a ruler to itself changes nothing and keeps it shared.
    glue.CopyRulerState(glue.mixerRuler, glue.mixerRuler);
    EXPECT_EQ(glue.sharedRuler, &glue.mixerRuler);
    EXPECT_EQ(glue.mixerRuler.PlayPos(), 3);
    // Resetting the loop clears its marks and keeps the fields.
    glue.ResetRulerLoop();
    EXPECT_EQ(glue.mixerRuler.GetTaktstatus(4), 0);
    EXPECT_EQ(glue.mixerRuler.loopEnd, 6);
}

// The cells of MAIN as the screen shows them, from the texts written.
std::map<std::string, std::string> ShownCells(RecordingEngine& engine, std::map<std::string, std::string> shown) {
    for (const std::string& line : engine.Only({"Text"})) {
        const size_t name = 5, quote = line.find('\'');
        const size_t end = line.find('\'', quote + 1);
        shown[line.substr(name, quote - 1 - name)] = line.substr(quote + 1, end - quote - 1);
    }
    engine.calls.clear();
    return shown;
}

// The engine at a resolution level that scales skin units by a whole factor.
class ScaledEngine : public PlacedEngine {
public:
    int32_t factor = 1;
    int32_t CalcKoordinate(int32_t v, int32_t) override { return v * factor; }
};

// With the mixer shown the song view keeps the part of the track window the
// skin names (in skin units, at every level); the mixer's ruler is MAIN's
// cells over it, and each way the scene changes, the row shows one
// numbering only.
TEST(RulerGlue, TheMixersRulerStandsOverTheSongViewItLeavesAndShowsTheOnlyNumbers) {
    for (const int32_t factor : {1, 2}) {
        SCOPED_TRACE(factor);
        ScaledEngine engine;
        engine.factor = factor;
        engine.appSpecials = {{"TAKTPASSIV", "P"}, {"TAKTPLAY", "Y"}, {"TAKTLOOP", "L"}};
        // Twenty cells of 10 units from x 100; the song view keeps x 250..300.
        auto cell = [](int32_t k) {
            char name[16];
            std::snprintf(name, sizeof name, "MA_TAKT_%02d", k);
            return std::string(name);
        };
        for (int32_t k = 1; k <= 20; ++k) engine.rects[cell(k)] = {(100 + (k - 1) * 10) * factor, 40, 10 * factor, 12};
        engine.specials = {{"MA_TRACKWINDOW/MIXERLEFT", "250"}, {"MA_TRACKWINDOW/MIXERWIDTH", "50"}};
        RulerGlue glue;
        glue.InitRulers(engine);
        EXPECT_EQ(glue.mixerRuler.CellCount(), 5);
        EXPECT_EQ(glue.mixerRuler.CellName(1), "TAKT_16");
        // A click on its first cell is the view's first bar.
        glue.mainLoopStarted = true;
        glue.SetRulerScrollPos(4);
        glue.CopyRulerState(*glue.sharedRuler, glue.RulerOf("MIXER"));
        int32_t l = 252 * factor, t = 40, r = l, b = 50, down = 0, up = 0;
        EXPECT_EQ(glue.RulerFrameCheck(l, t, r, b, down, up, false, nullptr), 5);
        glue.CopyRulerState(*glue.sharedRuler, glue.RulerOf("MAIN"));
        glue.SetRulerScrollPos(0);

        std::map<std::string, std::string> shown;
        const std::string arranger = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20";
        const std::string mixer = "- - - - - - - - - - - - - - - 1 2 3 4 5";
        auto row = [&] {
            std::string out;
            for (int32_t k = 1; k <= 20; ++k) {
                const auto it = shown.find(cell(k));
                out += (k > 1 ? " " : "") + (it == shown.end()    ? std::string("?")
                                             : it->second.empty() ? "-"
                                                                  : it->second);
            }
            return out;
        };
        // MAIN, the mixer, MAIN and the mixer again, as the scene organizer
        // hands the ruler over and the view draws it.
        for (const char* scene : {"MAIN", "MIXER", "MAIN", "MIXER"}) {
            SCOPED_TRACE(scene);
            glue.CopyRulerState(*glue.sharedRuler, glue.RulerOf(scene));
            glue.UpdateRuler(engine, scene, false);
            shown = ShownCells(engine, shown);
            EXPECT_EQ(row(), std::string(scene) == "MAIN" ? arranger : mixer);
        }
    }
}

}  // namespace
}  // namespace kv::shell::test
