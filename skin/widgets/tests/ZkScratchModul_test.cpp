// The scratch element and its surface on an engine, with the outside
// libraries replaced by a recorder: creation from the skin, colour, play
// line and mouse, live scratching, saving, the temp copy and the app
// master's calls.
#include "skin/widgets/ZkScratchModul.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx2d/Blit.h"
#include "platform/window/HeadlessBackend.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/widgets/ScratchLibraries.h"
#include "skin/widgets/tests/WidgetsFixture.h"
#include "testing/FileBytes.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

// What the surface asked of the libraries, one line a call.
struct ScratchRecorder {
    std::vector<std::string> calls;
    // The cursor position that cursorX will answer; the tests set it to play the hand's movement.
    int32_t reading = 0;
    // What waveDauer answers for each path: a size in bytes, from which the surface works out the
    // sample's length.
    int32_t waveBytes = 0;
    // The drawing surface lent to the scratch surface. It is held here because only an address is
    // handed out, so the recorder has to outlive its users.
    gfx2d::Surface picture{1, 1, gfx2d::PixelFormat::Bgra32};
    ScratchLibraries libs;

    // The functions capture this, so the recorder must stay at its address once they are in use;
    // copying or moving it would leave them writing to the old object.
    ScratchRecorder() {
        auto n = [](int32_t v) { return std::to_string(v); };
        libs.rgb = [this, n](int32_t r, int32_t g, int32_t b) {
            calls.push_back("rgb " + n(r) + " " + n(g) + " " + n(b));
        };
        libs.createBitmap = [this, n](int32_t w, int32_t h) {
            calls.push_back("create " + n(w) + " " + n(h));
            picture = gfx2d::Surface(w, h, gfx2d::PixelFormat::Bgra32);
            // Filled with green, so that a test can tell from a window's pixels that this surface
            // is what it shows.
            gfx2d::Fill(picture, picture.View().GetBounds(), 0xFF00FF00);
            return reinterpret_cast<std::intptr_t>(&picture.View());
        };
        libs.deleteBitmap = [this] { calls.push_back("deleteBitmap"); };
        libs.loadWave = [this](const std::string& p) { calls.push_back("loadWave " + p); };
        libs.drawWave = [this] { calls.push_back("drawWave"); };
        libs.deleteWave = [this] { calls.push_back("deleteWave"); };
        libs.drawLine = [this, n](int32_t x, int32_t z) { calls.push_back("drawLine " + n(x) + " " + n(z)); };
        // Leaves its four outputs as they are, so an update area is whatever the caller put there.
        libs.getLineUpdate = [](int32_t&, int32_t&, int32_t&, int32_t&) {};
        libs.startFlow = [this](const std::string& p) { calls.push_back("startFlow " + p); };
        libs.drawFlow = [this, n](int32_t x, int32_t, int32_t f, int32_t bytes) {
            calls.push_back("drawFlow " + n(x) + " " + n(f) + " " + n(bytes));
        };
        libs.getFlowUpdate = [](int32_t&, int32_t&, int32_t&, int32_t&) {};
        libs.stopFlow = [this] { calls.push_back("stopFlow"); };
        libs.saveAudioStreamWithVolume = [this, n](const std::string& w, const std::string& o, const std::string& f,
                                                   int32_t start, int32_t factor, int32_t att) {
            calls.push_back("save " + w + " " + o + " " + f + " " + n(start) + " " + n(factor) + " " + n(att));
        };
        libs.startCursor = [this, n](int32_t l, int32_t t, int32_t r, int32_t b, int32_t f) {
            calls.push_back("startCursor " + n(l) + " " + n(t) + " " + n(r) + " " + n(b) + " " + n(f));
        };
        libs.cursorX = [this] { return reading; };
        libs.stopCursor = [this] { calls.push_back("stopCursor"); };
        libs.startRecord = [this](const std::string& p) {
            calls.push_back("startRecord " + p);
            // The 7 here and the 9 of stopRecord are arbitrary answers, which let a test see that
            // the library's result comes back through all the layers.
            return 7;
        };
        libs.stopRecord = [] { return 9; };
        libs.sinit = [this, n](const std::string& p, int32_t start, int32_t f, int32_t v) {
            calls.push_back("sinit " + p + " " + n(start) + " " + n(f) + " " + n(v));
        };
        libs.supdate = [this, n](int32_t r) { calls.push_back("supdate " + n(r)); };
        libs.sclose = [this] { calls.push_back("sclose"); };
        libs.waveDauer = [this](const std::string&) { return waveBytes; };
    }
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Returns the calls so far and empties the list, so that the next check sees only what
    // follows.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

struct ScratchFixture : WidgetsFixture {
    ScratchRecorder rec;
    void SetUp() override {
        WidgetsFixture::SetUp();
        // Has to happen before Build(), because creating the element already calls the libraries.
        SetScratchLibraries(&rec.libs);
        engine->LoadPersistence();
    }
    void TearDown() override {
        // The engine is torn down while the recorder is still installed, so library calls made on
        // the way out find it.
        WidgetsFixture::TearDown();
        SetScratchLibraries(nullptr);
    }
    int32_t AddScratch(const std::vector<std::pair<std::string, std::string>>& specials, int32_t width = 200,
                       int32_t height = 60) {
        const int32_t i = AddElement("MA_SCRATCH", "SCRATCHWINDOW", "MAIN", "", specials);
        GetRecord(i).width = width;
        GetRecord(i).height = height;
        return i;
    }
    ZkScratchModul& Scratch(int32_t i) { return Widget<ZkScratchModul>(i); }
    kv_Scratch& Surface(int32_t i) { return *Scratch(i).Scratchform(); }
    // Joining an empty name adds the closing separator, which gives the folder in the form that
    // goes straight in front of a relative path.
    std::string App(const std::string& rest) { return (scratch / "").string() + rest; }
    // Writes a file of the given size in the scratch folder and returns its path. The content does
    // not matter, only its size and that it can be compared.
    std::string File(const std::string& name, std::size_t bytes = 100) {
        const fs::path p = scratch / name;
        kv::test::WriteFileBytes(p, std::vector<std::uint8_t>(bytes, 0x21));
        return p.string();
    }
};

TEST_F(ScratchFixture, CreationTakesTheSkinsSampleAndColourAndCentresThePlayLine) {
    const int32_t plain = AddScratch({{"SamplePath", "loops\\a.wav"}}, 201);
    Build();
    // The backslash of the skin's path becomes a slash, and the relative path is set under the
    // application folder.
    EXPECT_EQ(Scratch(plain).Samplepath(), App("loops/a.wav"));
    ASSERT_NE(Scratch(plain).Scratchform(), nullptr);
    EXPECT_EQ(Surface(plain).GetScratchFadenPos(), 100) << "201 / 2 rounds to the even neighbour";
    EXPECT_EQ(Surface(plain).WavePath(), App("loops/a.wav"));
    EXPECT_TRUE(rec.Saw("rgb 0 0 0")) << "no colour: black";
    EXPECT_TRUE(rec.Saw("create 201 60"));
    EXPECT_TRUE(rec.Saw("loadWave " + App("loops/a.wav")));
    EXPECT_TRUE(rec.Saw("drawWave"));
    EXPECT_TRUE(rec.Saw("drawLine 100 0"));

    struct Case {
        std::vector<std::pair<std::string, std::string>> specials;
        std::string persist;
        std::string stored;
        std::string samplepath;
        std::string rgb;
    };
    // Colours are written blue first: &H123456 has red 0x56 = 86, green 0x34 = 52 and blue 0x12 =
    // 18. Of several SamplePath entries the first that is not empty counts, here b.wav. With a
    // persistence name set the special is not used at all, even when nothing was stored.
    const Case cases[] = {
        {{{"FORECOLOR", "&H0000FF"}}, "", "", "", "rgb 255 0 0"},
        {{{"FORECOLOR", "&H123456"}, {"SamplePath", ""}, {"SamplePath", "b.wav"}, {"SamplePath", "c.wav"}},
         "",
         "",
         App("b.wav"),
         "rgb 86 52 18"},
        // A stored value replaces the special; none stored leaves no sample.
        {{{"SamplePath", "b.wav"}}, "User1", "/takes/s.wav", "/takes/s.wav", "rgb 0 0 0"},
        {{{"SamplePath", "b.wav"}}, "User1", "", "", "rgb 0 0 0"},
    };
    for (const Case& c : cases) {
        // Each case needs a new engine, because sample and colour are taken while the element is
        // created.
        TearDown();
        SetUp();
        const int32_t i = AddScratch(c.specials);
        GetRecord(i).Persistent = c.persist;
        if (!c.stored.empty())
            engine->PersistanceMaster()->SetPersistantValue(ZkPersistanceMaster2::CPersistenz("User1"), "MA_SCRATCH",
                                                            c.stored);
        Build();
        EXPECT_EQ(Scratch(i).Samplepath(), c.samplepath) << c.rgb;
        EXPECT_TRUE(rec.Saw(c.rgb)) << c.rgb;
        // An empty sample path must not reach the library as a load.
        EXPECT_EQ(rec.Saw("loadWave " + c.samplepath), !c.samplepath.empty()) << c.samplepath;
    }
}

TEST_F(ScratchFixture, TheMouseMovesThePlayLineRoundingHalvesToEven) {
    const int32_t i = AddScratch({});
    Build();
    kv_Scratch& s = Surface(i);
    struct Case {
        float x;
        int32_t line;
    };
    // Beyond the surface the line stays at its edge.
    for (const Case c : {Case{10.5f, 10}, Case{11.5f, 12}, Case{250.0f, 200}, Case{-3.0f, 0}}) {
        // Halves go to the even neighbour, so 10.5 becomes 10 and 11.5 becomes 12. On the surface
        // 200 wide, 250 is held at 200 and -3 at 0.
        s.OnMouseDown(window::MouseEvent{window::kButtonLeft, 0, c.x, 5});
        EXPECT_EQ(s.GetScratchFadenPos(), c.line) << c.x;
        EXPECT_TRUE(rec.Saw("drawLine " + std::to_string(c.line) + " 0"));
        s.OnMouseUp(window::MouseEvent{window::kButtonLeft, 0, c.x, 5});
    }
    // The right button: the first move finds the left one up and ends the
    // drag without moving the line; the release still places it.
    s.OnMouseDown(window::MouseEvent{window::kButtonRight, 0, 40, 5});
    EXPECT_TRUE(s.Dragging());
    s.OnMouseMove(window::MouseEvent{window::kButtonRight, 0, 60, 5});
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(s.GetScratchFadenPos(), 40);
    s.OnMouseMove(window::MouseEvent{0, 0, 70, 5});
    EXPECT_EQ(s.GetScratchFadenPos(), 40);
    s.OnMouseUp(window::MouseEvent{window::kButtonRight, 0, 80, 5});
    EXPECT_EQ(s.GetScratchFadenPos(), 80);
    // With the left button held the line follows.
    backend->MouseDown(window::Point{1000, 700}, window::kButtonLeft);
    s.OnMouseDown(window::MouseEvent{window::kButtonLeft, 0, 20, 5});
    s.OnMouseMove(window::MouseEvent{window::kButtonLeft, 0, 33, 5});
    EXPECT_EQ(s.GetScratchFadenPos(), 33);
    EXPECT_TRUE(s.Dragging());
    backend->MouseUp(window::Point{1000, 700}, window::kButtonLeft);
}

TEST_F(ScratchFixture, LiveScratchingMovesThePlayLineByTheReadingsAndWraps) {
    const int32_t i = AddScratch({}, 200);
    Build();
    kv_Scratch& s = Surface(i);
    // At 176400 bytes a second, which is 44100 stereo frames of 16 bits, this gives a length of
    // 1000 ms.
    rec.waveBytes = 176400;  // one second
    s.SetWavFile(App("a.wav"));
    // Reads the sample's length again; without this call the new waveBytes would not be noticed.
    s.CloseScratchRestart();
    ASSERT_EQ(s.SampleLength(), 1000);
    s.SetFlowFaktor(1000);
    s.SetVolume(20000);
    s.SetScratchFadenPos(50);
    rec.reading = 30;
    rec.Take();
    // The area goes in as left, right, top, bottom and reaches startCursor as left, top, right,
    // bottom.
    EXPECT_TRUE(Scratch(i).LiveScratchStart(10, 210, 20, 80));
    // The order matters: the old playback is closed and the wave reloaded before the new one
    // starts. The line at 50 of 200 is a quarter of the second, 22050 in units of 88200 a second,
    // and is cut down to a multiple of 8, which gives 22048.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"sclose", "loadWave " + App("a.wav"),
                                                    "sinit " + App("a.wav") + " 22048 1000 20000",
                                                    "startCursor 10 20 210 80 1000"}));
    EXPECT_EQ(Scratch(i).DoLiveScratchControl(), 0) << "no travel since the start";
    struct Case {
        int32_t reading;
        int32_t line;
    };
    for (const Case c : {Case{500, 150}, Case{1000, 50}, Case{-250, 0}, Case{-300, 190}}) {
        rec.reading = c.reading;
        // The returned travel is counted from the reading at the start, 30, whereas the line uses
        // the reading itself.
        EXPECT_EQ(Scratch(i).DoLiveScratchControl(), c.reading - 30);
        EXPECT_EQ(s.GetScratchFadenPos(), c.line) << c.reading;
        EXPECT_TRUE(rec.Saw("supdate " + std::to_string(c.reading)));
    }
    EXPECT_FALSE(Scratch(i).LiveScratchStop());
    EXPECT_TRUE(rec.Saw("stopCursor"));
    // Without a sample length the line stays where it is.
    rec.waveBytes = 0;
    // With a length of 0 there is nothing to scale the reading by, so the update must leave the
    // line alone.
    s.CloseScratchRestart();
    s.SetScratchFadenPos(77);
    rec.reading = 400;
    s.Do_LiveScratchControl();
    EXPECT_EQ(s.GetScratchFadenPos(), 77);
}

