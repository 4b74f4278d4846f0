/*
 * Expands the identifier list that also defines the KvId constants into a lookup table, searched
 * linearly in both directions, so the first entry wins among duplicates.
 */
#include "common/KvIds.h"

#include <algorithm>
#include <array>

namespace {
constexpr KvNamedGuid kTable[] = {
#define KV_GUID(ident, name, w0, w1, w2, w3) {name, KvId::ident},
#include "common/KvGuidTable.inc"
#undef KV_GUID
};
}  // namespace

std::span<const KvNamedGuid> KvNamedGuids() noexcept { return kTable; }

const char* KvGuidName(const KVGUID& id) noexcept {
    auto it = std::find_if(std::begin(kTable), std::end(kTable), [&](const KvNamedGuid& e) { return e.value == id; });
    // Callers get a bare pointer, so table names must be zero-terminated; string_view doesn't
    // ensure that.
    return it == std::end(kTable) ? nullptr : it->name.data();
}

std::optional<KVGUID> KvGuidByName(std::string_view name) noexcept {
    auto it = std::find_if(std::begin(kTable), std::end(kTable), [&](const KvNamedGuid& e) { return e.name == name; });
    if (it == std::end(kTable)) return std::nullopt;
    return it->value;
}
