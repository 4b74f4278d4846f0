#pragma once
// The start-up intro's pictures of one resolution level: the logo on black
// and its mask, black under every pixel of the logo and white around it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

// The logo's size at the 1280 level; the other levels scale it by their factor.
constexpr int32_t kIntroLogoWidth = 480, kIntroLogoHeight = 200;

// "kuvo34.bmp" (the logo) and "kuvo35.bmp" (its mask) scaled by the level's
// factor (40 at the 1280 level).
std::vector<std::pair<std::string, Picture>> IntroPictures(int32_t factor);

}  // namespace kv::content