TEST_F(ScratchFixture, StartOffsetsAndAttenuationFromThePlayLineTheLengthAndTheVolume) {
    const int32_t i = AddScratch({}, 100);
    Build();
    kv_Scratch& s = Surface(i);
    rec.waveBytes = 3528;  // 20 ms
    s.CloseScratchRestart();
    s.SetScratchFadenPos(50);
    // The line is at half of 20 ms, so at 10 ms. Live playback counts 88.2 units a millisecond,
    // which gives 882, cut to 880 as a multiple of 8; saving counts whole milliseconds, so 10 is
    // cut to 8.
    EXPECT_EQ(s.LiveStartOffset(), 880);
    EXPECT_EQ(s.SaveStartOffset(), 8);
    struct Case {
        int32_t volume;
        int32_t stored;
        int32_t attenuation;
    };
    // The volume is held to 0 to 32767 and turned round into an attenuation from 1000 down to 0:
    // 16384 is half the range and gives 500.
    for (const Case c : {Case{0, 0, 1000}, Case{16384, 16384, 500}, Case{40000, 32767, 0}, Case{-5, 0, 1000}}) {
        s.SetVolume(c.volume);
        EXPECT_EQ(s.Volume(), c.stored);
        EXPECT_EQ(s.Attenuation(), c.attenuation) << c.volume;
    }
    s.SetWavFile(File("a.wav"));
    s.SetFloFile(App("a.flow"));
    s.SetFlowFaktor(1200);
    s.SetVolume(16384);
    // The output exists beforehand and the recorder writes no file, so if it is gone after saving,
    // the surface deleted it.
    const std::string out = File("out.wav");
    rec.Take();
    EXPECT_EQ(Scratch(i).SaveScratchFile(out), 0);
    EXPECT_FALSE(fs::exists(out)) << "the old output is deleted first";
    EXPECT_TRUE(rec.Saw("save " + App("a.wav") + " " + out + " " + App("a.flow") + " 8 1200 500"));
    // The output never replaces the sound or the movement it is made from.
    rec.Take();
    // The "./" makes the text differ from the wave's path while naming the same file, so comparing
    // the strings alone would not be enough to protect it.
    Scratch(i).SaveScratchFile(App("./a.wav"));
    Scratch(i).SaveScratchFile(App("a.flow"));
    EXPECT_TRUE(fs::exists(App("a.wav")));
    // Neither attempt reaches the library, as the check comes before the deletion and before the
    // save.
    EXPECT_TRUE(rec.Take().empty());
    // Offsets in 64 bits, held to the sample: a line beyond the width starts
    // at the sample's end, one before it at the start.
    rec.waveBytes = 176400000;  // 1000 s
    s.CloseScratchRestart();
    // The line times the length in milliseconds is 3000000 x 1000000, far beyond 32 bits, and must
    // still come out as the end of the sample.
    s.SetScratchFadenPos(3000000);
    EXPECT_EQ(s.LiveStartOffset(), 88200000 & 0x0FFFFFF8);
    EXPECT_EQ(s.SaveStartOffset(), 1000000 & 0x0FFFFFF8);
    s.SetScratchFadenPos(-40);
    EXPECT_EQ(s.LiveStartOffset(), 0);
    // No sample length: no live playback, and both offsets 0.
    rec.waveBytes = -7056;
    s.CloseScratchRestart();
    s.SetScratchFadenPos(50);
    EXPECT_EQ(s.LiveStartOffset(), 0);
    EXPECT_EQ(s.SaveStartOffset(), 0);
    rec.Take();
    s.StartLiveScratch(0, 100, 0, 10);
    const auto calls = rec.Take();
    // No sinit may be sent, since there is nothing to play, but the cursor call below still has to
    // come so that the movement can be followed.
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("sinit", 0) == 0; }));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "startCursor 0 0 100 10 1200"), calls.end())
        << "the cursor is followed";
}

