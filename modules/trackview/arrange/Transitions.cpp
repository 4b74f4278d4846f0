/*
 * Turns a table entry into a timed movement of drawn objects. Pick fills a record with duration,
 * stagger, amount and transform; Progress maps the elapsed time to 0 .. 1, and Apply multiplies
 * the matching movement onto the current OpenGL matrix. The movements shrink to nothing as
 * progress reaches 1, so objects end at rest. Amplitude and random axis are not in the record but
 * in statics that Pick writes and Apply reads, so a new Pick also changes transitions still
 * running.
 */
#include "modules/trackview/arrange/Transitions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

float Rand01() { return float(FrameworkRand()) / 32768.0f; }
float RandomSign() { return Rand01() < 0.5f ? -1.0f : 1.0f; }
// A random direction with each component in -1 .. 1.
CVec3 RandomVector() { return {Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1}; }

// First half of a pivot: the caller scales or rotates next and then translates back by the
// negative point. OpenGL applies the last call to the vertices first, so this order must hold.
void AboutPoint(float cx, float cy, float cz) { glTranslatef(cx, cy, cz); }

void StretchTail(float cx, float cy, float u) {
    glScalef(1, 1 + CTransition::amplitude * u, 1);
    glTranslatef(-cx, -cy, 0);
}

// A zero axis skips the division and is passed on as it is.
void RotateRandom(float degrees) {
    CVec3 a = CTransition::randomAxis;
    const float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (len > 0) a = {a.x / len, a.y / len, a.z / len};
    glRotatef(degrees, a.x, a.y, a.z);
}

}  // namespace

float CTransition::amplitude = 0;
CVec3 CTransition::randomAxis = {0, 0, 0};

// A duration that is not above 0 counts as finished. With delay 0.1 and duration 1, 600 ms after
// the start give (0.6 - 0.1) / 1 = 0.5; during the delay the result stays 0.
float CTransition::Progress(float duration, float delay, uint32_t startTick) {
    if (!(duration > 0)) return 1.0f;
    const float seconds = float(TickCount() - startTick) * 0.001f;
    return std::clamp((seconds - delay) / duration, 0.0f, 1.0f);
}

int32_t CTransition::RotateAxis(int32_t axis, float amount, float x, const CRectF& r) {
    if (axis < 1 || axis > 3) return axis - 3;
    // u is the part still to go, falling fast at first and then slowly: x = 1/3 gives sin 30° =
    // 0.5, so an amount of 1 still turns by 45 degrees.
    const float u = 1 - std::sin(x * 1.570796f);
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    glTranslatef(cx, cy, 0);
    glRotatef(u * amount * 90, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, axis == 3 ? 1.0f : 0.0f);
    glTranslatef(-cx, -cy, 0);
    return axis - 3;
}

int32_t CTransition::Apply(int32_t index, int32_t transform, float amount, float x, const CRectF& r,
                           const CRectF& reference) {
    const float s = std::sin(x * 1.570796f);
    const float u = 1 - s;
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float ry = (reference.y0 + reference.y1) / 2;  // c' lies on the object's centre line
    const float d = 50 * u + 1;
    switch (transform) {
        case 0:
            glTranslatef(0, 1.5f * u * h, 0);
            return transform;
        case 3:
            glTranslatef(0, 1.5f * u * h * amount, 0);
            return transform;
        case 4:
        // Transform 4 brings all objects from one side, 5 alternates: with amount 1 and width 800,
        // index 0 starts at -1200 and index 1 at +1200.
        case 5: {
            const float sign = transform == 4 ? 1.0f : (index % 2 ? 1.0f : -1.0f);
            glTranslatef(1.5f * u * w * amount * sign, 0, 0);
            AboutPoint(cx, ry, 0);
            StretchTail(cx, ry, u);
            return transform;
        }
        case 10:
            AboutPoint(cx, cy, 0);
            glScalef(d, 1, 1);
            glTranslatef(-cx, -cy, 0);
            return transform;
        case 11:
            AboutPoint(cx, cy, 0);
            RotateRandom(u * amount * 90);
            glScalef(s, s, 1);
            glTranslatef(-cx, -cy, 0);
            return transform;
        case 12:
            AboutPoint(cx, cy, 0);
            glScalef(1, d, 1);
            glTranslatef(-cx, -cy, 0);
            return transform;
        case 13:
            // Until its delay is over the object is scaled to nothing, as it would otherwise show
            // at its turned and stretched start.
            if (!(x > 0)) {
                glScalef(0, 0, 0);
                return 0;
            }
            AboutPoint(cx, ry, 0);
            RotateRandom(u * amount * 90);
            StretchTail(cx, ry, u);
            return transform;
        case 14:
            AboutPoint(cx, cy, 0);
            glRotatef(u * amount * 360, 0, 0, 1);
            glScalef(1 + amplitude * u, 1 + amplitude * u, 1);
            glTranslatef(-cx, -cy, 0);
            return transform;
        case 15: {
            // The factor is 2.5 pi, so the cosine is zero at x = 0.2, 0.6 and 1: the object
            // bounces, each time lower as u shrinks.
            const float b = std::fabs(u * std::cos(x * 7.85398f));
            glTranslatef(1.5f * w * amplitude * u, 1.5f * h * amount * b, 0);
            return transform;
        }
        case 16: {
            // The same scatter for the same index on every frame.
            SeedFrameworkRand(uint32_t(index));
            // The number and order of the draws from here on decide the scatter; one more or less
            // changes it for the same index.
            FrameworkRand();
            const CVec3 v = RandomVector();
            const float m = std::max(w, h);
            glTranslatef(v.x * m * u, v.y * m * u, 0);
            const int r1 = FrameworkRand(), r2 = FrameworkRand();
            AboutPoint(cx, ry, 0);
            glScalef(u * float(r2 % 8) + 1, u * float(r1 % 16) + 1, 1);
            glTranslatef(-cx, -ry, 0);
            return transform;
        }
        default:
            return transform;
    }
}

