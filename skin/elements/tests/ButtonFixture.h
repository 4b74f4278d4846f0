/*
 * Builds the buttons that the element tests drive and turns what they report into plain strings in
 * one ordered log, so a test can compare whole vectors. SetUp writes the state pictures to the
 * scratch folder before Make has a button load them by name. Make connects the host, then creates
 * the element from its record, and loads the graphics last, once the window is known. Click calls
 * the button's own MausDownCheck directly, so no window event or pump is involved.
 */
#pragma once
// A button over a real scene window of the headless layer, with pictures of
// one colour per state, a manual clock and a recording host.
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/tests/SceneFixture.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {

// Colours (0x00RRGGBB) of the state pictures.
inline constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080;

struct RecordingServices : ElementServices {
    window::ManualClock& clock;
    std::vector<std::string> log;
    explicit RecordingServices(window::ManualClock& c) : clock(c) {}
    uint32_t Now() override { return clock.NowMs(); }
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t index) override {
        // An empty value leaves two blanks in a row, as in "command Kontextmenu  CM_EDIT 0", which
        // expected strings must repeat exactly.
        log.push_back("command " + name + " " + value + " " + element + " " + std::to_string(index));
    }
    void UniversalEvent(const std::string& event, int32_t index, const std::string& element) override {
        log.push_back(event + " " + std::to_string(index) + " " + element);
    }
    void AddToPushCollection(int32_t index) override { log.push_back("push " + std::to_string(index)); }
    void UpdateWindow(const Canvas&) override { log.push_back("update"); }
};

// A radio group or player control that records what its members tell it.
struct RecordingGroup : ZkElement {
    // Not owned. Several groups may share one vector, which then also shows the order in which
    // they were told.
    std::vector<std::string>* log;
    explicit RecordingGroup(std::vector<std::string>* l) : log(l) {}
    void Memberpushed(int32_t memberindex, bool loud) override {
        log->push_back("group " + std::to_string(memberindex) + (loud ? " loud" : " silent"));
    }
};

struct ButtonFixture : SceneFixture {
    NameIndex<int32_t> fading;
    RecordingServices services{clock};

    ButtonFixture() : SceneFixture(200, 100) {}
    void SetUp() override {
        SceneFixture::SetUp();
        const std::pair<const char*, uint32_t> pics[] = {
            {"P", kRed}, {"A", kGreen}, {"PR", kBlue}, {"AR", kYellow}, {"I", kGrey}};
        for (const auto& [name, colour] : pics) {
            const uint32_t c = colour;
            WriteBmp(scratch / "pics" / (std::string(name) + ".bmp"), 40, 20, [c](int32_t, int32_t) { return c; });
            AddBitmap(name, std::string(name) + ".bmp");
        }
    }
    static ZkTransferbutton GetRecord(const std::string& subtyp, const std::string& state = {}) {
        // At 10,10 with 40 by 20 pixels the button covers columns 10 to 49 and rows 10 to 29, the
        // exact size of the pictures, and Click's default point 20,20 lies inside.
        ZkTransferbutton r = kv::test::ElementRecord("MA_PLAY", subtyp, {10, 10, 40, 20}, "Play", "1");
        r.State = state;
        r.Passive = "P", r.Active = "A", r.PassiveRollover = "PR", r.ActiveRollover = "AR", r.Invisible = "I";
        return r;
    }
    // The index 7 comes back in the log lines and as the key "7" of the fade table.
    std::unique_ptr<ZkButton> Make(ZkTransferbutton r, int32_t index = 7) {
        auto b = std::make_unique<ZkButton>();
        b->SetServices(&services);
        b->SetMaskCacheFolder(scratch / "cache");
        ZkElementContext c = SceneContext(r, index);
        b->CreateElement(c);
        b->SetSpecialFadeColl(&fading);
        b->SetLeinwand(sceneWindow.get());
        b->LoadGraphics(&sources);
        return b;
    }
    bool Click(ZkButton& b, int32_t x = 20, int32_t y = 20, bool itsme = false) {
        int32_t button = 1, shift = 0;
        return b.MausDownCheck(x, y, button, shift, itsme);
    }
};

}  // namespace kv::skin::test
