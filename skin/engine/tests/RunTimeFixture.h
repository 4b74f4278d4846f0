/*
 * Lets run-time tests drive the engine one pass at a time and then read back, as plain text lines,
 * what it did. Elements and host write into the same log, so a test matches whole lines such as
 * "SLIDER:Scroll 60,15". SetUp wires backend, layer, engine and host in that order and makes the
 * main scene. A test then adds elements through the builder, which hands each one the log, the
 * engine and the window of its scene, and uses the element's index to fill the engine's work
 * collections directly.
 */
#pragma once
// An engine over the headless layer with scenes and elements put in place by
// hand (no skin files): recording elements log every run-time call into one
// shared list, the host logs its calls, and the clock is a manual one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/CaseFolding.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/HandMadeScenes.h"

namespace kv::skin::test {

struct CallLog {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Matches the whole line exactly, so a wrong coordinate or a missing space counts as "not
    // called".
    bool Has(const std::string& s) const {
        for (const auto& l : lines)
            if (l == s) return true;
        return false;
    }
    size_t Count(const std::string& s) const {
        size_t n = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const auto& l : lines) n += l == s;
        return n;
    }
};

// Hit tests on its rectangle (strictly inside); each per-frame step answers
// "still running" as long as its counter is above zero.
struct RecordingElement : ZkElement {
    CallLog* log = nullptr;
    ZkInterface* iface = nullptr;
    window::WindowId sceneWindow = window::kNoWindow;
    bool declaresItsme = false;
    // It gates the forced itsme hit as well, so false refuses a press in both cases.
    bool downAnswer = true;  // what MausDownCheck answers on a hit
    // Each counter is tested and then lowered: a value of 5 gives five "still running" answers and
    // the sixth call says finished. With the default 0 the first call already says finished.
    int32_t fadeSteps = 0, animSteps = 0, onSteps = 0, offSteps = 0, playSteps = 0;
    // Set to false to play a list that ignores the request and leaves its index in openListColl.
    bool closesItself = true;  // CloseList takes it out of the open lists
    ZkAppMaster2* engine = nullptr;
    int32_t index = 0;

    // The border itself is outside: with BLeft 10, x = 10 misses and x = 11 hits.
    bool Inside(int32_t x, int32_t y) const { return BLeft < x && x < BRight && BTop < y && y < BBottom; }
    void Add(const std::string& what) {
        if (log) log->Add(BName + ":" + what);
    }
    bool MausMoveCheck(int32_t& x, int32_t& y, int32_t, int32_t) override {
        Add("Move " + std::to_string(x) + "," + std::to_string(y));
        return Inside(x, y);
    }
    bool MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool itsme) override {
        Add(std::string("Down ") + std::to_string(x) + "," + std::to_string(y) + (itsme ? " itsme" : ""));
        // With itsme set the rectangle is not looked at, so a press far away from the element can
        // still be taken.
        return (itsme || Inside(x, y)) && downAnswer;
    }
    bool MausUpCheck(int32_t& x, int32_t& y, bool) override {
        Add("Up " + std::to_string(x) + "," + std::to_string(y));
        return false;
    }
    bool TakesItsme() const override { return declaresItsme; }
    void ActivateMouseWheel() override {
        Add("ActivateMouseWheel");
        // Passes the wheel on to the interface object for the window this element sits in; without
        // an interface object the call is just logged.
        if (iface) iface->HookMouseWheel(sceneWindow);
    }
    void PopdownScroller() override { Add("Popdown"); }
    void OrganiseAnimation() override { Add("OrganiseAnimation"); }
    void StartFade() override { Add("StartFade"); }
    void StartAnim() override { Add("StartAnim"); }
    bool DoFadeControl(int32_t, int32_t) override {
        Add("Fade");
        return fadeSteps-- > 0;
    }
    bool DoAnimControl(int32_t, int32_t) override {
        Add("Anim");
        return animSteps-- > 0;
    }
    void DoScrollControl(int32_t x, int32_t y) override {
        Add("Scroll " + std::to_string(x) + "," + std::to_string(y));
    }
    void DoMatrixControl(int32_t x, int32_t y) override {
        Add("Matrix " + std::to_string(x) + "," + std::to_string(y));
    }
    bool DoPlayControl() override {
        Add("PlayControl");
        return playSteps-- > 0;
    }
    bool DoAnimationOnControl() override {
        Add("AnimOn");
        return onSteps-- > 0;
    }
    bool DoAnimationOffControl() override {
        Add("AnimOff");
        return offSteps-- > 0;
    }
    void PlayMe() override { Add("PlayMe"); }
    void SetElementState(int32_t& state, bool, bool) override {
        // The state is stored as well as logged, so a test can check either BStatus or the line.
        BStatus = state;
        Add("State " + std::to_string(state));
    }
    void List_SetListFocus() override { Add("ListFocus"); }
    ZkValue UniversalObjectBefehl(const std::string& name, std::vector<ZkValue>&) override {
        Add("Befehl " + name);
        // The name is compared in any letter case. The element removes its own index while the
        // engine may still be working through the open lists, which is the situation the closing
        // tests are about.
        if (cp1252::EqualNoCase(name, "CloseList") && closesItself && engine) engine->openListColl.Remove(index);
        return {};
    }
};

