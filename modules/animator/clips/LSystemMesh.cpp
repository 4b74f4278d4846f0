/*
 * Grows a triangle mesh from a text of numbered rules and starting polygons. Build reads the text
 * once, character by character: a list after '#' becomes a rule through MakeRule, and a list after
 * '*' is handed to Builder, which replaces faces by smaller ones until the depth or the triangle
 * limit stops it. Polygons grow as soon as their list closes, so the rules they use must stand
 * before them. Vertices are only appended while growing, which keeps the indices in the triangles
 * valid. Normals are computed at the end, and Draw sends the result to GL.
 */
#include "modules/animator/clips/LSystemMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numbers>

#include "modules/animator/GlConstants.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {
namespace {

// The longest list is a polygon of four corners: five leading values and 4 * 3 coordinates.
constexpr int kValues = 17;

struct SubFace {
    // Codes 0..3 name corners of the face being replaced, 4 and up the template's own new points.
    std::array<int, 4> codes;
    int count;
    int rulePosition;  // list position of its rule (11 cap, 12..15 sides), -1 none
};

// A way to replace one face: new points in the plane of the face, with its centre as origin, and
// the sub-faces joining them to the old corners.
struct Template {
    std::vector<std::array<double, 2>> points;
    std::vector<SubFace> faces;
};

// The templates by rule type: triangles 0..2, quadrilaterals 3..7.
const Template& TemplateOf(int type) {
    // For an equilateral triangle of side 1 centred on the origin, c is the distance to a corner
    // and h the distance to a side.
    static const double c = 1.0 / std::sqrt(3.0), h = std::sqrt(3.0) / 6.0;
    static const Template kTemplates[8] = {
        {{{0, 0}}, {{{0, 1, 4}, 3, 12}, {{1, 2, 4}, 3, 13}, {{2, 0, 4}, 3, 14}}},
        {{{-0.5, -h}, {0.5, -h}, {0, c}},
         {{{0, 1, 5, 4}, 4, 12}, {{1, 2, 6, 5}, 4, 13}, {{2, 0, 4, 6}, 4, 14}, {{4, 5, 6}, 3, 11}}},
        {{{0, -c}, {0.5, h}, {-0.5, h}},
         {{{0, 1, 4}, 3, 12},
          {{1, 5, 4}, 3, -1},
          {{1, 2, 5}, 3, 13},
          {{2, 6, 5}, 3, -1},
          {{2, 0, 6}, 3, 14},
          {{0, 4, 6}, 3, -1},
          {{4, 5, 6}, 3, 11}}},
        {{{0, 0}}, {{{0, 1, 4}, 3, 12}, {{1, 2, 4}, 3, 13}, {{2, 3, 4}, 3, 14}, {{3, 0, 4}, 3, 15}}},
        {{{-0.5, 0}, {0.5, 0}}, {{{0, 1, 5, 4}, 4, 12}, {{1, 2, 5}, 3, 13}, {{2, 3, 4, 5}, 4, 14}, {{3, 0, 4}, 3, 15}}},
        {{{0, -0.5}, {0, 0.5}}, {{{1, 2, 5, 4}, 4, 12}, {{0, 1, 4}, 3, 13}, {{3, 0, 4, 5}, 4, 14}, {{2, 3, 5}, 3, 15}}},
        {{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}},
         {{{0, 1, 5, 4}, 4, 12},
          {{1, 2, 6, 5}, 4, 13},
          {{2, 3, 7, 6}, 4, 14},
          {{3, 0, 4, 7}, 4, 15},
          {{4, 5, 6, 7}, 4, 11}}},
        {{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}},
         {{{0, 1, 5, 4}, 4, 12},
          {{1, 2, 6, 5}, 4, 13},
          {{2, 3, 7, 6}, 4, 14},
          {{3, 0, 4, 7}, 4, 15},
          {{4, 5, 6, 7}, 4, 11}}},
    };
    return kTemplates[type];
}

