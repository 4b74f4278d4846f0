#pragma once
// The named identifier constants, and the table of (name, value) pairs that
// tools use to print them. KvId::AudioTrack, KvId::_3DSClip, ...

#include <optional>
#include <span>
#include <string_view>

#include "common/KvGuid.h"

namespace KvId {
#define KV_GUID(ident, name, w0, w1, w2, w3) inline constexpr KVGUID ident{{w0, w1, w2, w3}};
#include "common/KvGuidTable.inc"
#undef KV_GUID
}  // namespace KvId

struct KvNamedGuid {
    std::string_view name;  // the stored name ("Animator Module", "3DSClip", ...)
    KVGUID value;
};

// Every named identifier, in table order.
std::span<const KvNamedGuid> KvNamedGuids() noexcept;
// The stored name of an identifier, or nullptr when it has none.
const char* KvGuidName(const KVGUID& id) noexcept;
std::optional<KVGUID> KvGuidByName(std::string_view name) noexcept;
