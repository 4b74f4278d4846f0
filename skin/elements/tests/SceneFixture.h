#pragma once
// A scene window of the headless layer with the picture records and the
// persistence an element is made with, for the element and control tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "skin/elements/tests/ElementsFixture.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin::test {

struct SceneFixture : ElementsFixture {
    std::unique_ptr<ZkSceneWindow> sceneWindow;
    ZkPersistanceMaster2 persistence;
    std::vector<std::unique_ptr<ZkTransferBitmap>> bitmapRecords;
    NameIndex<ZkTransferBitmap*> bitmaps;

    // The scene window's client size in pixels.
    SceneFixture(int32_t width, int32_t height) : sceneWidth_(width), sceneHeight_(height) {}

    void SetUp() override {
        ElementsFixture::SetUp();
        sceneWindow = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
        layer->SetRect(sceneWindow->hwnd(), gfx2d::Rect{0, 0, sceneWidth_, sceneHeight_});
        sceneWindow->SetVisible(true);
        sceneWindow->mvarSceneName = "MAIN";
    }
    void TearDown() override {
        sceneWindow.reset();
        ElementsFixture::TearDown();
    }
    // A picture record of the skin, its file below the scratch "pics" folder.
    ZkTransferBitmap& AddBitmap(const std::string& name, const std::string& path, const std::string& subtyp = "bmp") {
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = path;
        r->SubTyp = subtyp;
        bitmaps.Add(name, r.get());
        bitmapRecords.push_back(std::move(r));
        return *bitmapRecords.back();
    }
    // What an element of the scene window is made from; the record must
    // outlive the element's CreateElement call.
    ZkElementContext SceneContext(ZkTransferbutton& record, int32_t index, ZkSceneWindow* canvas = nullptr) {
        ZkElementContext c;
        c.record = &record;
        c.PersistanceMaster = &persistence;
        c.bitmaps = &bitmaps;
        c.canvas = canvas ? canvas : sceneWindow.get();
        c.elementindex = index;
        return c;
    }
    // 0x00RRGGBB of a pixel of the scene window.
    uint32_t SceneAt(int32_t x, int32_t y) { return RgbAt(layer->GetSurface(sceneWindow->hwnd()), x, y); }

private:
    int32_t sceneWidth_;
    int32_t sceneHeight_;
};

}  // namespace kv::skin::test
