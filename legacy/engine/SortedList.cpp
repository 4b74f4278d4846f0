/*
 * Keeps the texts where they were added and sorts only their numbers. One counter serves both
 * filling and reading, so the order of calls matters: SetCapacity, Add for the texts, a sort,
 * Reset, then Next until it answers -1.
 */
#include "legacy/engine/SortedList.h"

#include <algorithm>

#include "common/CaseFolding.h"

namespace kv::legacy {

void SortedList::SetCapacity(int capacity) {
    capacity_ = std::clamp(capacity, 0, kMaxEntries);
    texts_.assign(static_cast<std::size_t>(capacity_), std::string());
    counter_ = 0;
    count_ = 0;
}

void SortedList::Add(std::string_view text) {
    if (counter_ >= capacity_) return;
    order_[static_cast<std::size_t>(counter_)] = static_cast<std::int16_t>(counter_);
    texts_[static_cast<std::size_t>(counter_)] = std::string(text.substr(0, kTextChars));
    ++counter_;
    count_ = counter_;
}

template <class Less>
void SortedList::Sort(Less less) {
    // The counter is taken as the number of entries, so a sort must come before Reset. After Reset
    // it is 0: nothing would be sorted and Next would answer -1 at once.
    count_ = counter_;
    std::sort(order_.begin(), order_.begin() + count_, [&](std::int16_t a, std::int16_t b) {
        return less(texts_[static_cast<std::size_t>(a)], texts_[static_cast<std::size_t>(b)]);
    });
}

void SortedList::SortByText() {
    Sort([](const std::string& a, const std::string& b) { return kv::cp1252::CompareNoCase(a, b) < 0; });
}

void SortedList::SortByLength() {
    Sort([](const std::string& a, const std::string& b) {
        if (a.empty() != b.empty()) return b.empty();
        if (a.size() != b.size()) return a.size() < b.size();
        return kv::cp1252::CompareNoCase(a, b) < 0;
    });
}

std::int32_t SortedList::Next() {
    // Reading past the entries answers -1 instead of numbers nobody added.
    if (counter_ >= count_) return -1;
    return order_[static_cast<std::size_t>(counter_++)];
}

}  // namespace kv::legacy