// Unlike the elements, this writes without a null check, so log has to be set before the engine
// makes its first call to the host.
struct HostLog : ZkCommunicationObject {
    CallLog* log = nullptr;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string& element, int32_t index,
                  const std::optional<std::string>& scroller) override {
        // Empty parts keep their separators: an empty value and an empty element name leave three
        // spaces before the index, as in "host:Befehl UB_MausPosLockOff   0". Expected strings
        // must have the same spacing.
        log->Add("host:Befehl " + name + " " + value + " " + element + " " + std::to_string(index) +
                 (scroller ? " " + *scroller : std::string()));
    }
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = "host:Universal " + name;
        for (const ZkValue& v : values)
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
        log->Add(s);
    }
    void MausDown(int16_t b, int16_t, float x, float y, const std::string& n, int32_t) override {
        // The float coordinates are cut to whole numbers, and neither the second argument nor the
        // index is logged.
        log->Add("host:MausDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                 " " + n);
    }
    void MausUp(int16_t b, int16_t, float x, float y, const std::string& n, int32_t) override {
        log->Add("host:MausUp " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                 " " + n);
    }
};

// Scenes and recording elements made by hand on an engine that never ran init.
class RunTimeBuilder {
public:
    RunTimeBuilder(ZkAppMaster2& engine, window::WindowLayer& layer, CallLog* log)
        : engine_(engine), scenes_(engine, layer), log_(log) {}
    // A shown top-level scene window at a screen rectangle (pixels).
    int32_t Scene(const std::string& name, gfx2d::Rect rect) { return scenes_.AddScene(name, rect); }
    // A recording element of the scene; order "first", "second" or "last".
    RecordingElement& Element(int32_t scene, const std::string& name, const std::string& subtype, gfx2d::Rect rect,
                              const std::string& order = "last") {
        auto e = std::make_unique<RecordingElement>();
        // The reference is taken before ownership moves on. The object stays at its heap address,
        // so the reference holds until the engine drops or replaces the element.
        RecordingElement& r = *e;
        r.log = log_;
        r.iface = engine_.InterfaceObject();
        r.engine = &engine_;
        r.sceneWindow = engine_.SceneWindows[size_t(scene)]->hwnd();
        // Gives each element a command the host log can tell apart: HOLDER at index 5 shows up as
        // "host:Befehl HOLDER_CMD 1 HOLDER 5".
        r.BFunctionName = name + "_CMD";
        r.BFunctionValue = "1";
        r.index = scenes_.AddElement(scene, std::move(e), name, subtype, rect, order);
        // Run after every added element, so the lists already include it when the test goes on.
        engine_.BuildActiveElementLists();
        return r;
    }

private:
    ZkAppMaster2& engine_;
    HandMadeScenes scenes_;
    CallLog* log_;
};

// A hand-made engine over the headless layer and a manual clock, with a
// recording host and one shown scene "main" at (100, 100), 400 x 300.
struct RunTimeTest : ::testing::Test {
    // Borrowed: the layer owns the backend, and this pointer stays so that tests can feed in mouse
    // and keys.
    window::HeadlessBackend* backend = nullptr;
    // Declared before the layer, which is given its address, so the clock is destroyed after it.
    window::ManualClock clock{100000};
    std::unique_ptr<window::WindowLayer> layer;
    CallLog log;
    HostLog host;
    std::unique_ptr<ZkAppMaster2> engine;
    std::unique_ptr<RunTimeBuilder> build;
    int32_t main = 0;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        engine = HandMadeEngine(*layer);
        host.log = &log;
        engine->SetComObject(&host);
        // The interface object keeps its own host pointer, so setting it on the engine alone is
        // not relied on here.
        engine->InterfaceObject()->SetComObject(&host);
        build = std::make_unique<RunTimeBuilder>(*engine, *layer, &log);
        // Because the scene starts at (100, 100), a screen point less 100 on both axes is the
        // scene point the log shows.
        main = build->Scene("main", gfx2d::Rect::FromSize(100, 100, 400, 300));
    }
    // Ends the engine while layer, host and log are still there for whatever it calls on its way
    // down.
    void TearDown() override { engine.reset(); }
    // The cast is unchecked: use it just for indices that still hold a recording element, not for
    // a slot a test has refilled with a real one.
    RecordingElement& El(int32_t i) { return static_cast<RecordingElement&>(*engine->Elements[size_t(i)]); }
};

}  // namespace kv::skin::test
