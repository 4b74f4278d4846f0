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
    bool add(int32_t i) {
        if (has(i)) return false;
        items_.push_back(i);
        return true;
    }
    bool has(int32_t i) const { return std::find(items_.begin(), items_.end(), i) != items_.end(); }
    bool remove(int32_t i) {
        auto it = std::find(items_.begin(), items_.end(), i);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    int32_t size() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    int32_t front() const { return items_.front(); }
    int32_t back() const { return items_.back(); }
    // Position 0 is the oldest member.
    int32_t at(int32_t pos) const { return items_[static_cast<size_t>(pos)]; }
    const std::vector<int32_t>& items() const { return items_; }

private:
    std::vector<int32_t> items_;
};

}  // namespace kv::skin
