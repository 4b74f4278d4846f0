#pragma once
// Where a scroller's knob stands on the screen, for the program's desktop
// tests: the light columns of the scroller's middle row.
#include <cstdint>

#include "testing/XDesktop.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

// The knob's first and last light column on the screen; first is -1 when no
// knob shows (nothing light, or the whole row light).
struct KnobColumns {
    int32_t first = -1, last = -1;
};
inline KnobColumns KnobOf(kv::test::XDesktop& desk, const Place& p) {
    const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 100 && (c >> 8 & 0xFF) > 100 && (c & 0xFF) > 100; };
    KnobColumns k;
    const kv::test::XDesktop::Area row = desk.ReadArea(p.x, p.Cy(), p.w, 1);
    for (int32_t x = p.x; x < p.x + p.w; ++x) {
        if (!light(row.At(x, p.Cy()))) continue;
        if (k.first < 0) k.first = x;
        k.last = x;
    }
    if (k.first >= 0 && k.last - k.first + 1 >= p.w) return {};
    return k;
}

// The knob's place as a fraction of the way it travels (-1 when no knob
// shows).
inline double KnobFraction(kv::test::XDesktop& desk, const Place& p) {
    const KnobColumns k = KnobOf(desk, p);
    if (k.first < 0) return -1;
    const int32_t knob = k.last - k.first + 1;
    return double(k.first - p.x) / double(p.w - knob);
}

}  // namespace kv::shell::test