// A new point ready for use: its place in the face's own axes, in units of the root of the face's
// area, and offsets added to the face's mean texture coordinates.
struct Spec {
    CVector3 position;
    double u = 0, v = 0;
};

struct Rule {
    bool defined = false;
    bool quad = false;  // its template reads a fourth corner
    std::vector<Spec> specs;
    std::vector<SubFace> faces;
    std::array<int, 16> values{};  // the list, for the sub-face rules
};

using Values = std::array<std::int64_t, kValues>;

// Turns a closed list into a rule. A type outside the templates still gives a defined rule, but
// one without points, and Apply then emits the face unchanged.
Rule MakeRule(const Values& v) {
    Rule r;
    r.defined = true;
    for (int i = 0; i < 16; ++i) r.values[std::size_t(i)] = int(v[std::size_t(i)]);
    // A first value of 3 selects from the triangle types directly, any other shifts by 3: (3,1) is
    // type 1, (4,1) is type 4.
    const std::int64_t type = v[0] == 3 ? v[1] : v[1] + 3;
    if (type < 0 || type > 7) return r;
    const Template& t = TemplateOf(int(type));
    r.quad = type >= 3;
    const CVector3 offset{v[2] / 1000.0, v[3] / 1000.0, v[4] / 1000.0};
    const double k = std::numbers::pi / 180.0;
    // A rotation vector: its direction is the axis and its length the angle, so 0,0,90 is a
    // quarter turn about the face's normal. The offset is already added when it is applied and is
    // turned as well.
    const CVector3 rotation{v[5] * k, v[6] * k, v[7] * k};
    const double scale = v[8] / 1000.0;
    const double angle = rotation.Length();
    for (const auto& p : t.points) {
        Spec s;
        s.position = CVector3{p[0], p[1], 0.0} * scale + offset;
        // A zero vector has no axis to turn about.
        if (angle != 0.0) s.position = s.position.RotatedAbout(rotation, angle);
        s.u = v[9] / 1000.0;
        s.v = v[10] / 1000.0;
        r.specs.push_back(s);
    }
    r.faces = t.faces;
    return r;
}

class Builder {
public:
    Builder(std::vector<CLSystemMesh::Vertex>& vertices, std::vector<CLSystemMesh::Triangle>& triangles,
            std::vector<Rule>& rules, int maxDepth)
        : vertices_(vertices), triangles_(triangles), rules_(rules), maxDepth_(maxDepth) {}

    // Reads front rule, back rule, texture coordinates in thousandths, corner count and then the
    // corners in whole units. Any count but 3 or 4 is dropped without adding vertices.
    void Polygon(const Values& v) {
        const std::int64_t n = v[4];
        if (n != 3 && n != 4) return;
        const auto b = std::int32_t(vertices_.size());
        for (int i = 0; i < n; ++i) {
            vertices_.push_back({double(v[std::size_t(5 + 3 * i)]), double(v[std::size_t(6 + 3 * i)]),
                                 double(v[std::size_t(7 + 3 * i)]), v[2] / 1000.0, v[3] / 1000.0});
        }
        const int count = int(n);
        const std::array<std::int32_t, 4> front{b, b + 1, b + 2, b + 3};
        // The same corners in reverse order, so that the back faces the other way and grows in the
        // opposite direction. The fourth entry is not read for a triangle.
        const std::array<std::int32_t, 4> back = count == 3 ? std::array<std::int32_t, 4>{b + 1, b, b + 2, 0}
                                                            : std::array<std::int32_t, 4>{b + 1, b, b + 3, b + 2};
        Apply(RuleAt(v[0]), front, count, 0);
        Apply(RuleAt(v[1]), back, count, 0);
    }

private:
    // The rule a number names, or none: 0, a number past the markers or a
    // rule not closed yet.
    const Rule* RuleAt(std::int64_t number) const {
        if (number <= 0 || number > std::int64_t(rules_.size())) return nullptr;
        const Rule& r = rules_[std::size_t(number - 1)];
        return r.defined ? &r : nullptr;
    }

