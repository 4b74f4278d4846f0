#pragma once
// The grown mesh of the L-system object: a description text of numbered
// replacement rules ("#(...)") and start polygons ("*(...)") turned into
// textured triangles, each rule replacing a face by new vertices and smaller
// sub-faces that may name rules of their own, down to a depth.
//
// The text comes from a mix file: a rule application that names a rule the
// text has not closed yet (or not at all), or a four-corner template for a
// triangle, is left out and the face kept; a polygon without 3 or 4 corners
// is left out; growth stops at kMaxTriangles, the faces still pending kept as
// they are.
#include <cstdint>
#include <string_view>
#include <vector>

#include "modules/animator/GlApi.h"

namespace kv::animator {

class CLSystemMesh {
public:
    static constexpr std::size_t kMaxTriangles = 1'000'000;
    static constexpr int kMaxDepth = 20;

    struct Vertex {
        double x = 0, y = 0, z = 0, u = 0, v = 0;
    };
    struct Triangle {
        std::int32_t a = 0, b = 0, c = 0;
        double nx = 0, ny = 0, nz = 0;
    };

    // Rebuilds from text (null leaves the mesh) at depth maxDepth (at most
    // kMaxDepth). A text
    // without a rule marker or without a polygon marker changes nothing.
    void Build(const char* text, int maxDepth);
    // One triangle list: per triangle its normal, then per corner texture
    // coordinate and position.
    void Draw(GlApi& gl) const;

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Triangle>& Triangles() const { return triangles_; }
    int MaxDepth() const { return maxDepth_; }

private:
    std::vector<Vertex> vertices_;
    std::vector<Triangle> triangles_;
    int maxDepth_ = 0;
};

}  // namespace kv::animator
