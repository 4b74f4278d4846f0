// The wave graph element on an engine, with a drawing of the test's own that
// notes its arguments and marks the pixels it was given.
#include "skin/widgets/ZkWaveGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/widgets/WaveDrawing.h"
#include "skin/widgets/tests/WidgetsFixture.h"

namespace kv::skin::test {
namespace {

struct WaveGraphFixture : WidgetsFixture {
    std::vector<std::string> drawn;

    void SetUp() override {
        WidgetsFixture::SetUp();
        engine->LoadPersistence();
        // The colour's low byte, 0x30, comes first in the loaded pixels. It differs from the 0xEE
        // the drawings write, so one byte tells an untouched picture from a drawn one.
        AddPicture("kuvo92", 0x102030, 8, 4);
        WaveDrawing d;
        d.plain = [this](const char* path, void* data, int32_t w, int32_t h, int32_t pitch) {
            drawn.push_back(std::string("plain ") + path + " " + std::to_string(w) + "x" + std::to_string(h));
            static_cast<uint8_t*>(data)[0] = 0xEE;
            (void)pitch;
        };
        d.coloured = [this](const char* path, void* data, int32_t, int32_t, int32_t, int32_t fg, int32_t zero,
                            int32_t back, float contrast) {
            // std::to_string writes the colours in decimal and the contrast with six decimals, so
            // the expected texts must have the same form, as in 0.500000.
            drawn.push_back(std::string("coloured ") + path + " " + std::to_string(fg) + " " + std::to_string(zero) +
                            " " + std::to_string(back) + " " + std::to_string(contrast));
            static_cast<uint8_t*>(data)[0] = 0xEE;
        };
        SetWaveDrawing(d);
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        // The installed drawings hold a pointer to this fixture, so they must not stay installed
        // after it is gone.
        SetWaveDrawing({});
    }
    int32_t AddGraph(const std::string& name, const std::vector<std::pair<std::string, std::string>>& specials,
                     const std::string& passive = "kuvo92", const std::string& persist = "") {
        const int32_t i = AddElement(name, "WAVEGRAPH", "MAIN", "", specials);
        GetRecord(i).Passive = passive;
        GetRecord(i).width = 8;
        GetRecord(i).height = 4;
        GetRecord(i).Persistent = persist;
        return i;
    }
    ZkWaveGraph& Graph(int32_t i) { return Widget<ZkWaveGraph>(i); }
    std::string App(const std::string& rest) { return (scratch / "").string() + rest; }
};

TEST_F(WaveGraphFixture, TheSpecialsChooseTheDrawing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> specials;
        std::string drawing;  // empty: nothing drawn
    };
    // The coloured drawing needs COLORSET to be true in either case of letters, and three readable
    // colours. If one is missing or unreadable, nothing is drawn, not even the plain form.
    // &H00FF00 is logged as 65280 and 0xFFFFFF as 16777215, while a contrast of 500 arrives as
    // 0.5. The second case names no sample, so its path is empty and two spaces follow the word
    // coloured.
    const std::vector<Case> cases = {
        {"colours",
         {{"COLORSET", "TRUE"},
          {"SAMPLEPATH", "loop.wav"},
          {"FORECOLOR", "&H00FF00"},
          {"ZEROCOLOR", "&H0000FF"},
          {"BACKCOLOR", "&H000000"},
          {"contrast", "500"}},
         "coloured " + App("loop.wav") + " 65280 255 0 0.500000"},
        {"no contrast",
         {{"colorset", "true"}, {"FORECOLOR", "0xFFFFFF"}, {"ZEROCOLOR", "&H000001"}, {"BACKCOLOR", "&H000000"}},
         "coloured  16777215 1 0 0.000000"},
        {"not true",
         {{"COLORSET", "yes"}, {"SAMPLEPATH", "Samples\\loop.wav"}},
         "plain " + App("Samples/loop.wav") + " 8x4"},
        {"a colour missing", {{"COLORSET", "true"}, {"FORECOLOR", "&H00FF00"}, {"BACKCOLOR", "&H000000"}}, ""},
        {"a colour not one",
         {{"COLORSET", "true"}, {"FORECOLOR", "&Hgreen1"}, {"ZEROCOLOR", "&H0"}, {"BACKCOLOR", "0"}},
         ""},
        {"the later special wins",
         {{"SAMPLEPATH", "a.wav"}, {"SAMPLEPATH", "b.wav"}, {"contrast", "x"}},
         "plain " + App("b.wav") + " 8x4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The log belongs to the fixture object, which outlives the TearDown and SetUp above, so
        // it has to be emptied by hand. Clearing it before Build also means that Build and
        // LoadGraphics together may draw only once.
        drawn.clear();
        const int32_t i = AddGraph("RS_WAVE", c.specials);
        Build();
        Graph(i).LoadGraphics(engine->SourceMaster());
        EXPECT_EQ(drawn, c.drawing.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.drawing});
    }
}

TEST_F(WaveGraphFixture, AStoredValueReplacesTheSkinsFileEvenWhenEmpty) {
    const int32_t stored = AddGraph("G1", {{"SAMPLEPATH", "loop.wav"}}, "kuvo92", "User1");
    // This graph names the same storage place as the first, but no value is stored under G2. Its
    // path must then come out empty instead of falling back to loop.wav.
    const int32_t empty = AddGraph("G2", {{"SAMPLEPATH", "loop.wav"}}, "kuvo92", "User1");
    engine->PersistanceMaster()->SetPersistantValue(ZkPersistanceMaster2::CPersistenz("User1"), "G1", "/takes/a.wav");
    Build();
    EXPECT_EQ(Graph(stored).Samplepath(), "/takes/a.wav");
    EXPECT_EQ(Graph(empty).Samplepath(), "");
}

TEST_F(WaveGraphFixture, EachGraphDrawsIntoItsOwnCopyOfThePicture) {
    const int32_t a = AddGraph("G1", {});
    const int32_t b = AddGraph("G2", {});
    const int32_t missing = AddGraph("G3", {}, "no_such_picture");
    Build();
    // A sample loaded before the scene's pictures loads the picture first.
    Graph(a).LoadSample("/takes/take.wav", engine->SourceMaster());
    ASSERT_EQ(drawn, std::vector<std::string>{"plain /takes/take.wav 8x4"});
    Graph(b).LoadGraphics(engine->SourceMaster());
    ZkBitmap* pa = Graph(a).PassivePicture();
    ZkBitmap* pb = Graph(b).PassivePicture();
    ASSERT_TRUE(pa->loaded && pb->loaded);
    EXPECT_NE(pa->data, pb->data);
    // Putting the unmarked value back by hand makes the next check count: if both graphs shared
    // their pixels, drawing the first again would turn this byte into 0xEE.
    pb->data[0] = 0x30;  // the picture's own blue
    Graph(a).LoadSample("/takes/other.wav", engine->SourceMaster());
    EXPECT_EQ(pa->data[0], 0xEE);
    EXPECT_EQ(pb->data[0], 0x30);
    // Without its picture nothing is drawn or painted.
    drawn.clear();
    Graph(missing).LoadGraphics(engine->SourceMaster());
    Graph(missing).LoadSample("/takes/take.wav", engine->SourceMaster());
    EXPECT_TRUE(drawn.empty());
    // A file that draws nothing gives the picture back as it was loaded.
    WaveDrawing none;
    // Only the plain drawing is set, because G1 has no COLORSET and does not use the coloured one.
    none.plain = [](const char*, void*, int32_t, int32_t, int32_t) {};
    SetWaveDrawing(none);
    Graph(a).LoadSample("", engine->SourceMaster());
    // The byte was 0xEE after the last drawing and this one writes nothing, so 0x30 shows that the
    // picture is restored before a sample is drawn.
    EXPECT_EQ(pa->data[0], 0x30);
}

TEST_F(WaveGraphFixture, APressTogglesTheStateAndSendsNothing) {
    const int32_t i = AddGraph("G1", {});
    Build();
    host.calls.clear();
    int32_t x = 2, y = 2, button = 1, shift = 0;
    // No scene is painted here, so the test sets the rectangle for the hit check itself. The point
    // (2, 2) lies inside its 8 by 4 area.
    Graph(i).BLeft = 0, Graph(i).BTop = 0, Graph(i).BWidth = 8, Graph(i).BHeight = 4;
    EXPECT_TRUE(Graph(i).MausDownCheck(x, y, button, shift));
    EXPECT_EQ(Graph(i).BStatus, 2);
    // The press has already set the state to 2, so this call is the second half of the toggle and
    // brings it back to 0.
    Graph(i).PushMe();
    EXPECT_EQ(Graph(i).BStatus, 0);
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace kv::skin::test
