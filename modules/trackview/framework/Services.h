#pragma once
// The one source of time and chance for every class of the drawing
// framework: a window clock (steady unless a caller sets another, as tests
// do) and a seedable generator with the range of C's rand (0..32767). The
// process-wide rand is never used, so a test can replay a run exactly.
#include <cstdint>
#include <functional>

#include "platform/window/Clock.h"

namespace kv::trackview {

// The clock every framework class reads; never null.
kv::window::Clock& FrameworkClock();
// Replaces the clock (null restores the steady one). The caller keeps
// ownership and must outlive its use.
void SetFrameworkClock(kv::window::Clock* clock);
// Milliseconds of the framework clock.
inline uint32_t TickCount() { return FrameworkClock().NowMs(); }

constexpr int kRandMax = 32767;
// Next value 0..kRandMax of the framework generator.
int FrameworkRand();
void SeedFrameworkRand(uint32_t seed);

// A count of the changes to anything a view draws that does not come from
// the view's own frames: calls of the song document, of the host and of the
// window system. A view whose last frame saw the count as it is now, and in
// which nothing moves by itself, would draw that frame again. Any thread may
// count (the song time arrives on the engine's clock thread).
void NoteViewChange();
uint64_t ViewChanges();

// The mouse cursor's position on the screen, in pixels. The module that hosts
// the view installs the window layer's query; without one the position is
// unknown and reads as (0, 0).
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};
using CursorQuery = std::function<ScreenPoint()>;
void SetCursorQuery(CursorQuery query);
ScreenPoint GetCursorScreenPos();

}  // namespace kv::trackview
