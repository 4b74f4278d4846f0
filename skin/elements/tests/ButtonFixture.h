#pragma once
// A button over a real scene window of the headless layer, with pictures of
// one colour per state, a manual clock and a recording host.
#include <memory>
#include <string>
#include <vector>

#include "ElementsFixture.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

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
    std::vector<std::string>* log;
    explicit RecordingGroup(std::vector<std::string>* l) : log(l) {}
    void Memberpushed(int32_t memberindex, bool loud) override {
        log->push_back("group " + std::to_string(memberindex) + (loud ? " loud" : " silent"));
    }
};

struct ButtonFixture : ElementsFixture {
    std::unique_ptr<ZkSceneWindow> sceneWindow;
    ZkPersistanceMaster2 persistence;
    std::vector<std::unique_ptr<ZkTransferBitmap>> bitmapRecords;
    NameIndex<ZkTransferBitmap*> bitmaps;
    NameIndex<int32_t> fading;
    RecordingServices services{clock};

    void SetUp() override {
        ElementsFixture::SetUp();
        sceneWindow = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
        layer->SetRect(sceneWindow->hwnd(), gfx2d::Rect{0, 0, 200, 100});
        sceneWindow->SetVisible(true);
        sceneWindow->mvarSceneName = "MAIN";
        const std::pair<const char*, uint32_t> pics[] = {
            {"P", kRed}, {"A", kGreen}, {"PR", kBlue}, {"AR", kYellow}, {"I", kGrey}};
        for (const auto& [name, colour] : pics) {
            const uint32_t c = colour;
            writeBmp(scratch / "pics" / (std::string(name) + ".bmp"), 40, 20, [c](int32_t, int32_t) { return c; });
            AddBitmap(name, std::string(name) + ".bmp");
        }
    }
    void TearDown() override {
        sceneWindow.reset();
        ElementsFixture::TearDown();
    }
    ZkTransferBitmap& AddBitmap(const std::string& name, const std::string& path, const std::string& subtyp = "bmp") {
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = path;
        r->SubTyp = subtyp;
        bitmaps.add(name, r.get());
        bitmapRecords.push_back(std::move(r));
        return *bitmapRecords.back();
    }
    static ZkTransferbutton GetRecord(const std::string& subtyp, const std::string& state = {}) {
        ZkTransferbutton r;
        r.buttonname = "MA_PLAY";
        r.Buttonsubtyp = subtyp;
        r.scene = "MAIN";
        r.left = 10, r.top = 10, r.width = 40, r.height = 20;
        r.FunctionName = "Play";
        r.FunctionValue = "1";
        r.State = state;
        r.Passive = "P", r.Active = "A", r.PassiveRollover = "PR", r.ActiveRollover = "AR", r.Invisible = "I";
        return r;
    }
    std::unique_ptr<ZkButton> Make(ZkTransferbutton r, int32_t index = 7) {
        auto b = std::make_unique<ZkButton>();
        b->SetServices(&services);
        b->SetMaskCacheFolder(scratch / "cache");
        ZkElementContext c;
        c.record = &r;
        c.PersistanceMaster = &persistence;
        c.bitmaps = &bitmaps;
        c.canvas = sceneWindow.get();
        c.elementindex = index;
        b->CreateElement(c);
        b->SetSpecialFadeColl(&fading);
        b->SetLeinwand(sceneWindow.get());
        b->LoadGraphics(&sources);
        return b;
    }
    uint32_t SceneAt(int32_t x, int32_t y) { return rgbAt(layer->GetSurface(sceneWindow->hwnd()), x, y); }
    bool Click(ZkButton& b, int32_t x = 20, int32_t y = 20, bool itsme = false) {
        int32_t button = 1, shift = 0;
        return b.MausDownCheck(x, y, button, shift, itsme);
    }
};

}  // namespace kv::skin::test
