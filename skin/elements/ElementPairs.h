#pragma once
// An element's (name, value) rows, its specials or its shortcuts, in record
// order. Names are compared without regard to case and the first row of a
// name wins.
#include <string>
#include <utility>
#include <vector>

#include "common/CaseFolding.h"
#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ElementPairs {
public:
    void Add(std::string name, std::string value) { rows_.emplace_back(std::move(name), std::move(value)); }
    // The value of the first row whose name equals the key; "" when none does.
    std::string ValueOf(const std::string& key) const {
        for (const auto& [name, value] : rows_)
            if (cp1252::EqualNoCase(name, key)) return value;
        return {};
    }
    int32_t Count() const { return int32_t(rows_.size()); }
    void Clear() { rows_.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace kv::skin
