#include "skin/engine/SceneMasks.h"

#include <dlfcn.h>

#include <system_error>

#include "common/AtomicFile.h"
#include "kv/skin/skin_paths.h"
#include "platform/gfx2d/Region.h"
#include "skin/engine/CacheNameHash.h"
#include "skin/engine/SharedServices.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

bool Newer(const fs::path& a, const fs::path& b) {
    std::error_code e1, e2;
    const auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
    return !e1 && !e2 && ta > tb;
}

// Keeps the region the library hands over, as a mask of the window's size.
class MaskTarget : public gfx2d::RegionTarget {
public:
    MaskTarget(int32_t width, int32_t height) : width_(width), height_(height) {}
    bool ApplyRegion(gfx2d::Region region, bool) override {
        mask = region.ToMask(width_, height_);
        return true;
    }
    gfx2d::Rect RegionLimit() const override { return gfx2d::Rect::FromSize(0, 0, width_, height_); }
    std::optional<gfx2d::Mask1> mask;

private:
    int32_t width_, height_;
};

std::optional<gfx2d::Mask1> MaskFromPoints(const fs::path& file, int32_t width, int32_t height,
                                           const RegionLibrary& library) {
    if (!library.apply) return std::nullopt;
    MaskTarget target(width, height);
    if (library.apply(&target, file.string(), width, height) != 0 || !target.mask) return std::nullopt;
    // A shape that covers nothing would hide the window: the file is damaged.
    if (target.mask->Count() == 0) return std::nullopt;
    return std::move(target.mask);
}

}  // namespace

fs::path DefaultRegionLibraryPath() { return ProgramFolder() / "libShapewin.so"; }

RegionLibrary LoadRegionLibrary(const fs::path& file) {
    using Convert = int32_t (*)(const char*, const char*);
    using Apply = int32_t (*)(gfx2d::RegionTarget*, const char*, int32_t, int32_t);
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return {};
    // The library stays loaded for the life of the process.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {};
    auto convert = reinterpret_cast<Convert>(dlsym(handle, "ConvertBmpToRgn"));
    auto apply = reinterpret_cast<Apply>(dlsym(handle, "SetRgnResizedAbsolutely"));
    if (convert == nullptr || apply == nullptr) return {};
    RegionLibrary lib;
    lib.convert = [convert](const std::string& bmp, const std::string& rgn) {
        return convert(bmp.c_str(), rgn.c_str());
    };
    lib.apply = [apply](gfx2d::RegionTarget* target, const std::string& rgn, int32_t w, int32_t h) {
        return apply(target, rgn.c_str(), w, h);
    };
    return lib;
}

SceneMaskResult ResolveSceneMask(const std::string& base, int32_t width, int32_t height, const fs::path& cacheFolder,
                                 const RegionLibrary& library) {
    SceneMaskResult r;
    if (width <= 0 || height <= 0) return r;
    const auto msk = FindSkinFile(base + ".msk");
    const auto bmp = FindSkinFile(base + ".bmp");
    // A point file beside its bitmap counts only while it is not older.
    if (msk && !(bmp && Newer(*bmp, *msk))) {
        if (auto m = MaskFromPoints(*msk, width, height, library)) {
            r.shape = std::move(m);
            r.source = msk->string();
            return r;
        }
    }
    if (!bmp) return r;
    const fs::path cached = cacheFolder / (std::to_string(CacheNameHash(fs::absolute(*bmp).string())) + ".msk");
    std::error_code ec;
    const bool cacheUsable = fs::exists(cached, ec) && !Newer(*bmp, cached);
    if (cacheUsable) {
        if (auto m = MaskFromPoints(cached, width, height, library)) {
            r.shape = std::move(m);
            r.source = cached.string();
            return r;
        }
    }
    if (!library.convert) return r;
    fs::create_directories(cacheFolder, ec);
    // The converter writes the points under the temporary's name; they take
    // the cached name only once they read back as a shape. A lost cache file
    // is made again from the picture: no syncs.
    AtomicFile staged(cached.string(), SavePolicy::Cache);
    if (!staged.Open()) return r;
    const int32_t result = library.convert(bmp->string(), staged.TempPath());
    if (result == 0) {
        if (auto m = MaskFromPoints(staged.TempPath(), width, height, library)) {
            if (staged.Commit()) r.source = cached.string();
            r.shape = std::move(m);
        }
    }
    return r;
}

}  // namespace kv::skin
