#pragma once
// A headless window layer with a manual clock, a scratch folder for pictures
// and mask files, and a source master reading pictures from it (PictureFolder).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/ElementServices.h"
#include "skin/elements/tests/PictureFolder.h"
#include "skin/engine/ZkSourceMaster.h"
#include "testing/BmpFile.h"

namespace kv::skin::test {

// 0x00RRGGBB of a pixel of a 32-bit or 24-bit view.
inline uint32_t RgbAt(const gfx2d::SurfaceView& v, int32_t x, int32_t y) { return v.GetPixel(x, y) & 0xFFFFFF; }

struct ElementsFixture : ::testing::Test, PictureFolder {
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{10000};
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId scene = window::kNoWindow;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        scene = layer->Create(window::kNoWindow, gfx2d::Rect{0, 0, 200, 100}, "scene", 0xFF000000);
    }
    void TearDown() override { layer.reset(); }
    Canvas GetCanvas() { return Canvas{layer.get(), scene}; }
    gfx2d::SurfaceView GetPicture() { return layer->GetSurface(scene); }
    // A picture whose pixel (x, y) is 0x00RRGGBB with red x, green y, blue b.
    std::string Gradient(const std::string& name, int32_t w, int32_t h, uint32_t blue = 0x40) {
        WriteBmp(scratch / "pics" / name, w, h,
                 [blue](int32_t x, int32_t y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | blue; });
        return name;
    }
};

}  // namespace kv::skin::test
