#pragma once
// Drawing a picture with Cairo: the painters draw on a Cairo context, the
// skin files want 24-bit pixels.
#include <cstdint>
#include <functional>

#include "content/skin/Paint.h"

typedef struct _cairo cairo_t;

namespace kv::content {

// Has draw paint a width x height surface that starts black and takes its
// pixels as a picture.
Picture DrawPicture(int32_t width, int32_t height, const std::function<void(cairo_t*)>& draw);

}  // namespace kv::content
