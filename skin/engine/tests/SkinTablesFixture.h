#pragma once
// An engine whose record tables are filled by the test instead of a skin on
// disk: scenes and element records are added, then the scene windows and the
// elements are made as init makes them.
#include <string>
#include <utility>
#include <vector>

#include "skin/engine/tests/EngineFixture.h"

namespace kv::skin::test {

struct SkinTablesFixture : EngineFixture {
    void AddScene(const std::string& name) {
        auto r = std::make_unique<ZkTransferScene>();
        r->name = name;
        r->windowWidth = 200;
        r->windowHeight = 100;
        engine->SceneRecords.push_back(std::move(r));
        engine->SceneStates.resize(engine->SceneRecords.size());
    }
    ZkTransferScene& SceneRecord(int32_t s) { return *engine->SceneRecords[size_t(s)]; }

    int32_t AddElement(const std::string& name, const std::string& keyword, const std::string& scene = "MAIN",
                       const std::string& order = {},
                       const std::vector<std::pair<std::string, std::string>>& specials = {}) {
        auto r = std::make_unique<ZkTransferbutton>();
        r->buttonname = name;
        r->Buttonsubtyp = keyword;
        r->scene = scene;
        r->Order = order;
        r->left = 10;
        r->top = 10;
        r->width = 20;
        r->height = 20;
        for (const auto& [n, v] : specials) r->AddSpecial(n, v);
        engine->ElementRecords.push_back(std::move(r));
        const int32_t i = int32_t(engine->ElementRecords.size()) - 1;
        engine->ElementRecordsByName.Add(name, engine->ElementRecords.back().get());
        engine->ElementIndexByName.Add(name, i);
        return i;
    }
    ZkTransferbutton& GetRecord(int32_t i) { return *engine->ElementRecords[size_t(i)]; }

    // Scene windows, then the elements, as init makes them.
    void Build() {
        engine->CreateSceneWindows();
        engine->CreateElements();
    }
};

// The tables with the one scene MAIN, for the tests of what the host asks of
// the elements of a single scene.
struct MainSceneTablesFixture : SkinTablesFixture {
    void SetUp() override {
        SkinTablesFixture::SetUp();
        AddScene("MAIN");
    }

    // Makes MAIN and its elements and shows it painted; what showing it told
    // the host is left out of the host's log, so a test reads only its own.
    void BuildAndShow() {
        Build();
        engine->SetScene(1, {});
        engine->PaintScene(1);
        layer->Pump();
        host.calls.clear();
    }
    // A left click at x, y of MAIN's window, passed on to the engine.
    void ClickInMain(int32_t x, int32_t y) {
        const kv::gfx2d::Rect r = layer->ScreenRect(engine->SceneWindows[1]->hwnd());
        backend->MouseDown({r.left + x, r.top + y}, kv::window::kButtonLeft);
        backend->MouseUp({r.left + x, r.top + y}, kv::window::kButtonLeft);
        layer->Pump();
    }
};

}  // namespace kv::skin::test
