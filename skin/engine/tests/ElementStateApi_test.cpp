/*
 * Checks the engine calls that look up, change, paint and load elements and scenes, using elements
 * that write down what reaches them. A typical test adds its elements, calls Build, empties the
 * log with Take and then drives the engine, so the next Take holds just the calls under test. The
 * elements share one log and each entry starts with the element's name, so a comparison covers the
 * receiver, the arguments and the order across elements. Element and scene indices count from 1.
 * Index 0 names no element, while LoadSources takes it as a request for every scene.
 */
#include <gtest/gtest.h>

#include <limits>

#include "skin/engine/tests/SkinTablesFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// Records every protocol call the engine makes, with its arguments.
struct Recording : ZkElement {
    // Not owned. It points at the fixture's vector, which has to stay in place while elements can
    // still be called.
    std::vector<std::string>* log;
    double scrollerValue = 0;
    explicit Recording(std::vector<std::string>* l) : log(l) {}
    // BName is read at the moment of the call, so an entry carries the right name only once
    // CreateElement has copied the record.
    void Add(const std::string& s) { log->push_back(BName + " " + s); }
    static std::string B(bool v) { return v ? "1" : "0"; }
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    // The window's address differs from run to run, so the entry keeps only whether a window was
    // given.
    void SetLeinwand(ZkSceneWindow* F) override { Add(std::string("canvas ") + (F ? "scene" : "none")); }
    void Paint() override { Add("Paint"); }
    void LoadGraphics(ZkSourceMaster*) override { Add("LoadGraphics"); }
    void PushMe(bool DoCalls) override { Add("PushMe " + B(DoCalls)); }
    // The silent form of the state change. The state arrives as a number: 0 passive, 1 passive
    // rollover, 2 active, 3 active rollover, 4 invisible. It comes by reference, and this override
    // leaves it as it was.
    void SetElementState(int32_t& s, bool force, bool fromfade) override {
        Add("SetElementState " + std::to_string(s) + " " + B(force) + " " + B(fromfade));
    }
    void SetElementStateLoud(int32_t& s, bool force) override {
        Add("SetElementStateLoud " + std::to_string(s) + " " + B(force));
    }
    void SetElementVisible(bool v) override { Add("SetElementVisible " + B(v)); }
    void SetText(std::string& t, std::string color, std::string state) override {
        Add("SetText " + t + "|" + color + "|" + state);
    }
    void SetBPMZahl(int32_t bpm) override { Add("SetBPMZahl " + std::to_string(bpm)); }
    // The three getters answer without logging, so reading a scroller leaves no trace in Take. The
    // percent and per-mille answers are fixed and differ from each other, which shows up a getter
    // wired to the wrong member.
    double GetScrollerByValue() override { return scrollerValue; }
    int32_t GetScrollerByPercent() override { return 42; }
    int32_t GetScrollerByPromille() override { return 420; }
    void SetScrollerByValue(double v, bool silent, bool force) override {
        // std::to_string writes a double with six decimals, so 2.5 is logged as "2.500000" and the
        // expected strings have to be spelled that way.
        Add("ByValue " + std::to_string(v) + " " + B(silent) + " " + B(force));
    }
    void SetScrollerByPercent(int32_t v, bool silent, bool force) override {
        Add("ByPercent " + std::to_string(v) + " " + B(silent) + " " + B(force));
    }
    void SetScrollerByPromille(int32_t v, bool silent, bool force) override {
        Add("ByPromille " + std::to_string(v) + " " + B(silent) + " " + B(force));
    }
    void PlayMeExtern(double t, double w) override {
        // The casts drop any fraction, so 12.0 and 4.0 are logged as "12 4".
        Add("PlayMeExtern " + std::to_string(int(t)) + " " + std::to_string(int(w)));
    }
    void StopMe() override { Add("StopMe"); }
    std::string GetSpecialValue(const std::string& key) override { return "special " + key; }
    void PopScroller(int32_t x, int32_t y) override {
        Add("PopScroller " + std::to_string(x) + " " + std::to_string(y));
    }
    void PopdownScroller() override { Add("PopdownScroller"); }
    void ShowPopUpScrollerAtPos(int32_t l, int32_t t, bool stay, bool pos) override {
        Add("ShowAt " + std::to_string(l) + " " + std::to_string(t) + " " + B(stay) + " " + B(pos));
    }
    void HidePopUpScroller() override { Add("Hide"); }
    void SetPopUpPosition(int32_t l, int32_t t) override {
        Add("SetPos " + std::to_string(l) + " " + std::to_string(t));
    }
    // Four different numbers, so that two swapped out-parameters would show in the test that reads
    // them back.
    void GetPopUpPosition(int32_t& l, int32_t& t, int32_t& w, int32_t& h) override { l = 1, t = 2, w = 3, h = 4; }
};

