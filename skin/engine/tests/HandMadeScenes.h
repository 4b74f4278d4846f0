#pragma once
// Scenes and elements put on an engine by hand, as init would leave them,
// for the engine's tests and benchmarks that need no skin files: each scene is
// a shown top-level window with its record and element lists, each element is
// entered in its scene's order list and by name.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin::test {

// An engine for hand-made scenes: no skin, the layer's windows, the system's
// temporary folder as its library folder, and a main loop that does not
// sleep between passes (a test or benchmark drives the passes itself).
inline std::unique_ptr<ZkAppMaster2> HandMadeEngine(window::WindowLayer& layer) {
    SkinPlatform p;
    p.layer = &layer;
    p.libraryFolder = std::filesystem::temp_directory_path();
    auto engine = std::make_unique<ZkAppMaster2>(std::move(p));
    engine->NoSleep = true;
    return engine;
}

class HandMadeScenes {
public:
    // The engine must not have run init: index 0 of the scene tables stays
    // empty, as init leaves it.
    HandMadeScenes(ZkAppMaster2& engine, window::WindowLayer& layer) : engine_(engine), layer_(layer) {
        engine_.SceneStates.resize(1);
        engine_.SceneRecords.resize(1);
    }

    // A shown top-level scene window at a screen rectangle (pixels); its index.
    int32_t AddScene(const std::string& name, window::Rect rect) {
        auto w = std::make_unique<ZkSceneWindow>(layer_, kTwipsPerPixel, kTwipsPerPixel);
        const auto i = static_cast<int32_t>(engine_.SceneWindows.size());
        w->SetApplicationMaster(&engine_);
        w->SetInterface(engine_.InterfaceObject());
        w->SetIndex(name, i);
        layer_.SetRect(w->hwnd(), rect);
        w->SetVisible(true);
        w->UpdateRect();
        engine_.SceneWindows.push_back(std::move(w));
        engine_.FirstLists.emplace_back();
        engine_.SecondLists.emplace_back();
        engine_.LastLists.emplace_back();
        engine_.SceneStates.emplace_back();
        engine_.SceneRecords.push_back(std::make_unique<ZkTransferScene>());
        engine_.SceneRecords.back()->name = name;
        engine_.SceneIndexByName.Add(name, i);
        engine_.VisibleScenes.push_back(i);
        return i;
    }

    // An active element of the scene at a rectangle of the scene, in the
    // order list "first", "second" or "last"; its index. The active element
    // lists are the caller's to rebuild (BuildActiveElementLists) once the
    // elements are in.
    int32_t AddElement(int32_t scene, std::unique_ptr<ZkElement> element, const std::string& name,
                       const std::string& subtype, window::Rect rect, const std::string& order = "last") {
        ZkElement& e = *element;
        const auto i = static_cast<int32_t>(engine_.Elements.size());
        e.BName = name;
        e.BSubTyp = subtype;
        e.scene = engine_.SceneWindows[size_t(scene)]->mvarSceneName;
        e.BLeft = rect.left;
        e.BTop = rect.top;
        e.BWidth = rect.Width();
        e.BHeight = rect.Height();
        e.BRight = rect.right;
        e.BBottom = rect.bottom;
        e.ActiveElement = true;
        engine_.Elements.push_back(std::move(element));
        engine_.ElementIndexByName.Add(name, i);
        auto& lists = order == "first"    ? engine_.FirstLists
                      : order == "second" ? engine_.SecondLists
                                          : engine_.LastLists;
        lists[size_t(scene)].push_back(i);
        ZkTransferScene& record = *engine_.SceneRecords[size_t(scene)];
        if (order == "first")
            record.AddFirstElement(name);
        else if (order == "second")
            record.AddSecondElement(name);
        else
            record.AddLastElement(name);
        return i;
    }

private:
    ZkAppMaster2& engine_;
    window::WindowLayer& layer_;
};

}  // namespace kv::skin::test
