// The equaliser element on an engine: start values, colours, the host's
// calls, the user's drag and the persistence value.
#include "skin/widgets/ZkEQ.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "activex/equalizer/CKv_equalizerCtrl.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/widgets/ControlLibraries.h"
#include "skin/widgets/tests/WidgetsFixture.h"

namespace kv::skin::test {
namespace {

// Gives each test an engine whose equalizer elements get a directly built control, so only the
// library test at the end goes through the shared library.
struct EqFixture : WidgetsFixture {
    void SetUp() override {
        WidgetsFixture::SetUp();
        SetEqualizerMaker([] { return std::make_unique<kv::equalizer::CKv_equalizerCtrl>(); });
        // Comes before any element is added, because the tests put stored values in place before
        // Build() and elements read them as they are built.
        engine->LoadPersistence();
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        // The maker is set outside the engine and would outlive this test, so it is emptied again,
        // after the base has torn down.
        SetEqualizerMaker({});
    }
    int32_t AddEq(const std::vector<std::pair<std::string, std::string>>& specials,
                  const std::string& persist = "User1") {
        const int32_t i = AddElement("MA_EQ", "EQUALIZER", "MAIN", "", specials);
        GetRecord(i).width = 200;
        GetRecord(i).height = 100;
        GetRecord(i).FunctionName = "MA_EQ_CM";
        GetRecord(i).Persistent = persist;
        return i;
    }
    ZkEQ& Eq(int32_t i) { return Widget<ZkEQ>(i); }
    void BuildAndShowMain() {
        Build();
        engine->SetScene(1, {});
        engine->PaintScene(1);
        layer->Pump();
        host.calls.clear();
    }
    // Reads the text kept under the element's name and the User1 persistence, which is empty when
    // nothing was stored.
    std::string Stored() {
        return engine->PersistanceMaster()->GetPersistantValue("MA_EQ", ZkPersistanceMaster2::CPersistenz("User1"));
    }
    // Picks the equalizer's commands out of the host calls, so that other traffic from the scene
    // does not disturb the counts.
    std::vector<std::string> EqCommands() {
        std::vector<std::string> out;
        for (const std::string& c : host.calls)
            if (c.find("EQ_CHANGED") != std::string::npos) out.push_back(c);
        return out;
    }
};

TEST_F(EqFixture, StartValuesFromThePersistenceValueOrTheSpecials) {
    struct Case {
        std::string stored;
        std::vector<std::pair<std::string, std::string>> specials;
        EqBands bands;
    };
    // Text that is no number, as in value3, gives 0, and bands without a special stay at 0. In the
    // last case the stored text wins over the special: band 0 reads 0 and not 250.
    const Case cases[] = {
        {"", {}, {}},  // nothing stored, no specials: all at the bottom
        {"", {{"value0", "250"}, {"value3", "x"}, {"value9", "1000"}}, {250, 0, 0, 0, 0, 0, 0, 0, 0, 1000}},
        {"0$%$100$%$200$%$300$%$400$%$500$%$600$%$700$%$800$%$900",
         {{"value0", "250"}},
         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that a value stored by one case cannot reach the next.
        TearDown();
        SetUp();
        AddScene("MAIN");
        const int32_t i = AddEq(c.specials);
        if (!c.stored.empty())
            engine->PersistanceMaster()->SetPersistantValue(ZkPersistanceMaster2::CPersistenz("User1"), "MA_EQ",
                                                            c.stored);
        Build();
        ASSERT_NE(Eq(i).EQ(), nullptr);
        for (int32_t b = 0; b < 10; ++b) {
            EXPECT_EQ(Eq(i).GetEQBandValue(b), std::to_string(c.bands[size_t(b)])) << c.stored << " band " << b;
        }
    }
}

TEST_F(EqFixture, ColoursFromTheSpecialsRedFirst) {
    AddScene("MAIN");
    const int32_t i =
        AddEq({{"BACKCOLOR", "0x102030"}, {"FORECOLOR", "&H405060"}, {"LINECOLOR1", "zz"}, {"LINECOLOR2", "0xFFFFFF"}});
    Build();
    auto* control = dynamic_cast<kv::equalizer::CKv_equalizerCtrl*>(Eq(i).EQ()->Control());
    ASSERT_NE(control, nullptr);
    // Both prefixes, 0x and &H, are read as hexadecimal with red in the highest byte, so the
    // values arrive unchanged. The unreadable "zz" gives 0.
    EXPECT_EQ(control->Settings().background, 0x102030u);
    EXPECT_EQ(control->Settings().grid, 0x405060u);
    EXPECT_EQ(control->Settings().lineInside, 0u);
    EXPECT_EQ(control->Settings().lineOutside, 0xFFFFFFu);
}

TEST_F(EqFixture, HostSetsBandsWithoutACommandOrAStore) {
    AddScene("MAIN");
    const int32_t i = AddEq({});
    Build();
    // One text carries all ten bands in order, separated by "$%$", the same form the persistence
    // value has.
    Eq(i).SetEQValues("100$%$100$%$100$%$100$%$100$%$100$%$100$%$100$%$100$%$100");
    for (int32_t b = 0; b < 10; ++b) EXPECT_EQ(Eq(i).GetEQBandValue(b), "100");
    // A band outside 0..1000 keeps its slider where it was.
    Eq(i).SetEQValues("1200$%$0$%$0$%$0$%$0$%$0$%$0$%$0$%$0$%$0");
    EXPECT_EQ(Eq(i).GetEQBandValue(0), "100");
    EXPECT_EQ(Eq(i).GetEQBandValue(1), "0");
    // An empty text sends again what the form holds.
    Eq(i).SetEQValues("");
    EXPECT_EQ(Eq(i).GetEQBandValue(1), "0");
    // The form keeps the refused 1200 while the slider stays at 100, so the two can differ.
    // Sending the form's values again therefore leaves band 0 at 100 as well.
    EXPECT_EQ(Eq(i).EQ()->Bands()[0], 1200);
    EXPECT_TRUE(EqCommands().empty());
    EXPECT_EQ(Stored(), "");
}

TEST_F(EqFixture, DragOnTheSceneStoresAndSendsPerStep) {
    AddScene("MAIN");
    const int32_t i = AddEq({});
    BuildAndShowMain();
    const window::WindowId w = Eq(i).EQ()->Window();
    ASSERT_NE(w, window::kNoWindow);
    EXPECT_EQ(layer->Parent(w), engine->SceneWindows[1]->hwnd());
    // The element's rectangle in the scene: at (10, 10), 200 x 100.
    const gfx2d::Rect r = layer->ScreenRect(w);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 100);
    // Press on band 1 at the top, drag to band 6 at the top, release.
    backend->MouseMove({r.left + 29, r.top + 16});
    backend->MouseDown({r.left + 29, r.top + 16}, window::kButtonLeft);
    layer->Pump();
    // The press alone already moves band 1 and sends a command, before any movement.
    EXPECT_EQ(EqCommands().size(), 1u);
    backend->MouseMove({r.left + 129, r.top + 16});
    layer->Pump();
    backend->MouseUp({r.left + 129, r.top + 16}, window::kButtonLeft);
    layer->Pump();
    const auto commands = EqCommands();
    // The single move from band 1 to band 6 counts as one step and the release adds nothing, which
    // makes two commands.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_NE(commands[0].find("MA_EQ_CM EQ_CHANGED MA_EQ"), std::string::npos) << commands[0];
    // The pointer jumps 100 pixels, five bands of 20, in one move. The bands passed on the way are
    // set too, so 1 to 6 all stand at 1000 and not just the two ends.
    EXPECT_EQ(Stored(), "0$%$1000$%$1000$%$1000$%$1000$%$1000$%$1000$%$0$%$0$%$0");
    // The next start reads the bands back.
    const std::string stored = Stored();
    TearDown();
    SetUp();
    AddScene("MAIN");
    const int32_t again = AddEq({});
    engine->PersistanceMaster()->SetPersistantValue(ZkPersistanceMaster2::CPersistenz("User1"), "MA_EQ", stored);
    Build();
    EXPECT_EQ(Eq(again).GetEQBandValue(6), "1000");
    EXPECT_EQ(Eq(again).GetEQBandValue(7), "0");
}

TEST_F(EqFixture, WithoutTheControlNothingShowsAndBandsReadZero) {
    // A maker that returns null stands for a control that cannot be loaded. Setting bands and
    // painting must then do nothing, and band 0 reads 0 despite its special of 700.
    SetEqualizerMaker([] { return nullptr; });
    AddScene("MAIN");
    const int32_t i = AddEq({{"value0", "700"}});
    Build();
    EXPECT_EQ(Eq(i).GetEQBandValue(0), "0");
    Eq(i).SetEQValues("1$%$2");
    Eq(i).Paint();
    EXPECT_EQ(Eq(i).GetEQBandValue(0), "0");
}

TEST(EqualizerLibrary, TheFactoryMakesAControl) {
    std::string folder = KV_EQUALIZER_LIBRARY;
    // Cuts the file name off the library's path, because the factory takes the folder.
    folder.erase(folder.rfind('/'));
    std::unique_ptr<KV_Equalizer> control = MakeEqualizerControl(folder);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetSliderCount(), 10);
    control->Resize(200, 100);
    control->SetSliderPosition(2, 0.25f);
    // Comparing floats exactly works here because 0.25 has an exact binary form.
    EXPECT_EQ(control->GetSliderPosition(2), 0.25f);
}

}  // namespace
}  // namespace kv::skin::test
