#pragma once
// The skin engine's surroundings for a test on a window layer of its own:
// every folder the engine writes to (its library folder, mask cache,
// persistence, raw database cache, graphics blocks and spy lists) lies below
// one scratch folder of the test, so nothing reaches the user's folders. The
// elements are made by the skin library's keyword table, as in the program.
#include <filesystem>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"

namespace kv::test {

// fonts null: no fonts are found; regionLibrary empty: the one in the
// program's folder.
inline skin::SkinPlatform ScratchSkinPlatform(window::WindowLayer& layer, const std::filesystem::path& scratch,
                                              window::FontLibrary* fonts = nullptr,
                                              const std::filesystem::path& regionLibrary = {}) {
    skin::SkinPlatform platform;
    platform.layer = &layer;
    platform.fonts = fonts;
    platform.libraryFolder = scratch / "lib";
    platform.maskCacheFolder = scratch / "masks";
    platform.persistenceFolder = scratch / "config";
    platform.databaseEnvironment.cacheRoot = scratch / "raw";
    platform.graphicsBlockFolder = scratch / "blocks";
    platform.debugFolder = scratch / "debug";
    platform.regionLibrary = regionLibrary;
    platform.elementFactory = skin::MakeElementByKeyword;
    return platform;
}

}  // namespace kv::test
