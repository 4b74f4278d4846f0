#pragma once
// The pictures of the skinned message, input, edit and colour boxes, in the
// graphite look: the window's face, a button plain and under the pointer,
// the check box empty and ticked, and a text field's frame. The boxes stretch
// each over its place in nine slices, so one size serves every level.
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

// The folder under the skin's picture folder that holds them.
inline constexpr const char* kModalBoxFolder = "modalboxes";

std::vector<std::pair<std::string, Picture>> ModalBoxPictures();

}  // namespace kv::content