// Runs the table fixture with recording elements and three scenes: MAIN is 1, TWO is 2 and THREE
// is 3. Scene 4 is therefore the first index past the end unless a test adds more.
struct StateApiTest : SkinTablesFixture {
    std::vector<std::string> log;
    void SetUp() override {
        SkinTablesFixture::SetUp();
        // The factory gives a Recording for every record, whatever its keyword, so the engine can
        // tell kinds apart only by the record's text. The host is connected after this assignment
        // because the connection belongs to the engine object it is made on.
        engine = MakeEngine([this](const ZkTransferbutton&) { return std::make_unique<Recording>(&log); });
        engine->SetComObject(&host);
        for (const char* s : {"MAIN", "TWO", "THREE"}) AddScene(s);
    }
    // The cast is unchecked. It holds because this fixture's factory makes nothing but Recording,
    // and the caller must pass an index that exists.
    Recording& At(int32_t i) { return static_cast<Recording&>(*engine->Elements[size_t(i)]); }
    // Hands out the entries so far and leaves the log empty, so each call sees only what happened
    // since the previous one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};
}  // namespace

// Names match without regard to case. An empty name and an unknown one both give 0, so a caller
// cannot tell the two apart by the answer.
TEST_F(StateApiTest, ElementIndexByName) {
    const int32_t play = AddElement("MA_PLAY", "BUTTON");
    Build();
    EXPECT_EQ(engine->GetElementIndex("MA_PLAY"), play);
    EXPECT_EQ(engine->GetElementIndex("ma_Play"), play);
    EXPECT_EQ(engine->GetElementIndex(""), 0);
    EXPECT_EQ(engine->GetElementIndex("MA_NONE"), 0);
    EXPECT_EQ(engine->GetWaveeditorElement("ma_play"), engine->Elements[size_t(play)].get());
}

