#pragma once
// What the recording studio's two halves (recording, CD grabbing) read their
// controls with: a button's pressed state, and a control value to the
// nearest whole (halves to even).
#include <cmath>
#include <cstdint>

#include "shell/state/ShellState.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

inline int32_t Round(double v) { return int32_t(std::nearbyint(v)); }

inline bool Active(SkinEngine& e, int32_t element) { return SameName(e.GetButtonState(element), "active"); }

}  // namespace kv::shell
