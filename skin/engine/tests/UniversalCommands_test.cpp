// The universal commands: every name of the table, written in three letter
// cases, with its effect on the engine, its windows and a recording element;
// none of them calls the host.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "common/CaseFolding.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/FileBytes.h"
#include "testing/OwnElements.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace fs = std::filesystem;
namespace window = kv::window;

namespace {

// Runs commands by name through UniversalBefehl and compares the answer, the value list and the
// state left behind. An element factory supplies elements that write each recorded call to one log
// shared through the fixture, while a launch callback collects command lines instead of starting
// anything. A table of rows covers the command names, each row giving its values, a preparation
// and a check; the tests after it go deeper into ranges, conversion, page opening and the listing
// files. Commands can write into the value list and change engine state, so values and state are
// set afresh before a run.
struct RecordingElement : ZkElement {
    // Borrowed from the fixture, not owned: the vector must live as long as an element may still
    // record.
    std::vector<std::string>* log;
    explicit RecordingElement(std::vector<std::string>* l) : log(l) {}
    // The name in front tells the elements apart, since they all write to the same log. The log
    // therefore also shows the order of calls across elements.
    void GetRec(const std::string& s) { log->push_back(BName + " " + s); }
    // Only takes the data over from the context's record; nothing is drawn or created here.
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    void ActivateDragDrop(bool d) override { GetRec(std::string("ActivateDragDrop ") + (d ? "1" : "0")); }
    // The comma records the call first and then yields 77. The fixed answers 77, 55 and 66 differ,
    // so a row can tell whose answer came back.
    int32_t GetDialogHwnd() override { return GetRec("GetDialogHwnd"), 77; }
    void FadeButtonOut(const std::string& t) override { GetRec("FadeButtonOut " + t); }
    ZkValue UniversalBefehlAusfuehrenMod(const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d, const std::string& e) override {
        // The bars keep empty arguments visible: "SetPath" with four empty strings is logged as
        // "Mod SetPath||||".
        GetRec("Mod " + a + "|" + b + "|" + c + "|" + d + "|" + e);
        return std::string("done");
    }
    void CallContextmenu(int32_t m) override { GetRec("CallContextmenu " + std::to_string(m)); }
    void StartPlaying(int32_t s) override { GetRec("StartPlaying " + std::to_string(s)); }
    void SetSpeed(int32_t s) override { GetRec("SetSpeed " + std::to_string(s)); }
    void StopPlaying() override { GetRec("StopPlaying"); }
    // The master is only tested for null and never used, so the log can show whether the engine
    // passed one.
    void LoadSample(const std::string& p, ZkSourceMaster* m) override {
        GetRec("LoadSample " + p + (m ? " master" : ""));
    }
    void ShowUniDialogSave() override { GetRec("ShowUniDialogSave"); }
    void SetEQValues(const std::string& b) override { GetRec("SetEQValues " + b); }
    // Answering t + 1 rather than t separates the element's answer from the value passed in: 10
    // gives 11.
    int32_t StartMe(int32_t t) override { return GetRec("StartMe " + std::to_string(t)), t + 1; }
    void StopMe() override { GetRec("StopMe"); }
    void ResetMe() override { GetRec("ResetMe"); }
    void KillDialogByCancel() override { GetRec("KillDialogByCancel"); }
    void KillDialogByOK() override { GetRec("KillDialogByOK"); }
    void DialogSelectAll() override { GetRec("DialogSelectAll"); }
    int32_t GetMemDC(const std::string& n) override { return GetRec("GetMemDC " + n), 55; }
    int32_t GetMemDCHeight(const std::string& n) override { return GetRec("GetMemDCHeight " + n), 66; }
};

// One engine serves a whole test, so the rows of the table run on the same windows, elements and
// lists. What a row changes stays until another preparation or check undoes it.
struct UniversalCommands : EngineFixture {
    std::vector<std::string> elementLog;
    std::vector<std::vector<std::string>> launched;
    // Element indexes, looked up by name once the skin is loaded; they hold for the engine built
    // in SetUp.
    int32_t play = 0, stop = 0;
    // Filled by a row's preparation so that its check can compare the count after the command with
    // the one before it.
    int32_t presentsBefore = 0;
    fs::path debugFolder, appFolder;