TEST_F(StateApiTest, IndicesThatNameNoElementReachNothing) {
    // One element whose type text names several kinds at once. The kind tests in the setters then
    // have little reason to turn a call away, which leaves the index as the thing being tested. It
    // gets index 1, so 2 is the first index past the end.
    AddElement("A", "BUTTON scroller turntable shaped");
    Build();
    Take();
    for (int32_t bad : {0, -1, 2, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(engine->PushButton(bad), 0);
        EXPECT_EQ(engine->PushButtonSilent(bad), 0);
        EXPECT_EQ(engine->SetButtonState(bad, "active"), 0);
        EXPECT_EQ(engine->SetButtonStateSilent(bad, "active"), 0);
        EXPECT_EQ(engine->SetElementVisible(bad, true), 0);
        EXPECT_EQ(engine->RefreshElement(bad), 0);
        // A bad index answers "passive", unlike an existing element of a kind without a button
        // state, which answers an empty string.
        EXPECT_EQ(engine->GetButtonState(bad), "passive");
        EXPECT_EQ(engine->Button_SetShapedButton_IgnoreFindwindowCheck(bad, true), 0);
        EXPECT_EQ(engine->GetScrollerValue(bad), 0);
        EXPECT_EQ(engine->GetScrollerValue_dbl(bad), 0.0);
        EXPECT_EQ(engine->GetScrollerPercent(bad), 0);
        EXPECT_EQ(engine->GetScrollerPromille(bad), 0);
        EXPECT_EQ(engine->SetScrollerValue(bad, 1.0), 0);
        EXPECT_EQ(engine->SetScrollerPromilleSilent(bad, 1), 0);
        EXPECT_EQ(engine->SetText(bad, "x"), "");
        EXPECT_EQ(engine->SetBPM(99, bad), 0);
        EXPECT_EQ(engine->PlayMe(bad, 1, 2), 0);
        EXPECT_EQ(engine->StopMe(bad), 0);
        EXPECT_EQ(engine->GetElemetWidth(bad) + engine->GetElemetHeight(bad) + engine->GetElemetLeft(bad) +
                      engine->GetElemetTop(bad),
                  0);
        EXPECT_EQ(engine->GetElemetSpecial(bad, "k"), "");
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine->GetBPM(), 99);  // stored even when no element took it
}

// The loud setter ends in SetElementStateLoud and the silent one in SetElementState with fromfade
// 0. Leaving out the last argument means force, hence the 1 at the end of the first loud entry.
// State names ignore case, and an unknown or empty name becomes state 0: "no such state" is logged
// as "SetElementStateLoud 0 1".
TEST_F(StateApiTest, PushAndStateMembersPassTheirArguments) {
    const int32_t a = AddElement("A", "BUTTON");
    Build();
    Take();
    engine->PushButton(a);
    engine->PushButtonSilent(a);
    engine->SetButtonState(a, "active");
    engine->SetButtonState(a, "ACTIVEROLLOVER", false);
    engine->SetButtonState(a, "no such state");
    engine->SetButtonStateSilent(a, "Invisible");
    engine->SetButtonStateSilent(a, "passiverollover", false);
    engine->SetButtonStateSilent(a, "");
    engine->SetElementVisible(a, false);
    engine->RefreshElement(a);
    engine->SetText(a, "Play", "&HFF", "active");
    engine->PlayMe(a, 12, 4);
    engine->StopMe(a);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A PushMe 1", "A PushMe 0", "A SetElementStateLoud 2 1",
                                                "A SetElementStateLoud 3 0", "A SetElementStateLoud 0 1",
                                                "A SetElementState 4 1 0", "A SetElementState 1 0 0",
                                                "A SetElementState 0 1 0", "A SetElementVisible 0", "A Paint",
                                                "A SetText Play|&HFF|active", "A PlayMeExtern 12 4", "A StopMe"}));
    EXPECT_EQ(engine->GetElemetLeft(a), 10);
    EXPECT_EQ(engine->GetElemetWidth(a), 20);
    EXPECT_EQ(engine->GetElemetSpecial(a, "Key"), "special Key");
}

// Rollover states count as their base state, so 1 reads passive and 3 reads active, while
// invisible (4) reads as an empty string. BUTTON is found inside a longer type text such as "push
// button", but "strips" does not count as STRIP.
TEST_F(StateApiTest, ButtonStateByKindAndState) {
    struct Case {
        const char* keyword;
        int32_t state;
        const char* answer;
    };
    const Case cases[] = {
        {"BUTTON", 0, "passive"}, {"push button", 1, "passive"}, {"button", 2, "active"}, {"BUTTON", 3, "active"},
        {"BUTTON", 4, ""},        {"strip", 2, "active"},        {"STRIP", 1, "passive"}, {"strips", 2, ""},
        {"LISTBOX", 0, ""},
    };
    // Keyword and state together make each name unique, for example "EBUTTON0" and "EBUTTON3", so
    // the name index keeps the rows apart.
    for (const Case& c : cases) AddElement(std::string("E") + c.keyword + std::to_string(c.state), c.keyword);
    Build();
    // Indices follow the order of adding and start at 1, so the second loop can walk the cases and
    // the elements side by side.
    int32_t i = 1;
    for (const Case& c : cases) {
        // Written straight into the element, so the answer depends on the stored state alone and
        // not on how a setter got it there.
        At(i).BStatus = c.state;
        EXPECT_EQ(engine->GetButtonState(i), c.answer) << c.keyword << " " << c.state;
        ++i;
    }
}

// A repeated index is dropped and keeps its first place: adding 3, 1, 3 leaves 3, 1 rather than 1,
// 3. No element is built here, so the collection takes indices without checking that they exist.
TEST_F(StateApiTest, PushCollectionHoldsEachIndexOnce) {
    engine->AddToPushColl(3);
    engine->AddToPushColl(1);
    engine->AddToPushColl(3);
    EXPECT_EQ(engine->pushColl.Items(), (std::vector<int32_t>{3, 1}));
}

// Both calls are made the same way. Only the type text decides whether the flag is set, and the
// plain button keeps its default.
TEST_F(StateApiTest, OnlyShapedButtonsTakeTheFindWindowSwitch) {
    const int32_t shaped = AddElement("S", "BUTTON SHAPED");
    const int32_t plain = AddElement("P", "BUTTON");
    Build();
    engine->Button_SetShapedButton_IgnoreFindwindowCheck(shaped, true);
    engine->Button_SetShapedButton_IgnoreFindwindowCheck(plain, true);
    EXPECT_TRUE(At(shaped).ignoreFindWindowCheck);
    EXPECT_FALSE(At(plain).ignoreFindWindowCheck);
}

