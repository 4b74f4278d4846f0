#pragma once
// A drawn frame against a committed golden picture, for the arranger's
// offscreen tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx2d/Surface.h"
#include "platform/window/Types.h"

namespace kv::trackview {

// The area of a frame (B, G, R, A pixels, top row first) against the golden
// PNG at path: at most 0.5 % of the pixels may have a channel more than 8
// off. With KV_UPDATE_GOLDEN set the golden is written first.
::testing::AssertionResult MatchesGolden(const gfx2d::Surface& frame, window::Rect area, const std::string& path);

}  // namespace kv::trackview
