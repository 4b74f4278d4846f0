#pragma once
// Identifiers of the test modules, and the diagnostic parameters through which
// tests look inside them. Diagnostic parameters are answered but never listed,
// so the document does not see them.

#include "common/KvGuid.h"

namespace FakeId {
inline constexpr KVGUID Engine{{0xFA4E0001u, 0x11112222u, 0x33334444u, 0x55556666u}};
inline constexpr KVGUID Display{{0xFA4E0002u, 0x11112222u, 0x33334444u, 0x55556666u}};
// Player: the calls it received as text ("Play(1);Seek(2,0);"); setting it clears.
inline constexpr KVGUID CallLog{{0xFA4E00F0u, 0, 0, 1}};
// Player: number of TimeIs calls (int).
inline constexpr KVGUID TimeIsCount{{0xFA4E00F1u, 0, 0, 2}};
// Module: number of parts alive (int).
inline constexpr KVGUID LiveParts{{0xFA4E00F2u, 0, 0, 3}};
// Part: its use count from AddRef and Release (int).
inline constexpr KVGUID UseCount{{0xFA4E00F3u, 0, 0, 4}};
// Module: 1 makes every top-level object report index 0.
inline constexpr KVGUID SameIndex{{0xFA4E00F4u, 0, 0, 5}};
// Part: the file path of the property part bound to its first slot (text).
inline constexpr KVGUID BoundPath{{0xFA4E00F5u, 0, 0, 6}};
// Module: number of RealizeParam calls on parts (int).
inline constexpr KVGUID RealizeCount{{0xFA4E00F6u, 0, 0, 7}};
}  // namespace FakeId
