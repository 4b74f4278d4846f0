#pragma once
// The small value types shared by the drawing framework: a 3-vector and an
// axis-aligned rectangle of floats.
#include <cmath>

namespace kv::trackview {

struct CVec3 {
    float x = 0, y = 0, z = 0;

    friend CVec3 operator+(CVec3 a, CVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend CVec3 operator-(CVec3 a, CVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend CVec3 operator*(CVec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(CVec3 a, CVec3 b) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }

    void Clear() { x = y = z = 0; }
    void Set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    // Each component (r / 16384 - 1) x scale from the framework generator:
    // within [-scale, 0.99994 scale].
    void Random(float scale);
    // Components of other that are not exactly 0 replace this vector's.
    void CopyNonZero(const CVec3& other) {
        if (other.x != 0) x = other.x;
        if (other.y != 0) y = other.y;
        if (other.z != 0) z = other.z;
    }
    void SetAt(int i, float v) { (i == 0 ? x : i == 1 ? y : z) = v; }
    float GetAt(int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

inline float Dot(CVec3 a, CVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CVec3 Cross(CVec3 a, CVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct CRectF {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    friend bool operator==(const CRectF&, const CRectF&) = default;
    // The whole plane: (-largest, -largest, largest, largest).
    static void SetInfinite(CRectF& r);
    // The zero-size rectangle at (x - 1, y - 1).
    static CRectF& AtPointMinusOne(float x, float y, CRectF& dst);
};

}  // namespace kv::trackview
