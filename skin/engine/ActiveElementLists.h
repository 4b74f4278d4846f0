#pragma once
// Whether an element reacts to the mouse and so belongs in its scene's active
// element list: buttons while their ActiveElement is set; scrollers and the
// dragged, dropped-on and moved kinds always.
#include "skin/engine/ZkElement.h"

namespace kv::skin {

bool IsMouseActiveElement(const ZkElement& element);

}  // namespace kv::skin