TEST_F(ScratchFixture, TheTempFileIsACopyAndOnlyCopiesItMadeAreDeleted) {
    const int32_t i = AddScratch({});
    Build();
    kv_Scratch& s = Surface(i);
    const std::string wave = File("a.wav", 300);
    s.SetWavFile(wave);
    const std::string first = App("t1.tmp");
    Scratch(i).SetTempFile(first);
    EXPECT_EQ(kv::test::ReadFileBytes(first), kv::test::ReadFileBytes(wave));
    const std::string second = App("t2.tmp");
    Scratch(i).SetTempFile(second);
    // The first copy was made by the surface, so it goes as soon as another temp path takes over.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    // A temp path naming the user's own file: replaced by nothing, and left
    // alone when the next temp path comes.
    const std::string own = File("mine.txt", 5);
    // With the wave missing no copy is made onto the user's file, so the surface must not treat
    // that file as its own and delete it with the next path.
    s.SetWavFile(App("missing.wav"));
    Scratch(i).SetTempFile(own);
    Scratch(i).SetTempFile(App("t3.tmp"));
    EXPECT_EQ(kv::test::ReadFileBytes(own).size(), 5u);
    EXPECT_FALSE(fs::exists(App("t3.tmp"))) << "no wave, no copy";
    // The wave itself as temp path is neither copied onto nor deleted.
    s.SetWavFile(wave);
    Scratch(i).SetTempFile(wave);
    Scratch(i).SetTempFile(App("t4.tmp"));
    // The full 300 bytes show that the wave was neither cut short by copying it onto itself nor
    // removed when the path changed.
    EXPECT_EQ(kv::test::ReadFileBytes(wave).size(), 300u);
}

