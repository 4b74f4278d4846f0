#pragma once
// The engine's per-frame work collections: element or scene indices, oldest
// first, each held at most once. They stay small (a handful of running
// effects), so a plain vector with linear search beats any keyed container.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv::skin {

class WorkCollection {
public:
    // Adds i at the end unless it is already there; true when added.
    bool Add(int32_t i) {
        if (Has(i)) return false;
        items_.push_back(i);
        return true;
    }
    bool Has(int32_t i) const { return std::find(items_.begin(), items_.end(), i) != items_.end(); }
    bool Remove(int32_t i) {
        auto it = std::find(items_.begin(), items_.end(), i);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    int32_t Size() const { return static_cast<int32_t>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    int32_t Front() const { return items_.front(); }
    int32_t Back() const { return items_.back(); }
    // Position 0 is the oldest member.
    int32_t At(int32_t pos) const { return items_[static_cast<size_t>(pos)]; }
    const std::vector<int32_t>& Items() const { return items_; }

private:
    std::vector<int32_t> items_;
};

}  // namespace kv::skin