// Every setter answers 0 whether or not the element took the value, so the log is the only
// evidence. The scroller and the turner take all six calls, the turntable takes one and the button
// none, which makes 13 entries. They come grouped by element because the outer loop runs over the
// elements.
TEST_F(StateApiTest, ScrollerSettersTestTheKind) {
    const int32_t scroller = AddElement("S", "hscroller");
    const int32_t turner = AddElement("T", "TURNER");
    const int32_t table = AddElement("TT", "TURNTABLE");
    const int32_t button = AddElement("B", "BUTTON");
    Build();
    Take();
    for (int32_t i : {scroller, turner, table, button}) {
        EXPECT_EQ(engine->SetScrollerValue(i, 2.5), 0);
        EXPECT_EQ(engine->SetScrollerPercent(i, 50), 0);
        EXPECT_EQ(engine->SetScrollerPromille(i, 500), 0);
        EXPECT_EQ(engine->SetScrollerValueSilent(i, 1.5), 0);
        EXPECT_EQ(engine->SetScrollerPercentSilent(i, 5, false), 0);
        EXPECT_EQ(engine->SetScrollerPromilleSilent(i, 7), 0);
    }
    // The last two digits of an entry are silent and force. The loud setters therefore end in "0
    // 1", and the percent call with force switched off ends in "1 0".
    const std::vector<std::string> both = {"ByValue 2.500000 0 1", "ByPercent 50 0 1", "ByPromille 500 0 1",
                                           "ByValue 1.500000 1 1", "ByPercent 5 1 0",  "ByPromille 7 1 1"};
    std::vector<std::string> expected;
    for (const char* name : {"S", "T"})
        for (const std::string& call : both) expected.push_back(std::string(name) + " " + call);
    // A turntable is reached only by the loud per-mille setter.
    expected.push_back("TT ByPromille 500 0 1");
    EXPECT_EQ(Take(), expected);
}

// A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. Values that do
// not fit a 32-bit integer, such as 1e12, and not-a-number give 0 instead of going through a
// conversion that C++ leaves undefined.
TEST_F(StateApiTest, ScrollerValueRoundsHalfToEven) {
    const int32_t s = AddElement("S", "scroller");
    Build();
    const std::pair<double, int32_t> cases[] = {{2.5, 2},   {3.5, 4},   {2.4999, 2},
                                                {-2.5, -2}, {-3.5, -4}, {7.0, 7},
                                                {1e12, 0},  {-1e12, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [value, rounded] : cases) {
        At(s).scrollerValue = value;
        EXPECT_EQ(engine->GetScrollerValue(s), rounded) << value;
    }
    At(s).scrollerValue = 2.5;
    // The double getter hands the value on unrounded, where the integer getter gave 2 for the same
    // 2.5.
    EXPECT_EQ(engine->GetScrollerValue_dbl(s), 2.5);
    EXPECT_EQ(engine->GetScrollerPercent(s), 42);
    EXPECT_EQ(engine->GetScrollerPromille(s), 420);
}

// The elements are added with rulers and matrices mixed, so plain index order would give R1, M1,
// R2, M2. The expected M1, M2, R1, R2 needs all matrices served before the first ruler, with index
// order kept inside each group. The button is passed over.
TEST_F(StateApiTest, TempoGoesToDrumMatricesBeforeBarRulers) {
    AddElement("R1", "TAKTLEISTE");
    AddElement("M1", "DRUMMATRIX");
    const int32_t other = AddElement("X", "BUTTON");
    AddElement("R2", "taktleiste");
    AddElement("M2", "drummatrix");
    Build();
    Take();
    engine->SetBPM(120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"M1 SetBPMZahl 120", "M2 SetBPMZahl 120", "R1 SetBPMZahl 120",
                                                "R2 SetBPMZahl 120"}));
    EXPECT_EQ(engine->GetBPM(), 120);
    engine->SetBPM(90, other);  // any class, when named
    EXPECT_EQ(Take(), std::vector<std::string>{"X SetBPMZahl 90"});
    EXPECT_EQ(engine->GetBPM(), 90);
}

