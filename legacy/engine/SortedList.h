#pragma once
// A list of short texts that the host adds one by one and reads back as entry
// numbers in sorted order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::legacy {

class SortedList {
public:
    static constexpr int kMaxEntries = 6400;
    static constexpr int kTextChars = 127;

    // capacity: at most kMaxEntries.
    void SetCapacity(int capacity);
    // Resets the counter: before adding, and again before reading out.
    void Reset() { counter_ = 0; }
    void Add(std::string_view text);
    // By text, without regard to case.
    void SortByText();
    // By length (shorter first, empty texts last), then by text.
    void SortByLength();
    // The next entry number in sorted order; -1 once every entry was read.
    std::int32_t Next();

private:
    template <class Less>
    void Sort(Less less);

    std::vector<std::string> texts_;
    std::array<std::int16_t, kMaxEntries> order_{};
    int capacity_ = 0;
    int counter_ = 0;
    int count_ = 0;  // entries added since the list was last filled from empty
};

}  // namespace kv::legacy
