#pragma once
// Where a horizontal scroller's head stands: where it is drawn for a value,
// and where the screen shows it, for tests that drag a scroller as a user
// does (from its head) and read back where it went.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

// Where the head of a horizontal scroller is drawn for a value in 0..1.
inline int32_t HeadX(const Place& s, double value) { return s.x + s.h / 2 + int32_t((s.w - s.h) * value); }

// Where the screen shows a scroller's head: the middle of the place along
// its row that matches the head picture's middle row best (-1: nowhere).
inline int32_t DrawnHeadX(ProgramDesktop& run, const std::string& element, const std::string& scene) {
    const Place s = run.PlaceOf(element, scene);
    const kv::skin::ZkElementRecord* e = run.Skin().Element(element);
    if (e == nullptr) return -1;
    const Picture head = run.Skin().PictureOf(e->ScrollerHead);
    if (head.width == 0 || head.width > s.w) return -1;
    const int32_t y = std::min(head.height, s.h) / 2;
    const std::vector<uint32_t> row = run.Desk().GetArea(s.x, s.y + y, s.w, 1);
    int32_t best = -1, bestMatches = head.width / 2;
    for (int32_t x = 0; x + head.width <= s.w; ++x) {
        int32_t matches = 0;
        for (int32_t i = 0; i < head.width; ++i) matches += Near(row[size_t(x + i)], head.At(i, y));
        if (matches > bestMatches) best = s.x + x + head.width / 2, bestMatches = matches;
    }
    return best;
}

}  // namespace kv::shell::test
