/*
 * Gives access by position, counted from 1, and by name to the pairs and lists handed over for a
 * scene. A position out of range gives false or an empty text instead of an access outside the
 * list.
 */
#include "kv/skin/transfer.h"

#include "common/CaseFolding.h"
#include "kv/skin/text_rules.h"

namespace kv::skin {

// On false, name and value keep what they held.
bool TransferPairs::Get(int32_t index, std::string& name, std::string& value) const {
    if (index < 1 || index > Number()) return false;
    const auto& p = pairs_[static_cast<std::size_t>(index) - 1];
    name = p.first;
    value = p.second;
    return true;
}

// The first matching name wins. An unknown name and a known one with an empty value both give an
// empty text.
std::string TransferPairs::ValueOf(const std::string& name) const {
    for (const auto& p : pairs_)
        if (cp1252::EqualNoCase(p.first, name)) return p.second;
    return {};
}

void ZkTransferScene::UnloadAll() {
    first_.clear();
    second_.clear();
    last_.clear();
    specials_.Clear();
}

std::string ZkTransferScene::Pick(const std::vector<std::string>& list, int32_t index) {
    if (index < 1 || index > static_cast<int32_t>(list.size())) return {};
    return list[static_cast<std::size_t>(index) - 1];
}

}  // namespace kv::skin
