#pragma once
// The animator's vector, colour and placement types.
#include <cmath>

namespace kv::animator {

struct CVector3 {
    double x = 0.0, y = 0.0, z = 0.0;

    friend CVector3 operator+(CVector3 a, CVector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend CVector3 operator-(CVector3 a, CVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend CVector3 operator-(CVector3 a) { return {-a.x, -a.y, -a.z}; }
    friend CVector3 operator*(CVector3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(const CVector3&, const CVector3&) = default;
    double Dot(CVector3 b) const { return x * b.x + y * b.y + z * b.z; }
    CVector3 Cross(CVector3 b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    // A zero vector stays zero rather than turning into NaN.
    CVector3 Normalized() const {
        double len = Length();
        return len > 0.0 ? *this * (1.0 / len) : *this;
    }
    // Rotated by angle (radians) about axis (any length but zero), right-handed.
    CVector3 RotatedAbout(CVector3 axis, double angle) const {
        CVector3 k = axis.Normalized();
        double c = std::cos(angle), s = std::sin(angle);
        return *this * c + k.Cross(*this) * s + k * (k.Dot(*this) * (1.0 - c));
    }
};

struct CColorRGBA {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    friend bool operator==(const CColorRGBA&, const CColorRGBA&) = default;
};

// A placement: where something is and which way it looks.
struct COrientedFrame {
    CVector3 position{0.0, 0.0, 0.0};
    CVector3 direction{0.0, 0.0, -1.0};
    CVector3 up{0.0, 1.0, 0.0};
    CVector3 right{1.0, 0.0, 0.0};
};

}  // namespace kv::animator