// The elements are added as L, F, S, F2 but painted by layer, and within a layer in the order of
// adding: F, F2, S, L. Each one gets its canvas directly before its own Paint. The element in
// scene TWO stays untouched.
TEST_F(StateApiTest, PaintSceneGivesTheCanvasThenPaintsFirstSecondLast) {
    AddElement("L", "BUTTON", "MAIN", "last");
    AddElement("F", "BUTTON", "MAIN", "first");
    AddElement("S", "BUTTON", "MAIN", "second");
    AddElement("F2", "BUTTON", "MAIN", "FIRST");
    AddElement("O", "BUTTON", "TWO");
    Build();
    Take();
    // Scenes 0 and 4 do not exist here, and painting them must do nothing at all. Zero does not
    // mean every scene, as it does for LoadSources.
    engine->PaintScene(0);
    engine->PaintScene(4);
    EXPECT_TRUE(Take().empty());
    engine->PaintScene(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"F canvas scene", "F Paint", "F2 canvas scene", "F2 Paint",
                                                "S canvas scene", "S Paint", "L canvas scene", "L Paint"}));
}

TEST_F(StateApiTest, GraphicsBlockModeLoadsEverySceneOnceAndWritesTheBlock) {
    AddElement("A", "BUTTON", "MAIN");
    AddElement("B", "BUTTON", "TWO");
    AddElement("C", "BUTTON", "THREE");
    Build();
    Take();
    int32_t writes = 0;
    engine->GraphicsBlockWriter = [&] { ++writes; };
    engine->Grafikblockbearbeitung = true;
    engine->BlockFilePresent = false;
    // With no block file yet, asking for scene 3 loads all three scenes, since the block is
    // written from the whole skin. The write happens once and sets BlockFilePresent.
    engine->LoadSources(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A LoadGraphics", "B LoadGraphics", "C LoadGraphics"}));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(engine->BlockFilePresent);
    // With the block present, the same call loads only the scene it names. Scene 0 still loads
    // everything but does not write the block again.
    engine->LoadSources(3);
    EXPECT_EQ(Take(), std::vector<std::string>{"C LoadGraphics"});
    engine->LoadSources(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A LoadGraphics", "B LoadGraphics", "C LoadGraphics"}));
    EXPECT_EQ(writes, 1);
}

// The writer is installed here too, so the zero count shows that the mode switch, and not a
// lacking callback, keeps the block from being written.
TEST_F(StateApiTest, WithoutGraphicsBlockModeOneSceneLoadsAndNoBlockIsWritten) {
    AddElement("A", "BUTTON", "MAIN");
    AddElement("B", "BUTTON", "TWO");
    Build();
    Take();
    int32_t writes = 0;
    engine->GraphicsBlockWriter = [&] { ++writes; };
    engine->LoadSources(2);
    EXPECT_EQ(Take(), std::vector<std::string>{"B LoadGraphics"});
    engine->LoadSources(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A LoadGraphics", "B LoadGraphics"}));
    EXPECT_EQ(writes, 0);
}

TEST_F(StateApiTest, SceneNames) {
    EXPECT_EQ(engine->GetSceneName(2), "TWO");
    EXPECT_EQ(engine->GetSceneName(0), "");
    EXPECT_EQ(engine->GetSceneName(4), "");
    EXPECT_EQ(engine->GetSceneName(-1), "");
}

TEST_F(StateApiTest, SetSceneNestsAChildThatNamesItsOwnParent) {
    for (int32_t s = 4; s <= 12; ++s) AddScene("S" + std::to_string(s));
    Build();
    // A plain 3 is nested in the main scene 1. In 30012 the part above ten thousand names the
    // parent and the rest the child: 30012 = 3 * 10000 + 12, so scene 12 goes into scene 3. Scenes
    // up to 12 are added first so that this child exists.
    engine->SetScene(1, {3, 30012});
    for (int32_t s = 1; s <= 12; ++s) {
        SCOPED_TRACE(s);
        const bool shown = s == 1 || s == 3 || s == 12;
        EXPECT_EQ(engine->SceneStates[size_t(s)].visible, shown);
        EXPECT_EQ(layer->IsShown(engine->SceneWindows[size_t(s)]->hwnd()), shown);
    }
    // The nesting is kept twice, in SceneStates and in the window layer's parent links, and the
    // two have to agree.
    EXPECT_EQ(engine->SceneStates[3].parentIndex, 1);
    EXPECT_EQ(engine->SceneStates[12].parentIndex, 3);
    EXPECT_EQ(engine->SceneStates[12].parentHwnd, engine->SceneWindows[3]->hwnd());
    EXPECT_EQ(layer->Parent(engine->SceneWindows[12]->hwnd()), engine->SceneWindows[3]->hwnd());
    EXPECT_EQ(layer->Parent(engine->SceneWindows[3]->hwnd()), engine->SceneWindows[1]->hwnd());
    // Switching to another scene set hides the first one.
    engine->SetScene(2, {});
    for (int32_t s : {1, 3, 12}) EXPECT_FALSE(layer->IsShown(engine->SceneWindows[size_t(s)]->hwnd())) << s;
    EXPECT_TRUE(layer->IsShown(engine->SceneWindows[2]->hwnd()));
}

TEST_F(StateApiTest, PopUpSliderMembersReachTheElementAndTheDragList) {
    const int32_t s = AddElement("S", "popupscroller");
    Build();
    Take();
    // Popup takes no position. It uses the pointer's place, which is why 30 40 turns up in the
    // PopScroller entries.
    backend->MouseMove({30, 40});
    EXPECT_EQ(engine->PopupScroller_Popup(s), 0);
    EXPECT_TRUE(engine->scrollControlColl.Has(s));
    // The element is told to pop up again, but the drag list keeps a single entry for it.
    EXPECT_EQ(engine->PopupScroller_Popup(s), 0);  // still one entry
    EXPECT_EQ(engine->scrollControlColl.Items().size(), 1u);
    // One engine call makes two element calls: the position is set first, then the slider is shown
    // at the same place with stay on.
    EXPECT_EQ(engine->PopupScroller_ShowPopUpScrollerAtPos(s, 50, 60, true), 0);
    EXPECT_EQ(engine->PopupScroller_HidePopUpScroller(s), 0);
    EXPECT_EQ(engine->PopupScroller_Popdown(s), 0);
    int32_t l = 0, t = 0, w = 0, h = 0;
    EXPECT_EQ(engine->PopUpScroller_GetPopUpPosition(s, l, t, w, h), 0);
    EXPECT_EQ((std::vector<int32_t>{l, t, w, h}), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(engine->PopupScroller_SetPopUpPosition(99, 1, 1), 0);  // no such element
    EXPECT_EQ(Take(), (std::vector<std::string>{"S PopScroller 30 40", "S PopScroller 30 40", "S SetPos 50 60",
                                                "S ShowAt 50 60 1 0", "S Hide", "S PopdownScroller"}));
}

// The animator lookup ignores case and also tests the kind: MA_PLAY exists but is no animation, so
// it gives null just like an unknown name.
TEST_F(StateApiTest, SceneSurfaceHandlesAndTheAnimatorByName) {
    const int32_t animator = AddElement("AN_ANIMATOR", "ANIMATION");
    AddElement("MA_PLAY", "BUTTON");
    AddElement("MA_STRIP", "STRIP");
    Build();
    ASSERT_NE(engine->GetElement("AN_ANIMATOR"), nullptr);
    EXPECT_EQ(engine->GetAnimatorElement("AN_ANIMATOR"), engine->Elements[size_t(animator)].get());
    EXPECT_EQ(engine->GetAnimatorElement("an_animator"), engine->Elements[size_t(animator)].get());
    for (const char* other : {"MA_PLAY", "MA_STRIP", "MA_NONE", ""})
        EXPECT_EQ(engine->GetAnimatorElement(other), nullptr) << other;

    // A scene's handle names the window whose surface it draws on.
    const int32_t hdc = engine->GetsceneWindowHdc(2);
    ASSERT_NE(hdc, 0);
    // The handle carries the window's id, so converting it back has to give the same window as
    // GetSceneWindowHwnd. A scene that does not exist has handle 0.
    EXPECT_EQ(kv::window::WindowId(hdc), engine->GetSceneWindowHwnd(2));
    EXPECT_NE(engine->GetsceneWindowHdc(1), hdc);
    for (int32_t none : {0, -1, 4, 1000}) EXPECT_EQ(engine->GetsceneWindowHdc(none), 0) << none;
}