    CVector3 At(std::int32_t i) const {
        const auto& p = vertices_[std::size_t(i)];
        return {p.x, p.y, p.z};
    }

    void Emit(const std::array<std::int32_t, 4>& f, int count) {
        triangles_.push_back({f[0], f[1], f[2]});
        // Splits a quadrilateral along the diagonal from corner 0 to corner 2, keeping its
        // winding.
        if (count == 4) triangles_.push_back({f[0], f[2], f[3]});
    }

    // Replaces a face by its rule's sub-faces and recurses into those that have a rule. Rules may
    // name themselves, so the depth test is what ends the recursion: with a maximum of 2, faces at
    // depth 0 and 1 grow and those at depth 2 are emitted. Once the triangle limit is reached,
    // pending faces are still emitted plain, so no holes are left.
    void Apply(const Rule* rule, const std::array<std::int32_t, 4>& face, int count, int depth) {
        const bool grows = rule != nullptr && maxDepth_ >= depth + 1 && !rule->specs.empty() &&
                           !(rule->quad && count != 4) && triangles_.size() < CLSystemMesh::kMaxTriangles;
        if (!grows) {
            Emit(face, count);
            return;
        }
        const auto base = std::int32_t(vertices_.size());
        CVector3 centre;
        double mu = 0, mv = 0;
        for (int i = 0; i < count; ++i) {
            centre = centre + At(face[std::size_t(i)]);
            mu += vertices_[std::size_t(face[std::size_t(i)])].u;
            mv += vertices_[std::size_t(face[std::size_t(i)])].v;
        }
        centre = centre * (1.0 / count);
        mu /= count;
        mv /= count;
        // Copied by value before new vertices are added, as push_back may move the array.
        const CVector3 p0 = At(face[0]), p1 = At(face[1]), p2 = At(face[2]);
        const CVector3 x = (p1 - p0).Normalized();
        // Half the length of w is the area of the face, for a flat quadrilateral by way of its
        // diagonals. A square of side 2 gives l = 8 and s = 2, so template points at 0.5 land
        // exactly on its corners when the rule's scale is 1000.
        const CVector3 w = count == 3 ? (p1 - p0).Cross(p2 - p1) : (p2 - p0).Cross(At(face[3]) - p1);
        const double l = w.Length();
        const double s = std::sqrt(l * 0.5);
        // A face without area skips the division.
        const CVector3 n = l != 0.0 ? w * (1.0 / l) : w;
        const CVector3 y = n.Cross(x);
        for (const Spec& spec : rule->specs) {
            const CVector3 p = centre + (x * spec.position.x + y * spec.position.y + n * spec.position.z) * s;
            vertices_.push_back({p.x, p.y, p.z, mu + spec.u, mv + spec.v});
        }
        for (const SubFace& sub : rule->faces) {
            std::array<std::int32_t, 4> mapped{};
            for (int i = 0; i < sub.count; ++i) {
                const int code = sub.codes[std::size_t(i)];
                // With base = 8, code 6 becomes vertex 10.
                mapped[std::size_t(i)] = code < 4 ? face[std::size_t(code)] : base + code - 4;
            }
            const Rule* next = sub.rulePosition >= 0 ? RuleAt(rule->values[std::size_t(sub.rulePosition)]) : nullptr;
            if (next != nullptr) {
                Apply(next, mapped, sub.count, depth + 1);
            } else {
                Emit(mapped, sub.count);
            }
        }
    }

    std::vector<CLSystemMesh::Vertex>& vertices_;
    std::vector<CLSystemMesh::Triangle>& triangles_;
    std::vector<Rule>& rules_;
    int maxDepth_;
};

}  // namespace

