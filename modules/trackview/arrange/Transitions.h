#pragma once
// How tracks fly, spin, stretch or scatter into place, one after the other,
// and how the whole arrangement tilts into view: the transition record, its
// progress on the frame clock, the transforms applied to the matrices while
// a track or the stack draws, and the table of transition kinds.
#include <cstdint>
#include <utility>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

struct TransitionRecord {
    float duration = 0;  // seconds after the delay
    int32_t transform = 0;
    float amount = 0;
    float delay = 0;
    uint32_t startTick = 0;
    int32_t axis = 0;  // 1 x, 2 y, 3 z
    float stagger = 0;
    int32_t first = 0;
    int32_t last = 0;
};

// What one object of a row runs.
struct ObjectTransition {
    float duration = 0;
    int32_t transform = 0;
    float amount = 0;
    float delay = 0;
    uint32_t startTick = 0;
    int32_t index = 0;
    int32_t count = 0;
};

class CTransition {
public:
    // 0 .. 1 on the frame clock; 1 at once for a duration not above 0.
    static float Progress(float duration, float delay, uint32_t startTick);
    static float Progress(const TransitionRecord& r) { return Progress(r.duration, r.delay, r.startTick); }
    static float Progress(const ObjectTransition& r) { return Progress(r.duration, r.delay, r.startTick); }
    // Rotates the current matrix about the rectangle's centre by the part of
    // the turn still to go; axis - 3 (nothing for an axis outside 1 .. 3).
    static int32_t RotateAxis(int32_t axis, float amount, float x, const CRectF& r);
    // The transform of the type at progress x on the current matrix; the
    // type, or 0 for the types that return early.
    static int32_t Apply(int32_t index, int32_t transform, float amount, float x, const CRectF& r,
                         const CRectF& reference);

    // Module-wide: the amplitude and the random axis of the last pick.
    static float amplitude;
    static CVec3 randomAxis;
};

// Rows of (kind, axis) entries; the view picks one when the song appears.
class CTransitionTable {
public:
    using Entry = std::pair<int32_t, int32_t>;
    std::vector<std::vector<Entry>> rows;
    int32_t RowSize(int32_t row) const;
    // The record of the entry at (row, column), starting now; a place
    // outside the table gives a transition that is over at once.
    TransitionRecord Pick(int32_t row, int32_t column) const;
};

}  // namespace kv::trackview
