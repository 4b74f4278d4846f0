/*
 * Recorders turn the calls an element or list form makes on its services into lines of text, and a
 * fixture puts elements on a 300 by 200 scene. Each recorder adds to its own log in call order,
 * and Take hands the log over and leaves it empty, so a test compares just what came since the
 * last Take. MakeElement connects an element to the fixture's recorder, the scene window and the
 * picture sources, but leaves painting to the caller.
 */
#pragma once
// Sliders and knobs over a scene window of the headless layer, with pictures
// of one colour each and a recording host.
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/elements/tests/SceneFixture.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin::test {

struct RecordingControlServices : ControlServices {
    std::vector<std::string> log;
    int32_t originX = 0, originY = 0;
    // Five parts joined by single blanks. An empty part keeps its blank, so expected lines can end
    // in one, as in "PickFile ListClicked LB_FILES 7 ".
    void Command(const std::string& name, const std::string& value, const std::string& element, int32_t index,
                 const std::string& valueText) override {
        log.push_back(name + " " + value + " " + element + " " + std::to_string(index) + " " + valueText);
    }
    void SetCursorPos(int32_t x, int32_t y) override {
        log.push_back("cursor " + std::to_string(x) + " " + std::to_string(y));
    }
    std::pair<int32_t, int32_t> SceneOrigin(const std::string&) override { return {originX, originY}; }
    void HookMouseWheel(ZkSceneWindow* canvas) override {
        log.push_back(canvas ? "wheel " + std::to_string(canvas->hwnd()) : "wheel none");
    }
    // The unnamed third argument is left out of the line.
    void ElementMouse(bool down, int32_t button, int32_t, int32_t x, int32_t y, const std::string& scene,
                      int32_t index) override {
        log.push_back(std::string(down ? "element down " : "element up ") + std::to_string(button) + " " +
                      std::to_string(x) + " " + std::to_string(y) + " " + scene + " " + std::to_string(index));
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// What text fields and list forms report, one line each.
struct RecordingFormServices : FormServices {
    std::vector<std::string> log;
    // Four parts here, so no blank at the end, unlike the control recorder.
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t index) override {
        log.push_back(name + " " + value + " " + element + " " + std::to_string(index));
    }
    void KeyDown(int32_t key, int32_t shift) override {
        log.push_back("key " + std::to_string(key) + " " + std::to_string(shift));
    }
    void LostFocus(int32_t index) override { log.push_back("LostFocus " + std::to_string(index)); }
    // The same index for any scene name; it is the 3 in lines such as "ListClick 5 MAIN 3
    // LB_FILES".
    int32_t SceneIndex(const std::string&) override { return 3; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

struct ControlsFixture : SceneFixture {
    RecordingControlServices services;

    ControlsFixture() : SceneFixture(300, 200) {}
    void Solid(const std::string& name, int32_t w, int32_t h, uint32_t colour) {
        WriteBmp(scratch / "pics" / (name + ".bmp"), w, h, [colour](int32_t, int32_t) { return colour; });
        AddBitmap(name, name + ".bmp");
    }
    // The recorder is set first, so that calls made during creation are logged too. The default
    // index 7 shows up in the expected lines.
    template <class T>
    std::unique_ptr<T> MakeElement(ZkTransferbutton r, int32_t index = 7) {
        auto e = std::make_unique<T>();
        e->SetServices(&services);
        ZkElementContext c = SceneContext(r, index);
        e->CreateElement(c);
        e->SetLeinwand(sceneWindow.get());
        e->LoadGraphics(&sources);
        return e;
    }
    gfx2d::SurfaceView ScenePicture() { return layer->GetSurface(sceneWindow->hwnd()); }
};

}  // namespace kv::skin::test