int32_t CTransitionTable::RowSize(int32_t row) const {
    return row >= 0 && size_t(row) < rows.size() ? int32_t(rows[size_t(row)].size()) : 0;
}

// Amplitude is cleared before the range check, so a row or column outside the table also resets it
// and returns a record with only the start tick set.
TransitionRecord CTransitionTable::Pick(int32_t row, int32_t column) const {
    TransitionRecord t;
    t.startTick = TickCount();
    CTransition::amplitude = 0;
    if (row < 0 || size_t(row) >= rows.size() || column < 0 || column >= RowSize(row)) return t;
    const auto [kind, axis] = rows[size_t(row)][size_t(column)];
    t.axis = axis;
    auto set = [&t](float duration, float stagger, float amount, int32_t transform) {
        t.duration = duration;
        t.stagger = stagger;
        t.amount = amount;
        t.transform = transform;
    };
    // The kinds are numbered apart from the transforms of Apply: kind 3, for example, selects
    // transform 10.
    switch (kind) {
        case 0:
            set(0.75f, 0, 1, 12);
            break;
        case 3:
            set(0.75f, 0, 1, 10);
            break;
        case 5:
            set(0.5f, 0.1f, 1, 0);
            break;
        case 7:
            set(0.5f, 0, 1, 3);
            break;
        case 8:
            set(0.7f, 0.1f, 1, 4);
            break;
        case 9:
            set(0.7f, 0.1f, -1, 4);
            break;
        case 10:
            set(0.7f, 0, (FrameworkRand() & 1) ? 1.0f : -1.0f, 5);
            break;
        case 11:
            set(0.55f, 0.1f, -0.5f, 11);
            CTransition::randomAxis = {1, 0, 0};
            break;
        case 12:
            set(0.75f, 0, -1, 11);
            CTransition::randomAxis = {1, 0.5f, 0};
            break;
        case 13:
            set(0.75f, 0, -1.5f, 11);
            CTransition::randomAxis = RandomVector();
            break;
        case 14: {
            const float r = Rand01();
            // The mask leaves 0, 2, 4 or 6, so the amount is 5, 7, 9 or 11 quarter turns.
            const float amount = float((FrameworkRand() & 6) + 5);
            set(1 + r, 0.1f, amount * RandomSign(), 13);
            CTransition::amplitude = 25 * Rand01() + 5;
            CTransition::randomAxis = RandomVector();
            // x and y stay within -1 .. 1, so a z of 2 keeps the turn mostly in the screen plane.
            CTransition::randomAxis.z = 2;
            break;
        }
        case 15:
            set(1.5f + Rand01(), 0, 4 * RandomSign(), 14);
            CTransition::amplitude = 30;
            break;
        case 16: {
            // Separate variables fix the order of the random draws, which function arguments would
            // leave open.
            const float duration = 0.5f + 0.5f * Rand01();
            const float stagger = (Rand01() + 1) * 0.05f;
            set(duration, stagger, RandomSign(), 15);
            CTransition::amplitude = 4 * Rand01() - 2;
            break;
        }
        case 17:
            set(1, 0, RandomSign(), 16);
            CTransition::amplitude = 2;
            break;
        case 18:
            set(1, 0.1f, 1, 17);
            CTransition::amplitude = 120;
            break;
        default:
            break;
    }
    // The first row runs half as long again: kind 5 gets 0.75 s and a stagger of 0.15 s.
    if (row == 0) {
        t.delay = 0;
        t.duration *= 1.5f;
        t.stagger *= 1.5f;
    }
    return t;
}

}  // namespace kv::trackview