void CLSystemMesh::Build(const char* text, int maxDepth) {
    if (text == nullptr) return;
    const std::string_view t(text);
    // A text lacking either mark returns before anything is cleared, so the earlier mesh stays.
    if (t.find('#') == std::string_view::npos || t.find('*') == std::string_view::npos) return;
    // Sized for the number of '#' before reading starts, so currentRule stays in range and
    // pointers to rules hold during the recursion.
    std::vector<Rule> rules(std::size_t(std::count(t.begin(), t.end(), '#')));
    // Deeper would only recurse further once the triangle cap is reached.
    maxDepth_ = std::clamp(maxDepth, 0, kMaxDepth);
    vertices_.clear();
    triangles_.clear();
    vertices_.shrink_to_fit();
    triangles_.shrink_to_fit();

    Builder builder(vertices_, triangles_, rules, maxDepth_);
    Values values{};
    int index = -1;  // invalid before the first list
    bool minus = false;
    int nextRule = 0;
    int currentRule = -1;
    bool polygonMode = false;
    auto finishValue = [&] {
        // The sign is applied when the number ends: "-12," is read as 12 and negated at the comma.
        if (index >= 0 && index < kValues && minus) values[std::size_t(index)] = -values[std::size_t(index)];
        minus = false;
    };
    bool complete = true;
    try {
        for (char ch : t) {
            if (ch == '#') {
                // A '#' uses up a number even if no list follows; such a rule stays undefined and
                // RuleAt returns none for it.
                currentRule = nextRule++;
                polygonMode = false;
            } else if (ch == '*') {
                polygonMode = true;
                currentRule = -1;
            } else if (ch == '(') {
                // Values left out at the end of a list count as 0.
                values.fill(0);
                index = 0;
                minus = false;
            } else if (ch >= '0' && ch <= '9') {
                if (index >= 0 && index < kValues) {
                    // Saturates: a run of digits never overflows.
                    std::int64_t& v = values[std::size_t(index)];
                    v = std::clamp<std::int64_t>(v * 10 + (ch - '0'), -0x7FFFFFFF, 0x7FFFFFFF);
                }
            } else if (ch == '-') {
                minus = true;
            } else if (ch == ',') {
                finishValue();
                // Stops at kValues, so surplus values are ignored.
                if (index >= 0 && index < kValues) ++index;
            } else if (ch == ')') {
                finishValue();
                if (currentRule >= 0) {
                    rules[std::size_t(currentRule)] = MakeRule(values);
                    // A rule takes one list; further lists are skipped until the next '#' or '*'.
                    currentRule = -1;
                } else if (polygonMode) {
                    builder.Polygon(values);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The mesh keeps what was made; its normals are not computed.
        complete = false;
    }
    if (!complete) return;
    for (Triangle& tri : triangles_) {
        const Vertex& a = vertices_[std::size_t(tri.a)];
        const Vertex& b = vertices_[std::size_t(tri.b)];
        const Vertex& c = vertices_[std::size_t(tri.c)];
        // Two successive edges give the normal on the side from which the corners run
        // counter-clockwise.
        const CVector3 n = (CVector3{b.x - a.x, b.y - a.y, b.z - a.z}).Cross(CVector3{c.x - b.x, c.y - b.y, c.z - b.z});
        const CVector3 unit = n.Normalized();
        tri.nx = unit.x;
        tri.ny = unit.y;
        tri.nz = unit.z;
    }
}

void CLSystemMesh::Draw(GlApi& gl) const {
    gl.Begin(kGlTriangles);
    for (const Triangle& tri : triangles_) {
        // GL keeps the current normal, so one call serves the three corners and the triangle is
        // shaded flat.
        gl.Normal3d(tri.nx, tri.ny, tri.nz);
        for (std::int32_t i : {tri.a, tri.b, tri.c}) {
            const Vertex& v = vertices_[std::size_t(i)];
            gl.TexCoord2d(v.u, v.v);
            gl.Vertex3d(v.x, v.y, v.z);
        }
    }
    gl.End();
}

}  // namespace kv::animator
