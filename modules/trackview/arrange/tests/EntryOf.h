#pragma once
// The entry the document holds for an object: its IArrangeObj. The tests
// place and find objects through it as the document does.
#include "modules/trackview/arrange/ArrangeObj.h"

namespace kv::trackview {
inline void* E(CArrangeObj* o) { return CArrangeObj::EntryOf(o); }
}  // namespace kv::trackview
