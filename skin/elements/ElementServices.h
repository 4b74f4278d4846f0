#pragma once
// What the button family draws on and calls out to: a canvas (a window of the
// layer with its retained picture), the services of the engine reached through
// one object that tests replace with a recording one, and the cross-fade
// library bound by name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/gfx2d/Surface.h"
#include "platform/window/WindowLayer.h"

namespace kv::skin {

class ZkInterface;
class ZkSceneWindow;

// A window the surfaces draw into: a scene window or a shape box. Drawing
// writes into the window's retained picture and then invalidates the area.
struct Canvas {
    window::WindowLayer* layer = nullptr;
    window::WindowId id = window::kNoWindow;
    // Captions are drawn only on forms (scene windows), never on a shape box.
    bool form = true;

    static Canvas Of(ZkSceneWindow* scene);
    explicit operator bool() const { return layer != nullptr && id != window::kNoWindow && layer->Exists(id); }
    gfx2d::SurfaceView Picture() const { return *this ? layer->GetSurface(id) : gfx2d::SurfaceView{}; }
    void Refresh(const gfx2d::Rect& area) const;
};

// The calls an element makes to the engine and the host.
class ElementServices {
public:
    virtual ~ElementServices() = default;
    // Milliseconds of the user interface's clock.
    virtual uint32_t Now() = 0;
    // The element's command to the host (empty scroller value).
    virtual void Command(const std::string& name, const std::string& value, const std::string& element,
                         int32_t elementindex) = 0;
    // A universal event (element index, element name) to the host.
    virtual void UniversalEvent(const std::string& event, int32_t elementindex, const std::string& element) = 0;
    // Files the element for the main loop's timed push release.
    virtual void AddToPushCollection(int32_t elementindex) = 0;
    // Shows what was drawn on the canvas at once.
    virtual void UpdateWindow(const Canvas& canvas) = 0;
};

// The services over the shared interface object and the window layer.
class EngineServices : public ElementServices {
public:
    EngineServices(ZkInterface* interfaceobject, window::WindowLayer* layer)
        : interface_(interfaceobject), layer_(layer) {}
    void SetLayer(window::WindowLayer* layer) { layer_ = layer; }
    uint32_t Now() override;
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t elementindex) override;
    void UniversalEvent(const std::string& event, int32_t elementindex, const std::string& element) override;
    void AddToPushCollection(int32_t elementindex) override;
    void UpdateWindow(const Canvas& canvas) override;

private:
    ZkInterface* interface_;
    window::WindowLayer* layer_;
};

// The cross-fade library's exports (all present, or the library counts as
// missing). Its settings are process-wide between SetDimensions and End.
struct FaderLibrary {
    void (*SetDimensions)(int32_t, int32_t) = nullptr;
    void (*SetSource0)(void*, int32_t, int32_t, int32_t) = nullptr;
    void (*SetSource1)(void*, int32_t, int32_t, int32_t) = nullptr;
    void (*SetDestination)(void*, int32_t, int32_t, int32_t) = nullptr;
    void (*SetParam)(const char*, int32_t) = nullptr;
    void (*Begin)() = nullptr;
    int32_t (*Blend)(float) = nullptr;
    void (*End)() = nullptr;
    explicit operator bool() const {
        return SetDimensions && SetSource0 && SetSource1 && SetDestination && SetParam && Begin && Blend && End;
    }
};

// Binds the library's exports; empty when the file is missing or lacks one.
// A library once opened stays loaded for the life of the process.
FaderLibrary LoadFaderLibrary(const std::filesystem::path& file);
// Where the program keeps its fader library.
std::filesystem::path DefaultFaderLibraryPath();
// The program's fader library, bound on first use (empty when missing).
const FaderLibrary& ProgramFader();

}  // namespace kv::skin
