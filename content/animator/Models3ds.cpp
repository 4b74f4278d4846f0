/*
 * Computes the geometry of three models and serialises each as a 3DS file in memory. The model
 * functions fill Mesh values, and WriteMaterial and WriteMesh turn these into nested chunks on a
 * C3dsWriter. Each Begin needs its matching End, innermost first, since the nesting is the file's
 * structure. The cube and the sphere get their outer chunks from File, while the spinner writes
 * its own to make room for key frames.
 */
#include "content/animator/Models3ds.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "modules/animator/models/3dsWriter.h"

namespace kv::content {
namespace {

using animator::C3dsWriter;

struct V3 {
    float x, y, z;
};
struct Tri {
    std::uint16_t a, b, c;
};

// Faces index into vertices, and uv is either empty or runs parallel to them. Vertex and face
// counts are written as 16-bit words, so neither may pass 65535. A smoothing value of 0 leaves
// that chunk out.
struct Mesh {
    std::string name;
    std::vector<V3> vertices;
    std::vector<std::array<float, 2>> uv;
    std::vector<Tri> faces;
    std::string material;
    std::uint32_t smoothing = 0;
};

// The colour sits in a sub-chunk of three floats; which names the chunk around it and so the role
// the colour plays.
void Colour(C3dsWriter& w, std::uint16_t which, float r, float g, float b) {
    w.Begin(which);
    w.Begin(0x0010);
    w.F32(r);
    w.F32(g);
    w.F32(b);
    w.End();
    w.End();
}

void Percent(C3dsWriter& w, std::uint16_t which, std::uint16_t p) {
    w.Begin(which);
    w.Begin(0x0030);
    w.U16(p);
    w.End();
    w.End();
}

// A mesh finds its material by name, so name has to equal the mesh's material string. Transparency
// is in percent, and 0 writes no chunk for it.
struct Material {
    std::string name;
    float r = 1, g = 1, b = 1;
    std::uint16_t transparency = 0;
    std::string map;  // texture map file, none when empty
};

void WriteMaterial(C3dsWriter& w, const Material& m) {
    w.Begin(0xAFFF);
    w.Begin(0xA000);
    w.String(m.name);
    w.End();
    // The ambient colour is a fifth of the diffuse one: STEEL's red of 0.7 becomes 0.14.
    Colour(w, 0xA010, m.r * 0.2f, m.g * 0.2f, m.b * 0.2f);
    Colour(w, 0xA020, m.r, m.g, m.b);
    Colour(w, 0xA030, 0.5f, 0.5f, 0.5f);
    Percent(w, 0xA040, 40);
    if (m.transparency != 0) Percent(w, 0xA050, m.transparency);
    if (!m.map.empty()) {
        w.Begin(0xA200);
        Percent(w, 0x0030, 100);
        w.Begin(0xA300);
        w.String(m.map);
        w.End();
        w.End();
    }
    w.End();
}

void WriteMesh(C3dsWriter& w, const Mesh& m) {
    w.Begin(0x4000);
    w.String(m.name);
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.U16(std::uint16_t(m.vertices.size()));
    for (const V3& v : m.vertices) {
        w.F32(v.x);
        w.F32(v.y);
        w.F32(v.z);
    }
    w.End();
    if (!m.uv.empty()) {
        w.Begin(0x4140);
        w.U16(std::uint16_t(m.uv.size()));
        for (const auto& t : m.uv) {
            w.F32(t[0]);
            w.F32(t[1]);
        }
        w.End();
    }
    // An identity matrix followed by a zero origin, so the mesh's local axes are the same as the
    // model's.
    w.Begin(0x4160);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) w.F32(f);
    w.End();
    w.Begin(0x4120);
    w.U16(std::uint16_t(m.faces.size()));
    // Flag 6 keeps the corner order as written.
    for (const Tri& t : m.faces) {
        w.U16(t.a);
        w.U16(t.b);
        w.U16(t.c);
        w.U16(0x0006);
    }
    // The material group and the smoothing list belong inside the face chunk, which therefore
    // stays open until both are written.
    w.Begin(0x4130);
    w.String(m.material);
    w.U16(std::uint16_t(m.faces.size()));
    // One material covers the whole mesh, so the group lists each face index from 0 up.
    for (std::size_t i = 0; i < m.faces.size(); ++i) w.U16(std::uint16_t(i));
    w.End();
    if (m.smoothing != 0) {
        w.Begin(0x4150);
        // One 32-bit mask per face, in face order; the value 1 sets the lowest bit, which is group
        // 1.
        for (std::size_t i = 0; i < m.faces.size(); ++i) w.U32(m.smoothing);
        w.End();
    }
    w.End();
    w.End();
    w.End();
}

// The bytes are taken only after both outer chunks are closed, so body must leave the writer at
// the depth where it found it.
template <class Body>
std::vector<std::uint8_t> File(Body body) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    body(w);
    w.End();
    w.End();
    return w.Bytes();
}

