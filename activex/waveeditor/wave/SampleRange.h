#pragma once
// A selection of an edit list in frames: a range when start < end, else a
// cursor at start.

#include <cstdint>

namespace kv::waveeditor {

struct CSampleRange {
    std::int64_t start = 0;
    std::int64_t end = -1;

    bool IsRange() const { return start < end; }
    std::int64_t Length() const { return IsRange() ? end - start : 0; }
    friend bool operator==(const CSampleRange&, const CSampleRange&) = default;
};

}  // namespace kv::waveeditor