    void SetUp() override {
        EngineFixture::SetUp();
        debugFolder = scratch / "debug";
        appFolder = scratch / "app";
        // The base fixture has already made an engine, but the factory, the debug folder and the
        // launcher go in through the constructor. It is dropped first and a new one is built from
        // the changed platform.
        engine.reset();
        SkinPlatform p = Platform();
        p.elementFactory = kv::test::OwnElements(
            [this](const ZkTransferbutton&) { return std::make_unique<RecordingElement>(&elementLog); });
        p.debugFolder = debugFolder;
        // Records the argument list and reports success, so no program starts while the tests run.
        p.launch = [this](const std::vector<std::string>& argv) { return launched.push_back(argv), true; };
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
        engine->SetScene(kMain, {kChild});
        // The name index is read after InitSkin has succeeded; the ASSERT above ends the setup
        // before this if it has not.
        play = engine->GetNameIndexCollection().Get("MA_PLAY");
        stop = engine->GetNameIndexCollection().Get("MA_STOP");
        fs::create_directories(appFolder / "Help");
        // Written with capitals on purpose for the rows that ask for help\index.html or
        // HELP\index.HTML: they must find this file and pass on its spelling on disk.
        std::ofstream(appFolder / "Help" / "Index.html") << "<html></html>";
        // Exists inside the application folder, so a refusal to open it cannot come from a missing
        // file or a wrong place.
        std::ofstream(appFolder / "run.sh") << "#!/bin/sh\n";
        // A real page beside the application folder: only its place can make the command refuse
        // it.
        std::ofstream(scratch / "outside.html") << "<html></html>";
    }
    ZkSceneWindow& Scene(int32_t i) { return *engine->SceneWindows[size_t(i)]; }
    window::WindowId BgHwnd() { return engine->Background().hWnd(); }
    std::string AppDoc() { return (appFolder / "Help" / "Index.html").string(); }
    // Not part of SetUp, so a row or test that opens files calls this itself before the command.
    void UseAppFolder() { engine->ApplicationPath = appFolder.string() + "/"; }
    // True only if all scene windows and the background agree with the wanted state. The count
    // starts at 1 because the background is asked separately, and empty slots are skipped.
    bool AllMouseEvents(bool on) {
        for (int32_t s = 1; s < int32_t(engine->SceneWindows.size()); ++s)
            if (engine->SceneWindows[size_t(s)] && Scene(s).SendMausEvents != on) return false;
        return engine->Background().MouseEvents() == on;
    }
    void SetMouseEvents(bool on) {
        // Slots may be null, so each is tested before use. The background is switched along with
        // the scenes, which gives a row a uniform start from which a change to a single window
        // stands out.
        for (auto& w : engine->SceneWindows)
            if (w) on ? w->ActivateEvents() : w->DeActivateEvents();
        on ? engine->Background().ActivateEvents() : engine->Background().DeActivateEvents();
    }
    // Whether the scene window lets generic events through to the host.
    bool UniversalEventsOn(int32_t s) {
        // The list is emptied before the probe so that older calls do not count, and again after
        // it because the table test expects no host calls once the check has run.
        host.calls.clear();
        Scene(s).Universalereignis("Probe", {});
        const bool on = !host.calls.empty();
        host.calls.clear();
        return on;
    }
};

using Values = std::vector<ZkValue>;
using Step = std::function<void(UniversalCommands&)>;
using Check = std::function<void(UniversalCommands&, const Values&)>;

// One run uses the parts in the order values, prepare, command, result, check. Rows may share a
// name; the label then tells them apart in the failure trace and has no other use.
struct Row {
    std::string name;
    Step values;  // fills vals; the element and scene indices are known only after init
    // Compared with the command's answer, type included, apart from UB_GetSceneWindow, whose
    // handle is not known when the table is written.
    ZkValue result;
    Step prepare;
    // Receives the values as they are after the command, so a check can also look at what the
    // command wrote into them.
    Check check;
    std::string label = {};
};

ZkValue one = int32_t{1};
// Shared by all rows and handed to the command itself, not as a copy, so a row has to set or clear
// it before each run.
Values vals;  // the values of the row being run

// The list is built again at each run. A command that lengthens its values would otherwise hand
// the longer list to the next spelling.
Step With(std::function<Values(UniversalCommands&)> f) {
    return [f](UniversalCommands& t) { vals = f(t); };
}
// Has to clear, not just do nothing, because the shared list still holds what the run before left
// there.
Step None() {
    return [](UniversalCommands&) { vals.clear(); };
}
Step Nothing() {
    return [](UniversalCommands&) {};
}
// Compares the whole log, so an extra or repeated call fails as well as a missing one. The
// expected list comes from a function that is called at check time and can read the fixture.
Check LogIs(std::function<std::vector<std::string>(UniversalCommands&)> f) {
    return [f](UniversalCommands& t, const Values&) { EXPECT_EQ(t.elementLog, f(t)); };
}

// The steps run after this function has returned, so they capture P by copy and reach the fixture
// only through their argument. Elements are picked by index, apart from UB_SetEQValues: there the
// last part of "1000$%$750$%$0$%$ma_play" names the element, in any letter case, and only
// "1000$%$750$%$0" is passed on to it.
std::vector<Row> Rows() {
    using T = UniversalCommands;
    // Reads the index when the row runs; when the table is built no fixture is at hand.
    auto P = [](T& t) { return t.play; };
    return {
        {"UB_UniDialog_Gethwnd", With([P](T& t) { return Values{P(t)}; }), int32_t{77}, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY GetDialogHwnd"}; })},
        {"UB_UniDialog_Gethwnd", With([](T&) { return Values{999}; }), int32_t{0}, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{}; }), "wrong index"},
        {"UB_UniDialog_SetParent", With([](T& t) { return Values{int32_t(t.Scene(kChild).hwnd())}; }), one,
         [](T& t) { t.layer->SetParent(t.Scene(kChild).hwnd(), window::kNoWindow); },
         [](T& t, const Values&) {
             // The preparation took the parent away, so finding the background here proves that
             // the command attached the window. It also moves the focus to it.
             EXPECT_EQ(t.layer->Parent(t.Scene(kChild).hwnd()), t.BgHwnd());
             EXPECT_EQ(t.layer->Focus(), t.Scene(kChild).hwnd());
         }},
        {"UB_FadeButtonOut", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY FadeButtonOut "}; })},
        {"UB_MausUhr", None(), one, Nothing(),
         [](T& t, const Values&) { EXPECT_EQ(t.backend->Cursor(), window::CursorKind::Wait); }},
        {"UB_MausZeiger", None(), one, [](T& t) { t.backend->SetCursor(window::CursorKind::Wait); },
         [](T& t, const Values&) { EXPECT_EQ(t.backend->Cursor(), window::CursorKind::Arrow); }},
        {"UB_NullMaus", None(), one, Nothing(),
         [](T& t, const Values&) {
             // The empty pointer is a 32 by 32 picture whose pixels are all fully transparent: the
             // shift by 24 leaves just the alpha byte, which must be 0.
             const auto& pic = t.backend->CursorPicture();
             ASSERT_EQ(pic.Width(), 32);
             for (int32_t y = 0; y < 32; ++y)
                 for (int32_t x = 0; x < 32; ++x) ASSERT_EQ(pic.View().GetPixel(x, y) >> 24, 0u) << x << "," << y;
         }},
        {"UB_MausHand", None(), one, Nothing(),
         [](T& t, const Values&) {
             EXPECT_EQ(t.backend->CursorPicture().Width(), 32);
             EXPECT_EQ(t.backend->CursorHotSpot().x, 6);
             EXPECT_EQ(t.backend->CursorHotSpot().y, 0);
         }},
        {"UB_UpdateWindow", None(), one, [](T& t) { t.presentsBefore = t.backend->PresentCount(); },
         [](T& t, const Values&) { EXPECT_EQ(t.backend->PresentCount(), t.presentsBefore + 1); }},
        {"UB_SetFocus", None(), one, [](T& t) { t.layer->SetFocus(t.Scene(kMain).hwnd()); },
         [](T& t, const Values&) { EXPECT_EQ(t.layer->Focus(), t.BgHwnd()); }},
        {"UB_SetFocus", With([](T&) { return Values{kMain}; }), one, [](T& t) { t.layer->SetFocus(t.BgHwnd()); },
         [](T& t, const Values&) { EXPECT_EQ(t.layer->Focus(), t.Scene(kMain).hwnd()); }, "scene"},
        {"UB_QuicktipsOn", None(), one, [](T& t) { t.engine->quicktipsOff = t.engine->quicktipLock = true; },
         [](T& t, const Values&) {
             // The preparation sets both flags, because switching quicktips on has to lift the
             // lock too.
             EXPECT_FALSE(t.engine->quicktipsOff);
             EXPECT_FALSE(t.engine->quicktipLock);
         }},
        {"UB_QuicktipsOff", None(), one, [](T& t) { t.engine->quicktipsOff = false; },
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->quicktipsOff); }},
        {"UB_LockSurface", None(), one, [](T& t) { t.engine->surfaceLocked = t.engine->mouseIsDown = false; },
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->surfaceLocked && t.engine->mouseIsDown); }},
        {"UB_UnlockSurface", None(), one, [](T& t) { t.engine->surfaceLocked = t.engine->mouseIsDown = true; },
         [](T& t, const Values&) { EXPECT_FALSE(t.engine->surfaceLocked || t.engine->mouseIsDown); }},
        {"UB_AnimatedCursorOn", With([](T&) { return Values{std::string("busy.ani")}; }), one, Nothing(),
         [](T&, const Values& v) {
             // The command appends its own entry: the list goes in with the file name alone and
             // comes back with a whole number 0 behind it. UB_AnimatedCursorOff does the same to
             // an empty list, which then holds just the 0.
             ASSERT_EQ(v.size(), 2u);
             EXPECT_EQ(v[1], ZkValue{int32_t{0}});
         }},
        {"UB_AnimatedCursorOff", None(), one, Nothing(), [](T&, const Values& v) { EXPECT_EQ(v, Values{int32_t{0}}); }},
        {"UB_AnimationOn", None(), one, [](T& t) { t.engine->animationsOff = true; },
         [](T& t, const Values&) { EXPECT_FALSE(t.engine->animationsOff); }},
        {"UB_AnimationOff", None(), one, [](T& t) { t.engine->animationsOff = false; },
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->animationsOff); }},
        {"UB_UNIDialogbefehl", With([P](T& t) {
             return Values{P(t), std::string("SetPath")};
         }),
         std::string("done"), Nothing(),
         [](T& t, const Values& v) {
             // The element gets five strings: the one that was given and four empty ones, hence
             // four bars.
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY Mod SetPath||||"});
             // The list itself is filled up to four entries, the index, the command and two empty
             // strings.
             EXPECT_EQ(v, (Values{t.play, std::string("SetPath"), std::string(), std::string()}));
         }},
        {"UB_UNIDialogbefehl", With([](T&) {
             // An index beyond the elements reaches no element and answers an empty value, not 0
             // as UB_UniDialog_Gethwnd does.
             return Values{999, std::string("SetPath")};
         }),
         ZkValue{}, Nothing(), LogIs([](T&) { return std::vector<std::string>{}; }), "wrong index"},
        {"UB_CallContextmenu", With([P](T& t) {
             return Values{P(t), 2};
         }),
         one, Nothing(), LogIs([](T&) { return std::vector<std::string>{"MA_PLAY CallContextmenu 2"}; })},
        {"UB_StartTurntable", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) {
             // The element is already listed before it is started, which sets up the duplicate
             // case.
             t.engine->playControlColl.Clear();
             for (int32_t i : {t.play}) t.engine->playControlColl.Add(i);
         },
         [](T& t, const Values&) {
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY StartPlaying 0"});
             // Starting an element that is already in the list must not enter it a second time.
             EXPECT_EQ(t.engine->playControlColl.Items(), std::vector<int32_t>{t.play});
         }},
        {"UB_SetTurntableSpeed", With([P](T& t) {
             // The speed arrives as a whole number. 1500.5 lies halfway and goes to the even
             // neighbour, 1500.
             return Values{P(t), 1500.5};
         }),
         one, Nothing(), LogIs([](T&) { return std::vector<std::string>{"MA_PLAY SetSpeed 1500"}; })},
        {"UB_StopTurntable", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) {
             t.engine->playControlColl.Clear();
             for (int32_t i : {t.play}) t.engine->playControlColl.Add(i);
         },
         [](T& t, const Values&) {
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY StopPlaying"});
             // Stopping leaves the element in playControlColl, unlike UB_StopDrumMatrix, which
             // takes its element out of playingColl.
             EXPECT_EQ(t.engine->playControlColl.Items(), std::vector<int32_t>{t.play});
         }},
        {"UB_SendMausEventsToCom", None(), one, [](T& t) { t.SetMouseEvents(false); },
         [](T& t, const Values&) { EXPECT_TRUE(t.AllMouseEvents(true)); }},
        {"UB_SendMausEventsToCom", With([](T&) { return Values{0}; }), one, [](T& t) { t.SetMouseEvents(false); },
         [](T& t, const Values&) {
             // Value 0 means the background alone, whereas no value at all means the background
             // and every scene window. The main scene must therefore stay off here.
             EXPECT_TRUE(t.engine->Background().MouseEvents());
             EXPECT_FALSE(t.Scene(kMain).SendMausEvents);
         },
         "background"},
        {"UB_SendNoMausEventsToCom", With([](T&) { return Values{kChild}; }), one, [](T& t) { t.SetMouseEvents(true); },
         [](T& t, const Values&) {
             // A scene index switches that window only; the other scene and the background keep
             // the state the preparation gave them.
             EXPECT_FALSE(t.Scene(kChild).SendMausEvents);
             EXPECT_TRUE(t.Scene(kMain).SendMausEvents);
             EXPECT_TRUE(t.engine->Background().MouseEvents());
         }},
        {"UB_SendDragEventsToCom", With([](T&) { return Values{kMain}; }), one,
         [](T& t) { t.Scene(kMain).DeActivateDragEvents(); },
         [](T& t, const Values&) {
             // The switch reaches the window and also the elements of its scene, which are told in
             // the order given below.
             EXPECT_TRUE(t.Scene(kMain).DoYouSendDragEvents());
             EXPECT_FALSE(t.Scene(kChild).DoYouSendDragEvents());
             // LAST, SECOND, then FIRST list.
             EXPECT_EQ(t.elementLog,
                       (std::vector<std::string>{"MA_PLAY ActivateDragDrop 1", "MA_STOP ActivateDragDrop 1",
                                                 "MA_BACKGROUND ActivateDragDrop 1"}));
         }},
        {"UB_SendNoDragEventsToCom", None(), one,
         [](T& t) {
             // Without a value the command addresses all scenes, so all windows are switched on
             // first and each has to change.
             for (auto& w : t.engine->SceneWindows)
                 if (w) w->ActivateDragEvents();
         },
         [](T& t, const Values&) {
             for (auto& w : t.engine->SceneWindows)
                 if (w) {
                     EXPECT_FALSE(w->DoYouSendDragEvents());
                 }
             // Other elements record their calls too, so this counts a single line instead of
             // comparing the log. The element must be told once, not once for each window.
             EXPECT_EQ(std::count(t.elementLog.begin(), t.elementLog.end(), "MA_PLAY ActivateDragDrop 0"), 1);
         }},
        {"UB_SendUniversalEventsToCom", With([](T&) { return Values{kChild}; }), one, Nothing(),
         [](T& t, const Values&) {
             // UniversalEventsOn empties the host's list itself, so probing a window does not
             // break the runner's check that no host call was made.
             EXPECT_TRUE(t.UniversalEventsOn(kChild));
             EXPECT_FALSE(t.UniversalEventsOn(kMain));
             // This row has no preparation, so the check switches the child off again. Otherwise
             // the next spelling would start with the events already on and prove nothing.
             t.Scene(kChild).DeActivateUniversalEvents();
         }},
        {"UB_SendNoUniversalEventsToCom", None(), one,
         [](T& t) {
             // Both windows start switched on, so the two checks below show that a call without
             // values reaches more than one scene.
             for (auto& w : t.engine->SceneWindows)
                 if (w) w->ActivateUniversalEvents();
         },
         [](T& t, const Values&) {
             EXPECT_FALSE(t.UniversalEventsOn(kChild));
             EXPECT_FALSE(t.UniversalEventsOn(kMain));
         }},
        {"UB_MausPosLockOff", None(), one, [](T& t) { t.engine->mousePosLockArmed = true; },
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->mousePosLockArmed); }},
        {"UB_SetAppVisibe", None(), one, [](T& t) { t.engine->Background().SetVisible(false); },
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->Background().Visible()); }},
        {"UB_SetAppInvisible", None(), one, [](T& t) { t.engine->Background().SetVisible(true); },
         [](T& t, const Values&) { EXPECT_FALSE(t.engine->Background().Visible()); }},
        {"UB_GetSceneWindow", With([](T&) { return Values{kChild}; }), ZkValue{}, Nothing(), [](T&, const Values&) {}},
        {"UB_LockMousePos", With([](T&) {
             return Values{100, 200, 10, 20};
         }),
         one, Nothing(),
         [](T& t, const Values&) {
             // The four values are the two positions followed by the two ranges.
             EXPECT_TRUE(t.engine->mousePosLockArmed);
             EXPECT_EQ(t.engine->mousePosLockX + t.engine->mousePosLockY, 300);
             // Both ranges are packed into one number: 10 * 100 + 20 is 1020, while swapped ranges
             // would give 2010.
             EXPECT_EQ(t.engine->mousePosLockRangeX * 100 + t.engine->mousePosLockRangeY, 1020);
         }},
        {"UB_SetJumpStep", With([P](T& t) {
             // The step is given as text and still arrives as the number 2.5; unlike the turntable
             // speed it keeps its fraction.
             return Values{P(t), std::string("2.5")};
         }),
         one, Nothing(), [](T& t, const Values&) { EXPECT_EQ(t.engine->Elements[size_t(t.play)]->JumpStep, 2.5); }},
        {"UB_SetWindow", With([](T&) {
             return Values{kChild, 10, 20, 300, 200};
         }),
         one, Nothing(),
         [](T& t, const Values&) {
             // The window reports fifteen units for each one given: 10 and 20 become 150 and 300,
             // and the size 300 by 200 becomes 4500 by 3000.
             EXPECT_EQ(t.Scene(kChild).left(), 150);
             EXPECT_EQ(t.Scene(kChild).top(), 300);
             EXPECT_EQ(t.Scene(kChild).width(), 4500);
             EXPECT_EQ(t.Scene(kChild).height(), 3000);
         }},
        {"UB_SetWindowPos", With([](T&) {
             return Values{kChild, 5, 6};
         }),
         one, Nothing(),
         [](T& t, const Values&) {
             // The same factor of fifteen applies: 5 gives 75 and 6 gives 90.
             EXPECT_EQ(t.Scene(kChild).left(), 75);
             EXPECT_EQ(t.Scene(kChild).top(), 90);
         }},
        {"UB_SetWindowSize", With([](T&) {
             return Values{kChild, 7, 8};
         }),
         one, Nothing(),
         [](T& t, const Values&) {
             // 7 * 15 is 105 and 8 * 15 is 120; the size command takes no position.
             EXPECT_EQ(t.Scene(kChild).width(), 105);
             EXPECT_EQ(t.Scene(kChild).height(), 120);
         }},
        {"UB_LoadSample", With([P](T& t) {
             // The caller gives only an index and a file name; the word master in the log shows
             // that the engine adds its own source master.
             return Values{P(t), std::string("loop.wav")};
         }),
         one, Nothing(), LogIs([](T&) { return std::vector<std::string>{"MA_PLAY LoadSample loop.wav master"}; })},
        {"UB_ShowDialog", With([](T&) { return Values{999}; }), one,
         [](T& t) { t.engine->quicktipText = "tip", t.engine->quicktipScene = 2; },
         [](T& t, const Values&) {
             EXPECT_EQ(t.engine->quicktipText, "");
             EXPECT_EQ(t.engine->quicktipScene, -1);
         },
         "wrong index still clears the quicktip"},
        {"UB_SHOWDIALOG", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY ShowUniDialogSave"}; })},
        {"UB_SetEQValues", With([](T&) { return Values{std::string("1000$%$750$%$0$%$ma_play")}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY SetEQValues 1000$%$750$%$0"}; })},
        {"UB_PrintBMPListe", With([](T&) { return Values{std::string("/tmp/kv-never/bmp.txt")}; }), one,
         [](T& t) { t.engine->InterfaceObject()->SPY = false; },
         [](T& t, const Values&) {
             // Neither the debug folder nor the place asked for may receive anything, so both are
             // looked at.
             EXPECT_FALSE(fs::exists(t.debugFolder / "bmp.txt"));
             EXPECT_FALSE(fs::exists("/tmp/kv-never"));
         },
         "spy off writes nothing"},
        {"UB_PrintBMPListe", With([](T& t) { return Values{(t.scratch / "elsewhere" / "bmp.txt").string()}; }), one,
         [](T& t) { t.engine->InterfaceObject()->SPY = true; },
         [](T& t, const Values&) {
             // Of the path asked for only the file name survives: the file appears in the debug
             // folder, and the folder named in the path is not even created.
             EXPECT_TRUE(fs::exists(t.debugFolder / "bmp.txt"));
             EXPECT_FALSE(fs::exists(t.scratch / "elsewhere"));
             // Removed so that the next spelling has to write the file itself, and so that the
             // rows with SPY off do not find it.
             fs::remove(t.debugFolder / "bmp.txt");
         },
         "spy on writes into the debug folder"},
        {"UB_PrintKonstListe", With([](T&) { return Values{std::string("C:\\Windows\\konst.txt")}; }), one,
         [](T& t) { t.engine->InterfaceObject()->SPY = false; },
         [](T& t, const Values&) { EXPECT_FALSE(fs::exists(t.debugFolder / "konst.txt")); }, "spy off writes nothing"},
        {"UB_PrintKonstListe", With([](T&) { return Values{std::string("C:\\Windows\\konst.txt")}; }), one,
         [](T& t) { t.engine->InterfaceObject()->SPY = true; },
         [](T& t, const Values&) {
             // The backslashes count as separators on this platform too; only konst.txt is left of
             // the path.
             EXPECT_TRUE(fs::exists(t.debugFolder / "konst.txt"));
             fs::remove(t.debugFolder / "konst.txt");
         },
         "spy on writes into the debug folder"},
        {"UB_ShowHelp", None(), one,
         [](T& t) {
             t.UseAppFolder();
             // The leading backslash does not make this an absolute path. It is taken from the
             // application folder and matched without regard to letter case, which leads to
             // Help/Index.html.
             t.engine->ApplicationRecord.Helppath = "\\help\\index.html";
             t.launched.clear();
         },
         [](T& t, const Values&) {
             EXPECT_EQ(t.launched, (std::vector<std::vector<std::string>>{{"xdg-open", t.AppDoc()}}));
         }},
        {"UB_ShowHelp", None(), one,
         [](T& t) {
             t.UseAppFolder();
             // The file is there and inside the folder, yet it is not a document, so the command
             // answers one and launches nothing.
             t.engine->ApplicationRecord.Helppath = "\\run.sh";
             t.launched.clear();
         },
         [](T& t, const Values&) { EXPECT_TRUE(t.launched.empty()); }, "no program"},
        {"UB_Minimize", With([](T&) { return Values{12345}; }), one, Nothing(),
         [](T& t, const Values&) {
             // The state is kept in the engine whether or not the window is shown, so it can be
             // checked without a condition.
             EXPECT_EQ(t.engine->BackgroundState, window::WindowState::Minimised);
             const window::WindowId bg = t.engine->Background().hWnd();
             // Only a shown background window goes to the task bar.
             if (t.engine->Layer().IsVisible(bg)) {
                 EXPECT_TRUE(t.backend->Natives().at(bg).minimised);
             }
         }},
        {"UB_Maximize", With([](T&) { return Values{kMain}; }), one,
         [](T& t) { t.engine->Background().SetVisible(false); },
         [](T& t, const Values&) {
             // Maximising must also bring back a background that was hidden, which is why the
             // preparation hides it.
             EXPECT_EQ(t.engine->BackgroundState, window::WindowState::Maximised);
             EXPECT_TRUE(t.engine->Background().Visible());
             EXPECT_EQ(t.layer->GetRect(t.BgHwnd()).Width(), 1024);
         }},
        {"UB_StartDrumMatrix", With([P](T& t) {
             return Values{P(t), 100};
         }),
         one, [](T& t) { t.engine->playingColl.Clear(); },
         [](T& t, const Values&) {
             // The element answers 101, but the command answers plain one and drops that number.
             // UB_StartDrumTaktleiste, in contrast, passes the element's answer on.
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY StartMe 100"});
             EXPECT_EQ(t.engine->playingColl.Items(), std::vector<int32_t>{t.play});
         }},
        {"UB_StopDrumMatrix", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) {
             t.engine->playingColl.Clear();
             // Two entries are listed so that the check can tell removing one element from
             // emptying the list.
             for (int32_t i : {t.stop, t.play}) t.engine->playingColl.Add(i);
         },
         [](T& t, const Values&) {
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY StopMe"});
             EXPECT_EQ(t.engine->playingColl.Items(), std::vector<int32_t>{t.stop});
         }},
        {"UB_StopDrumTaktleiste", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) {
             t.engine->playingColl.Clear();
             for (int32_t i : {t.stop}) t.engine->playingColl.Add(i);
         },
         [](T& t, const Values&) {
             // The element is told to stop although it was not listed, and the entry of the other
             // element stays.
             EXPECT_EQ(t.elementLog, std::vector<std::string>{"MA_PLAY StopMe"});
             EXPECT_EQ(t.engine->playingColl.Items(), std::vector<int32_t>{t.stop});
         }},
        {"UB_StartDrumTaktleiste", With([P](T& t) {
             return Values{P(t), 10};
         }),
         int32_t{11},
         [](T& t) {
             t.engine->playingColl.Clear();
             for (int32_t i : {t.stop}) t.engine->playingColl.Add(i);
         },
         [](T& t, const Values&) {
             // The started element is added behind the one already there. The row's result 11 is
             // the element's answer to 10.
             EXPECT_EQ(t.engine->playingColl.Items(), (std::vector<int32_t>{t.stop, t.play}));
         }},
        {"UB_ResetDrumMatrix", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) {
             t.engine->playingColl.Clear();
             for (int32_t i : {t.play}) t.engine->playingColl.Add(i);
         },
         [](T& t, const Values&) {
             // The order matters: a running element is stopped before it is reset. Its entry goes
             // as well, so the list ends empty.
             EXPECT_EQ(t.elementLog, (std::vector<std::string>{"MA_PLAY StopMe", "MA_PLAY ResetMe"}));
             EXPECT_TRUE(t.engine->playingColl.Empty());
         }},
        {"UB_GetUniversalbefehle", With([](T& t) { return Values{(t.scratch / "doc.txt").string()}; }), one, Nothing(),
         [](T& t, const Values&) { EXPECT_FALSE(fs::exists(t.scratch / "doc.txt")); }},
        {"UB_WWWViaFile", With([](T&) { return Values{std::string("HELP\\index.HTML")}; }), one,
         [](T& t) { t.UseAppFolder(), t.launched.clear(); },
         [](T& t, const Values&) {
             // The argument is the full path in the spelling found on disk, not the
             // HELP\index.HTML that was asked for.
             EXPECT_EQ(t.launched, (std::vector<std::vector<std::string>>{{"xdg-open", t.AppDoc()}}));
         }},
        {"UB_WWWViaURL", With([](T&) { return Values{std::string("https://example.org/a?b=1&c=2")}; }), one,
         [](T& t) { t.launched.clear(); },
         [](T& t, const Values&) {
             // The address goes through unchanged as one argument of its own, so the question mark
             // and the ampersand need no quoting.
             EXPECT_EQ(t.launched,
                       (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/a?b=1&c=2"}}));
         }},
        {"UB_CancelDialog", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY KillDialogByCancel"}; })},
        {"UB_DialogOK", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY KillDialogByOK"}; })},
        {"UB_DialogSelectAll", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         LogIs([](T&) { return std::vector<std::string>{"MA_PLAY DialogSelectAll"}; })},
        {"UB_GetMemDC", With([P](T& t) {
             // The name is passed to the element as given, and its answer 55 becomes the result.
             // The height command below works alike and answers 66.
             return Values{P(t), std::string("wave")};
         }),
         int32_t{55}, Nothing(), LogIs([](T&) { return std::vector<std::string>{"MA_PLAY GetMemDC wave"}; })},
        {"UB_GetMemDCheight", With([P](T& t) {
             return Values{P(t), std::string("wave")};
         }),
         int32_t{66}, Nothing(), LogIs([](T&) { return std::vector<std::string>{"MA_PLAY GetMemDCHeight wave"}; })},
        {"UB_LockButton", With([P](T& t) { return Values{P(t)}; }), one, Nothing(),
         [](T& t, const Values&) { EXPECT_TRUE(t.engine->Elements[size_t(t.play)]->buttonlocked); }},
        {"UB_UnLockButton", With([P](T& t) { return Values{P(t)}; }), one,
         [](T& t) { t.engine->Elements[size_t(t.play)]->buttonlocked = true; },
         [](T& t, const Values&) { EXPECT_FALSE(t.engine->Elements[size_t(t.play)]->buttonlocked); }},
        // Not command names.
        {"UB_SetAppVisible", None(), int32_t{0}, [](T& t) { t.engine->Background().SetVisible(false); },
         [](T& t, const Values&) { EXPECT_FALSE(t.engine->Background().Visible()); }},
        {"UB_", None(), int32_t{0}, Nothing(), LogIs([](T&) { return std::vector<std::string>{}; })},
        // A value that does not convert skips the body.
        {"UB_SetJumpStep", With([P](T& t) {
             // The answer is still one and JumpStep keeps the 1.0 from the preparation. An unknown
             // command name answers 0 instead, so the two cases can be told apart.
             return Values{P(t), std::string("fast")};
         }),
         one, [](T& t) { t.engine->Elements[size_t(t.play)]->JumpStep = 1.0; },
         [](T& t, const Values&) { EXPECT_EQ(t.engine->Elements[size_t(t.play)]->JumpStep, 1.0); }, "no number"},
    };
}

}  // namespace

TEST_F(UniversalCommands, EveryCommandInEveryLetterCaseHasItsEffectAndNeverCallsTheHost) {
    std::set<std::string> covered;
    for (const Row& row : Rows()) {
        // Values and preparation run again for each of the three spellings, so a check may leave
        // state behind as long as they reset what the row depends on.
        for (const std::string& spelling : {row.name, kv::ascii::UpperCase(row.name), kv::ascii::LowerCase(row.name)}) {
            SCOPED_TRACE(spelling + " " + row.label);
            row.values(*this);
            row.prepare(*this);
            // Cleared after the preparation, because steps such as switching windows may leave
            // records that do not belong to the command.
            elementLog.clear();
            host.calls.clear();
            const ZkValue result = engine->UniversalBefehl(spelling, vals);
            // The handle exists only in the running engine; a test of its own compares it.
            if (row.name != "UB_GetSceneWindow") {
                EXPECT_EQ(result, row.result);
            }
            row.check(*this, vals);
            EXPECT_TRUE(host.calls.empty());
        }
        // Kept in lower case so that the comparison below does not depend on how a row spells the
        // name.
        covered.insert(kv::ascii::LowerCase(row.name));
    }
    // Guards against a command without a row: a name added to the engine's table fails here until
    // a row covers it. Rows for names that are no commands do no harm, as the search goes only
    // from the table to the rows.
    for (const std::string& name : ZkAppMaster2::UniversalCommandNames())
        EXPECT_TRUE(covered.count(kv::ascii::LowerCase(name))) << name << " has no row";
    // The loop above would not notice a name that vanished from the table; the fixed count does.
    EXPECT_EQ(ZkAppMaster2::UniversalCommandNames().size(), 60u);
}

TEST_F(UniversalCommands, WindowPlacesBeyondAnyScreenAreKeptWithinRange) {
    for (int32_t v : {2000000000, -2000000000}) {
        Values place{kChild, v, v, v, v};
        EXPECT_EQ(engine->UniversalBefehl("UB_SetWindow", place), ZkValue{int32_t{1}});
        // Values are held within 1 << 24, that is 16777216, before the factor of fifteen. The
        // product 251658240 fits into 32 bits, while 2000000000 * 15 would not.
        EXPECT_EQ(Scene(kChild).left(), v > 0 ? (1 << 24) * 15 : -(1 << 24) * 15);
        Values size{kChild, 640, v};
        engine->UniversalBefehl("UB_SetWindowSize", size);
        // A height out of range does not spoil the width given beside it, which is still applied
        // as 9600.
        EXPECT_EQ(Scene(kChild).width(), 640 * 15);
    }
}

// Values convert as automation converts them: fractions to the nearest whole
// number, halves to the even one, True to -1; anything else skips the body.
TEST_F(UniversalCommands, ValuesConvertToWholeNumbersOrSkipTheCommand) {
    // The cases sit at the edges of the 32-bit range. 2147483647.4 rounds down to the largest
    // value, but 2147483647.5 would round to 2147483648 and is skipped. -2147483648.5 is halfway
    // and goes to the even -2147483648, which still fits. Text may carry blanks or an exponent, so
    // " 7 " gives 7 and "1e1" gives 10.
    const struct {
        ZkValue value;
        const char* menu;  // what the element receives; "" for no call
    } cases[] = {
        {int32_t{3}, "3"},
        {2.5, "2"},
        {3.5, "4"},
        {-2.5, "-2"},
        {std::string(" 7 "), "7"},
        {std::string("1e1"), "10"},
        {true, "-1"},
        {2147483647.4, "2147483647"},
        {-2147483648.5, "-2147483648"},
        {2147483647.5, ""},
        {1e300, ""},
        {std::string("nan"), ""},
        {std::string("two"), ""},
        {std::string(""), ""},
        {ZkValue{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        elementLog.clear();
        Values v{play, c.value};
        // The answer is one for converted and skipped values alike, so only the element's log
        // tells the two apart.
        EXPECT_EQ(engine->UniversalBefehl("UB_CallContextmenu", v), ZkValue{int32_t{1}});
        const std::vector<std::string> expected =
            *c.menu ? std::vector<std::string>{std::string("MA_PLAY CallContextmenu ") + c.menu}
                    : std::vector<std::string>{};
        EXPECT_EQ(elementLog, expected);
    }
}

TEST_F(UniversalCommands, TheSceneWindowCommandAnswersItsHandle) {
    Values v{kChild};
    EXPECT_EQ(engine->UniversalBefehl("UB_GetSceneWindow", v), ZkValue{int32_t(Scene(kChild).hwnd())});
    // Index 0 has no scene window to answer for, so the result is an empty value and not a handle
    // of 0.
    v = {0};
    EXPECT_EQ(engine->UniversalBefehl("UB_GetSceneWindow", v), ZkValue{});
}

// Only http(s) addresses as given, and only document files that lie inside
// the application folder, reach the desktop's opener.
TEST_F(UniversalCommands, HelpAndWebPagesOpenOnlyAddressesAndDocumentsInsideTheApplicationFolder) {
    UseAppFolder();
    const struct {
        const char* command;
        std::string value;
        // Says whether the opener is called once or not at all. The command's answer is one in
        // both cases and does not report a refusal.
        bool opens;
    } cases[] = {
        {"UB_WWWViaURL", "http://example.org/", true},
        {"UB_WWWViaURL", "HTTPS://example.org/x", true},
        {"UB_WWWViaURL", "file:///etc/passwd", false},
        {"UB_WWWViaURL", "help\\index.html", false},
        {"UB_WWWViaURL", "http://example.org/ --new-window", false},
        {"UB_WWWViaURL", "-http://x", false},
        {"UB_WWWViaURL", "", false},
        {"UB_WWWViaFile", "help/index.html", true},
        {"UB_WWWViaFile", "\\Help\\Index.html", true},
        {"UB_WWWViaFile", "..\\outside.html", false},
        {"UB_WWWViaFile", (scratch / "outside.html").string(), false},
        {"UB_WWWViaFile", "run.sh", false},
        {"UB_WWWViaFile", "help\\missing.html", false},
        {"UB_WWWViaFile", "help", false},
        {"UB_WWWViaFile", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value);
        // Emptied for each case, so the size checked below counts this command's launches alone.
        launched.clear();
        Values v{c.value};
        EXPECT_EQ(engine->UniversalBefehl(c.command, v), ZkValue{int32_t{1}});
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u);
    }
    // A symbolic link inside the folder that leads out of it is no way out.
    fs::create_symlink(scratch / "outside.html", appFolder / "link.html");
    launched.clear();
    Values v{std::string("link.html")};
    engine->UniversalBefehl("UB_WWWViaFile", v);
    EXPECT_TRUE(launched.empty());
}

namespace kv::skin {
namespace {

TEST_F(UniversalCommands, TheCommandListingIsWrittenInSpyModeOnly) {
    const std::string golden = kv::test::ReadFileText("data/golden/universalbefehle.txt");
    // An empty golden text would match an empty listing, so the test stops here instead of passing
    // on nothing. The path is relative and needs the right working directory.
    ASSERT_FALSE(golden.empty());
    const struct {
        bool spy;
        std::string asked;
        std::string lands;  // empty: no file anywhere
        const char* what;
    } cases[] = {
        {true, (scratch / "doc.txt").string(), "doc.txt", "spy on: into the debug folder"},
        {true, "../x", "x", "a path climbing out keeps its file name only"},
        {true, "C:\\Docs\\befehle.txt", "befehle.txt", "a Windows path"},
        {true, "", "", "an empty path writes nothing"},
        {false, (scratch / "doc.txt").string(), "", "spy off: nothing created"},
    };
    for (const auto& c : cases) {
        // Removing the folder drops the files of the case before and makes the engine create the
        // folder itself when it writes.
        fs::remove_all(debugFolder);
        engine->InterfaceObject()->SPY = c.spy;
        Values v{c.asked};
        EXPECT_EQ(engine->UniversalBefehl("UB_GetUniversalbefehle", v), ZkValue{int32_t{1}}) << c.what;
        // Holds for every case, also with SPY on: the full path asked for is never the one
        // written.
        EXPECT_FALSE(fs::exists(scratch / "doc.txt")) << c.what;
        if (c.lands.empty()) {
            // Either outcome counts as nothing written, whether the folder was not made or was
            // made and left empty.
            EXPECT_TRUE(!fs::exists(debugFolder) || fs::is_empty(debugFolder)) << c.what;
            continue;
        }
        EXPECT_EQ(kv::test::ReadFileText(debugFolder / c.lands), golden) << c.what;
    }
}

TEST_F(UniversalCommands, TheCommandListingReplacesAnOlderOneAndKeepsSpyOffFilesAlone) {
    engine->InterfaceObject()->SPY = true;
    fs::create_directories(debugFolder);
    // Older text lets the comparison below fail if the command appends to a file instead of
    // replacing it.
    std::ofstream(debugFolder / "doc.txt") << "older text";
    Values v{std::string("doc.txt")};
    engine->UniversalBefehl("UB_GetUniversalbefehle", v);
    // The second call writes over the engine's own listing; appending would leave two copies.
    engine->UniversalBefehl("UB_GetUniversalbefehle", v);
    const std::string text = kv::test::ReadFileText(debugFolder / "doc.txt");
    EXPECT_EQ(text, kv::test::ReadFileText("data/golden/universalbefehle.txt")) << "one copy, not two";
    // With position 0 rfind only matches at the very beginning. Lines end in a carriage return and
    // a line feed.
    EXPECT_EQ(text.rfind("Functionname: UB_SetEQValues\r\n", 0), 0u);
    const std::string tail = "              Beschreibung: Schaltet die Applikation Invisible\r\n\r\n\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("Functionname: UB_SetAppVisibe\r\n              Beschreibung: Schaltet die Applikation "
                        "visible\r\n\r\nFunctionname: UB_SetAppInvisible\r\n"),
              std::string::npos)
        << "an entry without value lines";
    // The literal is split after \xE4 because the c that follows is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_NE(text.find("Oberfl\xE4"
                        "che \r\n"),
              std::string::npos)
        << "Windows-1252 and the trailing blank";

    engine->InterfaceObject()->SPY = false;
    // The file has to exist with known content, because a command that opened it for writing and
    // then wrote nothing would still empty it.
    std::ofstream(debugFolder / "doc.txt") << "kept";
    engine->UniversalBefehl("UB_GetUniversalbefehle", v);
    EXPECT_EQ(kv::test::ReadFileText(debugFolder / "doc.txt"), "kept") << "spy off neither creates nor empties";
}

}  // namespace
}  // namespace kv::skin