// A quad as two triangles, counter-clockwise seen from outside.
void Quad(Mesh& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    m.faces.push_back({a, b, c});
    m.faces.push_back({a, c, d});
}

// Tracks with three values leave the fourth float at zero, and Track does not write it.
struct Key {
    std::uint16_t frame;
    std::array<float, 4> v;
};

// Writes the keys in the order given, so callers list them by rising frame. values says how many
// floats each key carries: 3 for position and scale, 4 for rotation.
void Track(C3dsWriter& w, std::uint16_t id, const std::vector<Key>& keys, int values) {
    w.Begin(id);
    for (int i = 0; i < 5; ++i) w.U16(0);
    w.U16(std::uint16_t(keys.size()));
    w.U16(0);
    for (const Key& k : keys) {
        w.U16(k.frame);
        w.U16(0);
        w.U16(0);
        for (int i = 0; i < values; ++i) w.F32(k.v[std::size_t(i)]);
    }
    w.End();
}

}  // namespace

std::vector<std::uint8_t> CubeModel() {
    Mesh m{"Cube", {}, {}, {}, "CUBE", 0};
    // Per face: its normal axis and two in-plane axes, corners in
    // counter-clockwise order seen from outside.
    const std::array<std::array<V3, 3>, 6> faces{{
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
        {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    }};
    // In each row s cross t equals n; a row that broke this would turn its face inside out. On the
    // first face, corner (-1, -1) becomes vertex (-1, -1, 1) with map coordinate (0, 0). Corners
    // are not shared between faces, which gives 24 vertices.
    for (const auto& [n, s, t] : faces) {
        const auto base = std::uint16_t(m.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            m.vertices.push_back(
                {n.x + c[0] * s.x + c[1] * t.x, n.y + c[0] * s.y + c[1] * t.y, n.z + c[0] * s.z + c[1] * t.z});
            m.uv.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        Quad(m, base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
    }
    return File([&](C3dsWriter& w) {
        WriteMaterial(w, {"CUBE", 1, 1, 1, 0, "cube.bmp"});
        WriteMesh(w, m);
    });
}

// Lays a grid of stacks + 1 rows from the top pole down, each with slices + 1 vertices. The last
// column repeats the first one's position but has u 1 instead of 0, so a map can wrap without
// running backwards. Both counts must be at least 1, and the grid has to fit 16-bit indices.
std::vector<std::uint8_t> SphereModel(int slices, int stacks) {
    Mesh m{"Sphere", {}, {}, {}, "SKIN", 1};
    const double pi = std::numbers::pi;
    for (int j = 0; j <= stacks; ++j) {
        const double phi = pi * j / stacks;
        for (int i = 0; i <= slices; ++i) {
            const double theta = 2 * pi * i / slices;
            m.vertices.push_back({float(std::sin(phi) * std::cos(theta)), float(std::cos(phi)),
                                  float(-std::sin(phi) * std::sin(theta))});
            m.uv.push_back({float(i) / float(slices), 1.0f - float(j) / float(stacks)});
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const auto a = std::uint16_t(j * row + i);
            // Goes down, right and up again, which is counter-clockwise from outside. With 16
            // slices a row is 17 long, so j 1, i 2 gives the corners 19, 36, 37, 20. At the poles
            // one triangle of each quad shrinks to practically nothing.
            Quad(m, a, std::uint16_t(a + row), std::uint16_t(a + row + 1), std::uint16_t(a + 1));
        }
    }
    return File([&](C3dsWriter& w) {
        WriteMaterial(w, {"SKIN", 0.9f, 0.6f, 0.5f, 0, ""});
        WriteMesh(w, m);
    });
}

std::vector<std::uint8_t> SpinnerModel() {
    Mesh cross{"Cross", {}, {}, {}, "STEEL", 0};
    // Two crossed bars in the x-y plane, thickness 0.2.
    for (const auto& [w, h] : {std::array<float, 2>{2.0f, 0.3f}, std::array<float, 2>{0.3f, 2.0f}}) {
        const auto base = std::uint16_t(cross.vertices.size());
        for (float z : {0.1f, -0.1f}) {
            cross.vertices.push_back({-w, -h, z});
            cross.vertices.push_back({w, -h, z});
            cross.vertices.push_back({w, h, z});
            cross.vertices.push_back({-w, h, z});
        }
        Quad(cross, base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
        // The back face takes its corners in mirrored order so that it faces away from the front
        // one.
        Quad(cross, std::uint16_t(base + 5), std::uint16_t(base + 4), std::uint16_t(base + 7), std::uint16_t(base + 6));
    }
    Mesh disc{"Disc", {}, {}, {}, "GLASS", 0};
    disc.vertices.push_back({0, 0, 0});
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        disc.vertices.push_back({float(1.2 * std::cos(a)), float(1.2 * std::sin(a)), 0.0f});
    }
    for (int i = 0; i < n; ++i) {
        // A fan around the centre, vertex 0. The modulo closes it: the last triangle, i 23, joins
        // rim vertex 24 to vertex 1.
        disc.faces.push_back({0, std::uint16_t(1 + i), std::uint16_t(1 + (i + 1) % n)});
    }
    // File closes both outer chunks together, but the key frames must come after the inner one and
    // still inside the outer one.
    C3dsWriter w;
    w.Begin(0x4D4D);
    {
        w.Begin(0x3D3D);
        WriteMaterial(w, {"STEEL", 0.7f, 0.75f, 0.8f, 0, ""});
        WriteMaterial(w, {"GLASS", 0.3f, 0.6f, 1.0f, 50, ""});
        WriteMesh(w, cross);
        WriteMesh(w, disc);
        w.End();
    }
    {
        w.Begin(0xB000);
        const float pi = std::numbers::pi_v<float>;
        // The node names have to match the mesh names above. Both nodes get the same tracks, so
        // cross and disc move as one.
        for (const char* node : {"Cross", "Disc"}) {
            w.Begin(0xB002);
            w.Begin(0xB010);
            w.String(node);
            w.U32(0);
            w.U16(0xFFFF);
            w.End();
            w.Begin(0xB013);
            w.F32(0);
            w.F32(0);
            w.F32(0);
            w.End();
            Track(w, 0xB020, {{0, {0, 0, 0}}, {15, {0, 1, 0}}, {30, {0, 0, 0}}}, 3);
            // A rotation key is an angle in radians and then its axis, here z, which keeps the
            // cross turning in its own plane.
            Track(w, 0xB021, {{0, {0, 0, 0, 1}}, {15, {pi, 0, 0, 1}}, {30, {2 * pi, 0, 0, 1}}}, 4);
            Track(w, 0xB022, {{0, {1, 1, 1}}, {15, {1.5f, 1.5f, 1.5f}}, {30, {1, 1, 1}}}, 3);
            w.End();
        }
        w.End();
    }
    w.End();
    return w.Bytes();
}

}  // namespace kv::content
