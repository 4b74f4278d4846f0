/*
 * Builds a set of callable functions over symbols in shared libraries and hands out one shared
 * set. ScratchLibrariesOf gives the override if one is set, otherwise the set that Bind builds
 * once. Binding only prepares: Bound puts off opening the library and finding the symbol until a
 * function is first called, then remembers the outcome. The wrappers in Bind turn strings and
 * references into the pointers the C functions take.
 */
#include "skin/widgets/ScratchLibraries.h"

#include <dlfcn.h>

namespace kv::skin {

namespace {

const ScratchLibraries*& Override() {
    static const ScratchLibraries* libraries = nullptr;
    return libraries;
}

// For the folder /opt/app and libscratch.so this tries /opt/app/libscratch.so, then the bare name,
// which leaves the search to the system's loader. The handle is never closed, so functions found
// through it stay callable.
void* Open(const std::string& programFolder, const char* file) {
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename F>
F* Symbol(void* library, const char* name) {
    return library != nullptr ? reinterpret_cast<F*>(::dlsym(library, name)) : nullptr;
}

// Each call opens its library the first time it runs, so a program that
// never scratches loads none of them.
template <typename F, typename Wrap>
auto Bound(const std::string& folder, const char* file, const char* name, Wrap wrap) {
    // The folder is copied because the callable outlives the argument, while file and name are
    // kept as pointers and must live as long, as string literals do. fn and tried belong to this
    // one callable, so each function does its own lookup.
    return [folder, file, name, wrap, fn = static_cast<F*>(nullptr), tried = false](auto&&... args) mutable {
        if (!tried) {
            // Set before the lookup, so a missing library or symbol is looked for once and not at
            // every call.
            tried = true;
            static_assert(sizeof(F*) == sizeof(void*));
            fn = Symbol<F>(Open(folder, file), name);
        }
        using Result = decltype(wrap(fn, args...));
        // A function that was not found does nothing and returns zero: waveDauer then gives 0, the
        // same as for a file that is no sample.
        if (fn == nullptr) return Result{};
        return wrap(fn, args...);
    };
}

using I = std::int32_t;

ScratchLibraries Bind(const std::string& folder) {
    const char* s = "libscratch.so";
    const char* d = "libSpindll.so";
    // plain drops what the C function returns, while value passes it on. Both take their arguments
    // by value, so outputs have to go in as pointers.
    auto plain = [](auto* fn, auto... args) {
        fn(args...);
        return 0;
    };
    auto value = [](auto* fn, auto... args) { return fn(args...); };
    ScratchLibraries l;
    l.rgb = Bound<I(I, I, I)>(folder, s, "scratchRGB", plain);
    l.createBitmap = Bound<std::intptr_t(I, I)>(folder, s, "scratchCreateBitmap", value);
    l.deleteBitmap = Bound<I()>(folder, s, "scratchDeleteBitmap", plain);
    // The text belongs to p, so the library can count on the pointer only during the call.
    l.loadWave = [f = Bound<I(const char*)>(folder, s, "scratchLoadWave", plain)](const std::string& p) mutable {
        f(p.c_str());
    };
    l.drawWave = Bound<I()>(folder, s, "scratchDrawWave", plain);
    l.deleteWave = Bound<I()>(folder, s, "scratchDeleteWave", plain);
    l.drawLine = Bound<I(I, I)>(folder, s, "scratchDrawLine", plain);
    l.getLineUpdate = [f = Bound<I(I*, I*, I*, I*)>(folder, s, "scratchGetLineUpdate", plain)](
                          I& a, I& b, I& c, I& e) mutable { f(&a, &b, &c, &e); };
    l.startFlow = [f = Bound<I(const char*)>(folder, s, "scratchStartFlow", plain)](const std::string& p) mutable {
        f(p.c_str());
    };
    l.drawFlow = Bound<I(I, I, I, I)>(folder, s, "scratchDrawFlow", plain);
    l.getFlowUpdate = [f = Bound<I(I*, I*, I*, I*)>(folder, s, "scratchGetFlowUpdate", plain)](
                          I& a, I& b, I& c, I& e) mutable { f(&a, &b, &c, &e); };
    l.stopFlow = Bound<I()>(folder, s, "scratchStopFlow", plain);
    l.saveAudioStreamWithVolume = [f = Bound<I(const char*, const char*, const char*, I, I, I)>(
                                       folder, s, "scratchSaveAudioStreamWithVolume", plain)](
                                      const std::string& w, const std::string& o, const std::string& fl, I start,
                                      I factor,
                                      I att) mutable { f(w.c_str(), o.c_str(), fl.c_str(), start, factor, att); };
    l.startCursor = Bound<I(I, I, I, I, I)>(folder, s, "scratchStartAbsoluteCursor", plain);
    l.cursorX = Bound<I()>(folder, s, "scratchGetAbsoluteCursorX", value);
    l.stopCursor = Bound<I()>(folder, s, "scratchStopAbsoluteCursor", plain);
    l.startRecord = [f = Bound<I(const char*)>(folder, s, "scratchStartRecord", value)](const std::string& p) mutable {
        return f(p.c_str());
    };
    l.stopRecord = Bound<I()>(folder, s, "scratchStopRecord", value);
    l.sinit = [f = Bound<I(const char*, I, I, I)>(folder, d, "Sinit", plain)](
                  const std::string& p, I start, I factor, I volume) mutable { f(p.c_str(), start, factor, volume); };
    l.supdate = Bound<I(I)>(folder, d, "Supdate", plain);
    l.sclose = Bound<I()>(folder, d, "Sclose", plain);
    l.waveDauer = [f = Bound<I(const char*)>(folder, "libzrk32d5.so", "AWaveDauer", value)](
                      const std::string& p) mutable { return f(p.c_str()); };
    return l;
}

}  // namespace

const ScratchLibraries& ScratchLibrariesOf(const std::string& programFolder) {
    if (Override() != nullptr) return *Override();
    // The folder of the first call to get here holds for the rest of the run; a later call with
    // another folder gets the same set.
    static const ScratchLibraries libraries = Bind(programFolder);
    return libraries;
}

// Only the pointer is kept, so the set must live until it is replaced; null goes back to the bound
// libraries.
void SetScratchLibraries(const ScratchLibraries* libraries) { Override() = libraries; }

}  // namespace kv::skin
