#pragma once
// The skin engine's surroundings for a test on the headless window layer:
// every folder the engine writes to (its library, mask cache, persistence,
// graphics blocks, spy lists and raw database cache) lies below one scratch
// folder of the test's own, so nothing reaches the user's folders.
#include <filesystem>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::test {

inline skin::SkinPlatform HeadlessSkinPlatform(window::WindowLayer& layer, window::FontLibrary& fonts,
                                               const std::filesystem::path& scratch,
                                               const std::filesystem::path& regionLibrary) {
    skin::SkinPlatform platform;
    platform.layer = &layer;
    platform.fonts = &fonts;
    platform.libraryFolder = scratch / "lib";
    platform.maskCacheFolder = scratch / "masks";
    platform.persistenceFolder = scratch / "config";
    platform.graphicsBlockFolder = scratch / "blocks";
    platform.debugFolder = scratch / "debug";
    platform.databaseEnvironment.cacheRoot = scratch / "raw";
    platform.regionLibrary = regionLibrary;
    return platform;
}

}  // namespace kv::test