TEST_F(ScratchFixture, TheAppMasterPassesTheCallsOnByIndex) {
    AddScene("SIDE");
    const int32_t i = AddScratch({}, 200);
    Build();
    const std::string wave = File("w.wav");
    const std::string flow = File("w.flow", 16);
    // After the index come the wave, save, flow and temp paths, then the play line and the flow
    // factor. The two files differ in size, 100 and 16 bytes, so the drawFlow call below shows
    // which size was passed on.
    EXPECT_EQ(engine->InitScratchWindow(i, wave, App("save.wav"), flow, App("t.tmp"), 40, 1000), 0);
    kv_Scratch& s = Surface(i);
    EXPECT_EQ(s.WavePath(), wave);
    EXPECT_EQ(s.SavePath(), App("save.wav"));
    EXPECT_EQ(s.FlowPath(), flow);
    EXPECT_EQ(s.TempPath(), App("t.tmp"));
    EXPECT_EQ(engine->GetScratchFadenPosition(i), 40);
    EXPECT_TRUE(rec.Saw("drawFlow 40 1000 100")) << "the flow is drawn over the wave, with the wave's size";
    EXPECT_EQ(engine->SetScratchFadenPosition(i, 12), 0);
    EXPECT_EQ(engine->GetScratchFadenPosition(i), 12);
    EXPECT_EQ(engine->ScratchSetVolume(i, 99999), 0);
    EXPECT_EQ(s.Volume(), 32767);
    EXPECT_EQ(engine->SetScratchFlowFaktor(i, 500), 0);
    EXPECT_EQ(s.FlowFactor(), 500);
    // The recorder's 7 and 9 must come back unchanged through the surface, the element and the
    // engine.
    EXPECT_EQ(engine->Scratch_StartRecord(i, App("r.flow")), 7);
    EXPECT_EQ(engine->Scratch_StopRecord(i), 9);
    rec.Take();
    EXPECT_EQ(engine->ScratchLoadSample(i, ""), 0);
    EXPECT_TRUE(rec.Saw("loadWave " + wave)) << "an empty path reloads the wave";
    // The area comes in scene pixels and goes out on the screen.
    engine->GetSceneWindow(1)->SetLeft(300 * 15);
    engine->GetSceneWindow(1)->SetTop(100 * 15);
    rec.Take();
    EXPECT_TRUE(engine->ScratchStartLiveScratch(i, 10, 210, 5, 65));
    // Each edge is moved by the scene's position: 10 and 210 become 310 and 510, 5 and 65 become
    // 105 and 165. The last number is the flow factor set above.
    EXPECT_TRUE(rec.Saw("startCursor 310 105 510 165 500"));
    EXPECT_FALSE(engine->ScratchStopLiveScratch(i));
    // Indices that name no scratch element.
    EXPECT_EQ(engine->GetScratchFadenPosition(99), 0);
    EXPECT_FALSE(engine->ScratchStartLiveScratch(99, 0, 1, 0, 1));
    EXPECT_EQ(engine->Scratch_StartRecord(99, "x"), 0);
}

