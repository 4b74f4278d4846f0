#pragma once
// The skin level the program starts on: the one the screen size picks, unless
// the main scene would not fit on the screen at it; then the highest
// installed level below it at which the main scene fits.
#include <cstdint>
#include <filesystem>
#include <string>

#include "kv/skin/database.h"

namespace kv::shell {

// The screen width to force the skin to (a level's width), or 0 when the
// level the screen picks already fits the main scene (or no level does, or
// the skin cannot be read). cacheRoot: where the skin's read caches go
// (empty: the user's cache folder).
int32_t FittingLevelWidth(const std::filesystem::path& skinFolder, const std::string& ini, const std::string& mainScene,
                          skin::ScreenSize screen, const std::filesystem::path& cacheRoot = {});

}  // namespace kv::shell
