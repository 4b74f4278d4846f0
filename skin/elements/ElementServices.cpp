/*
 * Connects elements to the engine, the window layer and a fade library bound at run time. Each
 * service passes its call on to the interface object or the layer and does nothing while that
 * object is missing; only the clock has a substitute. A canvas is just a layer and a window id, so
 * it is tested again at each use.
 */
#include "skin/elements/ElementServices.h"

#include <dlfcn.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "kv/skin/skin_paths.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {
namespace fs = std::filesystem;

Canvas Canvas::Of(ZkSceneWindow* scene) {
    if (scene == nullptr) return {};
    return Canvas{&scene->Layer(), scene->hwnd()};
}

void Canvas::Refresh(const gfx2d::Rect& area) const {
    if (!*this) return;
    // Cut to the surface, so an area wholly outside it asks for no repaint.
    const gfx2d::Rect r = area.Intersect(layer->GetSurface(id).GetBounds());
    if (!r.empty()) layer->Invalidate(id, r);
}

uint32_t EngineServices::Now() {
    if (layer_ != nullptr) return layer_->NowMs();
    using namespace std::chrono;
    // Cut to 32 bits, this wraps after about 49.7 days, so time differences must be taken
    // unsigned.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void EngineServices::Command(const std::string& name, const std::string& value, const std::string& element,
                             int32_t elementindex) {
    if (interface_ != nullptr) interface_->BefehlDown(name, value, element, elementindex);
}

void EngineServices::UniversalEvent(const std::string& event, int32_t elementindex, const std::string& element) {
    if (interface_ == nullptr) return;
    std::vector<ZkValue> values{elementindex, element};
    interface_->SendUniversalereignis(event, values);
}

void EngineServices::AddToPushCollection(int32_t elementindex) {
    if (interface_ != nullptr) interface_->AddtoPushCollection(elementindex);
}

void EngineServices::UpdateWindow(const Canvas& canvas) {
    if (canvas) canvas.layer->RepaintNow(canvas.id);
}

FaderLibrary LoadFaderLibrary(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return {};
    // With RTLD_NOW an unresolved symbol makes the open fail here instead of at a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {};
    FaderLibrary f;
    const auto bind = [handle](auto& fn, const char* name) {
        // The cast takes the field's own type, so nothing checks that the export's signature
        // matches it.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    };
    bind(f.SetDimensions, "SetDimensions");
    bind(f.SetSource0, "SetSource0");
    bind(f.SetSource1, "SetSource1");
    bind(f.SetDestination, "SetDestination");
    bind(f.SetParam, "SetParam");
    bind(f.Begin, "Begin");
    bind(f.Blend, "Blend");
    bind(f.End, "End");
    if (!f) return {};
    return f;
}

fs::path DefaultFaderLibraryPath() { return ProgramFolder() / "libfader.so"; }

const FaderLibrary& ProgramFader() {
    // A failed load is kept too: a library put in place later is not found until the program
    // restarts.
    static const FaderLibrary library = LoadFaderLibrary(DefaultFaderLibraryPath());
    return library;
}

}  // namespace kv::skin