TEST_F(ScratchFixture, PaintPutsTheSurfaceOverTheElementInItsSceneAndHitsAreStrictlyInside) {
    const int32_t i = AddScratch({}, 30, 20);
    GetRecord(i).left = 40;
    GetRecord(i).top = 25;
    Build();
    engine->SetScene(1, {});
    engine->PaintScene(1);
    layer->Pump();
    kv_Scratch& s = Surface(i);
    // Painting the scene is what gives the surface its window, so the window is looked at only
    // after SetScene() and PaintScene().
    ASSERT_NE(s.Window(), window::kNoWindow);
    EXPECT_EQ(layer->Parent(s.Window()), engine->GetSceneWindow(1)->hwnd());
    EXPECT_EQ(layer->GetRect(s.Window()), (gfx2d::Rect{40, 25, 70, 45}));
    EXPECT_TRUE(layer->IsVisible(s.Window()));
    // The off-screen surface (green here) is what the window shows.
    EXPECT_EQ(layer->GetSurface(s.Window()).GetPixel(3, 4), 0xFF00FF00u);
    ZkScratchModul& e = Scratch(i);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The element spans x 40 to 70 and y 25 to 45, and none of its four edges belongs to it: 41
    // and 69 are the outermost columns that hit, and 44 is the last row.
    for (const Case c : {Case{40, 30, false}, Case{41, 30, true}, Case{69, 44, true}, Case{70, 30, false},
                         Case{50, 25, false}, Case{50, 45, false}}) {
        int32_t x = c.x, y = c.y, b = 1, sh = 0;
        EXPECT_EQ(e.MausDownCheck(x, y, b, sh), c.inside) << c.x << "," << c.y;
    }
    // Destroys the surface and its bitmap, so the reference s must not be used from here on; the
    // element itself stays and answers null.
    e.UnloadAll();
    EXPECT_EQ(e.Scratchform(), nullptr);
    EXPECT_TRUE(rec.Saw("deleteBitmap"));
}

}  // namespace
}  // namespace kv::skin::test
