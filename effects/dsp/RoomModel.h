#pragma once
// Geometric room model of the reverb builder: walls as planes, image sources
// by mirroring, and a spherical-head model of the paths to the two ears.
#include <memory>
#include <string>
#include <vector>

namespace kv::dsp {

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Wall {
    double nx = 0.0, ny = 0.0, nz = 0.0;  // normal (unit length in the built-in rooms)
    double d = 0.0;                       // plane n.p = d * scale
    double reflectivity = 1.0;
};

struct EarPathResult {
    double gain1 = 0.0, gain2 = 0.0;
    double delay1 = 0.0, delay2 = 0.0;  // seconds
};

class RoomModel {
public:
    explicit RoomModel(std::string name) : name(std::move(name)) {}

    // Image of p in the wall's plane.
    Point3 MirrorPoint(const Point3& p, const Wall& w) const;
    EarPathResult EarPaths(const Point3& source, const Point3& listener, double heading) const;

    std::string name;
    std::vector<std::unique_ptr<Wall>> walls;
    double scale = 1.0;
    double reflectionGain = 1.0;
    double absorption = 0.0;
    Point3 listener;
    double heading = 0.0;
    double sourceDistance = 0.0;
    double sourceAngle = 0.0;
    double sourceWidth = 0.0;
    double headRadius = static_cast<double>(0.085f);
    double speedOfSound = 340.0;
};

}  // namespace kv::dsp
