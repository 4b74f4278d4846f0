#pragma once
// A headless scene window of the size asked for, on a manual clock, with a
// picture folder whose pictures the skin's bitmap records name: the stage the
// element benchmarks draw on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/tests/PictureFolder.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin::bench {

struct PictureStage {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkSceneWindow> scene;
    kv::skin::test::PictureFolder pictures;
    std::vector<std::unique_ptr<ZkTransferBitmap>> records;
    NameIndex<ZkTransferBitmap*> bitmaps;

    explicit PictureStage(int32_t width = 1280, int32_t height = 800) {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(), &clock);
        scene = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
        layer->SetRect(scene->hwnd(), gfx2d::Rect{0, 0, width, height});
    }
    // A w x h picture of noise that only seed varies, under its record name.
    void AddPicture(const std::string& name, int32_t w, int32_t h, uint8_t seed) {
        kv::skin::test::WriteNoiseBmp(pictures.scratch / "pics" / (name + ".bmp"), w, h, seed);
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = name + ".bmp";
        bitmaps.Add(name, r.get());
        records.push_back(std::move(r));
    }
};

}  // namespace kv::skin::bench
