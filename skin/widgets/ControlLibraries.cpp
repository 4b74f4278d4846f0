/*
 * Makes controls and finds wave drawing functions that live in shared libraries. Each request
 * first looks at a replaceable slot, which wins when it is filled; otherwise the library is opened
 * and the factory or function is looked up by name. Slots and library handles are statics, shared
 * by all callers in the process, and a failed lookup ends in a null control.
 */
#include "skin/widgets/ControlLibraries.h"

#include <dlfcn.h>

#include "skin/widgets/WaveDrawing.h"

namespace kv::skin {

namespace {
EqualizerMaker& Maker() {
    static EqualizerMaker maker;
    return maker;
}

TagMaker& TagMakerSlot() {
    static TagMaker maker;
    return maker;
}

// The library stays loaded for the life of the program: controls made from
// it may live until the end.
void* OpenOnce(void*& library, const std::string& programFolder, const char* file) {
    // A failed open leaves the handle null, so the next request tries again. After a success the
    // handle is reused and programFolder no longer matters.
    if (library == nullptr) {
        std::string path = programFolder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += file;
        library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A bare file name makes dlopen search the system's library paths.
        if (library == nullptr) library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    }
    return library;
}

template <typename T>
std::unique_ptr<T> Create(void* library, const char* factory) {
    if (library == nullptr) return nullptr;
    // The factory takes no arguments and returns an object the caller owns; unique_ptr deletes it.
    auto create = reinterpret_cast<T* (*)()>(::dlsym(library, factory));
    return create != nullptr ? std::unique_ptr<T>(create()) : nullptr;
}

}  // namespace

void SetEqualizerMaker(EqualizerMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<KV_Equalizer> MakeEqualizerControl(const std::string& programFolder) {
    if (Maker()) return Maker()();
    static void* library = nullptr;
    return Create<KV_Equalizer>(OpenOnce(library, programFolder, "libkv_equalizer.so"), "Kv_equalizer_Create");
}

void SetTagMaker(TagMaker maker) { TagMakerSlot() = std::move(maker); }

std::unique_ptr<KV_Tag> MakeTagControl(const std::string& programFolder) {
    if (TagMakerSlot()) return TagMakerSlot()();
    static void* library = nullptr;
    return Create<KV_Tag>(OpenOnce(library, programFolder, "libkV_Tag.so"), "kVTag_Create");
}

WaveEditorMaker& WaveEditorMakerSlot() {
    static WaveEditorMaker maker;
    return maker;
}

void SetWaveEditorMaker(WaveEditorMaker maker) { WaveEditorMakerSlot() = std::move(maker); }

std::unique_ptr<KvWaveEditorCtrl> MakeWaveEditorControl(const std::string& programFolder) {
    if (WaveEditorMakerSlot()) return WaveEditorMakerSlot()();
    static void* library = nullptr;
    return Create<KvWaveEditorCtrl>(OpenOnce(library, programFolder, "libKvWaveEditorCtrl.so"), "KV_WaveEditor_Create");
}

WaveDrawing& WaveDrawingSlot() {
    static WaveDrawing drawing;
    return drawing;
}

void SetWaveDrawing(WaveDrawing drawing) { WaveDrawingSlot() = std::move(drawing); }

WaveDrawing WaveDrawingOf(const std::string& programFolder) {
    // One function set is enough for the slot to win, even if the other is empty.
    if (WaveDrawingSlot().plain || WaveDrawingSlot().coloured) return WaveDrawingSlot();
    static void* library = nullptr;
    WaveDrawing drawing;
    if (void* lib = OpenOnce(library, programFolder, "libPeakview.so")) {
        // Looked up one by one, so a library with only one of the two still supplies that one.
        if (auto plain = reinterpret_cast<WaveDrawing::Plain>(::dlsym(lib, "WaveAnzeige"))) drawing.plain = plain;
        if (auto coloured = reinterpret_cast<WaveDrawing::Coloured>(::dlsym(lib, "WaveAnzeigeFarbig")))
            drawing.coloured = coloured;
    }
    return drawing;
}

}  // namespace kv::skin
