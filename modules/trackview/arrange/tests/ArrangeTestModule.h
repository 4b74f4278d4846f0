#pragma once
// Identifiers of the arranger's test display module and of the diagnostic
// parameters through which the tests look inside it (answered, never listed).
#include "common/KvGuid.h"

namespace kv::trackview {
inline constexpr KVGUID kArrangeTestModuleId{{0xA7A40001u, 0x11112222u, 0x33334444u, 0x55556666u}};
// What the view holds, as text: one line per track (its label, then each
// clip's drawn span, placed length and start offset).
inline constexpr KVGUID kArrangeTestViewParam{{0xA7A400F0u, 0, 0, 1}};
// Draws the song into the current GL context (any value), one world unit
// of time per beat across 32 beats and 8 units down.
inline constexpr KVGUID kArrangeTestDrawParam{{0xA7A400F2u, 0, 0, 3}};
// Number of arrange objects alive (int).
inline constexpr KVGUID kArrangeTestLiveParam{{0xA7A400F1u, 0, 0, 2}};
}  // namespace kv::trackview
