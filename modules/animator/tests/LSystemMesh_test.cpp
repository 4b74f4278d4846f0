// The L-system generator: the worked example, recursion by depth, the
// description parser, texts that name what they lack, and the growth cap.
#include "modules/animator/clips/LSystemMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// A pyramid rule (triangle template 0, raised half a face size) and one
// triangle (0,0,0) (10,0,0) (5,10,0) whose front face takes rule 1.
constexpr const char* kPyramid = "#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)";

TEST(LSystem, ThePyramidExampleExactly) {
    CLSystemMesh mesh;
    mesh.Build(kPyramid, 1);
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    ASSERT_EQ(mesh.Triangles().size(), 4u);
    const auto& top = mesh.Vertices()[3];
    EXPECT_NEAR(top.x, 5.0, 1e-12);
    EXPECT_NEAR(top.y, 10.0 / 3.0, 1e-12);
    EXPECT_NEAR(top.z, 0.5 * std::sqrt(50.0), 1e-12);
    const int expected[4][3] = {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {1, 0, 2}};
    for (int i = 0; i < 4; ++i) {
        const auto& t = mesh.Triangles()[std::size_t(i)];
        EXPECT_EQ(t.a, expected[i][0]);
        EXPECT_EQ(t.b, expected[i][1]);
        EXPECT_EQ(t.c, expected[i][2]);
        EXPECT_NEAR(t.nx * t.nx + t.ny * t.ny + t.nz * t.nz, 1.0, 1e-12);
    }
    EXPECT_EQ(mesh.Triangles()[3].nz, -1.0);  // the back face looks away

    CLSystemMesh deep;
    deep.Build(kPyramid, 20);  // no rule names a sub-rule: the same mesh
    EXPECT_EQ(deep.Vertices().size(), 4u);
    EXPECT_EQ(deep.Triangles().size(), 4u);
}

TEST(LSystem, ASelfNamingRuleGivesThreeToTheDepthFrontTriangles) {
    const std::string text = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)";
    for (int depth = 1; depth <= 6; ++depth) {
        CLSystemMesh mesh;
        mesh.Build(text.c_str(), depth);
        EXPECT_EQ(mesh.Triangles().size(), std::size_t(std::pow(3, depth)) + 1) << depth;
    }
}

// The x of the first polygon corner a text gives.
double FirstCornerX(const char* text) {
    CLSystemMesh mesh;
    mesh.Build(text, 1);
    return mesh.Vertices().empty() ? -999.0 : mesh.Vertices()[0].x;
}

TEST(LSystem, TheParserReadsValuesByPosition) {
    struct Case {
        const char* text;
        double x;
    };
    const Case cases[] = {
        {"#()*(0,0,0,0,3,7,0,0,10,0,0,5,10,0)", 7},
        {"#() 99 *xyz 12(0,0,0,0,3,7,0,0,10,0,0,5,10,0)", 7},  // digits before "(" and letters
        {"#()*(0,0,0,0,3,-5,0,0,10,0,0,5,10,0)", -5},
        {"#()*(0,0,0,0,3,5-,0,0,10,0,0,5,10,0)", -5},
        {"#()*(0,0,0,0,3, 1 2 ,0,0,10,0,0,5,10,0)", 12},
        {"#()*(0,0,0,0,3,99999999999999999999,0,0,1,0,0,1,1,0)", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstCornerX(c.text), c.x) << c.text;

    // Values after the 17th are ignored: the list still has 3 corners.
    CLSystemMesh mesh;
    mesh.Build("#()*(0,0,0,0,3,0,0,0,10,0,0,5,10,0,1,2,3,4,5,6)", 1);
    EXPECT_EQ(mesh.Vertices().size(), 3u);
    // A further ")" adds the same polygon again.
    mesh.Build("#()*(0,0,0,0,3,0,0,0,10,0,0,5,10,0))", 1);
    EXPECT_EQ(mesh.Vertices().size(), 6u);
    EXPECT_EQ(mesh.Triangles().size(), 4u);
}

TEST(LSystem, ARotationTurnsTheNewVerticesAboutTheFaceNormal) {
    // Offset one face size along the first edge, turned a quarter turn.
    CLSystemMesh plain, turned;
    plain.Build("#(3,0,1000,0,0,0,0,0,1000,0,0,0,0,0,0)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 1);
    turned.Build("#(3,0,1000,0,0,0,0,90,1000,0,0,0,0,0,0)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 1);
    const double s = std::sqrt(50.0);
    EXPECT_NEAR(plain.Vertices()[3].x, 5.0 + s, 1e-9);
    EXPECT_NEAR(plain.Vertices()[3].y, 10.0 / 3.0, 1e-9);
    EXPECT_NEAR(turned.Vertices()[3].x, 5.0, 1e-9);
    EXPECT_NEAR(turned.Vertices()[3].y, 10.0 / 3.0 + s, 1e-9);
}

TEST(LSystem, ATextWithoutRulesOrPolygonsKeepsTheMesh) {
    CLSystemMesh mesh;
    mesh.Build(kPyramid, 1);
    for (const char* text : {"*(1,0,0,0,3,0,0,0,1,0,0,1,1,0)", "#(3,0)", "", static_cast<const char*>(nullptr)}) {
        mesh.Build(text, 5);
        EXPECT_EQ(mesh.Triangles().size(), 4u);
        EXPECT_EQ(mesh.MaxDepth(), 1);
    }
}

TEST(LSystem, RulesAndPolygonsTheTextLacksAreLeftOut) {
    struct Case {
        const char* text;
        std::size_t vertices, triangles;
    };
    const Case cases[] = {
        // Rule 2 of one marker: the face stays as it is.
        {"#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(2,0,0,0,3,0,0,0,10,0,0,5,10,0)", 3, 2},
        // A negated rule number.
        {"#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(-1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 3, 2},
        // The polygon closes before the rule it names.
        {"*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)", 3, 2},
        // A four-corner template (quadrilateral 3) for a triangle.
        {"#(4,3,0,0,500,0,0,0,500,0,0,0,0,0,0)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 3, 2},
        // The same template for a square grows.
        {"#(4,3,0,0,500,0,0,0,500,0,0,0,0,0,0)*(1,0,0,0,4,0,0,0,10,0,0,10,10,0,0,10,0)", 8, 12},
        // Corner counts other than 3 and 4.
        {"#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(1,0,0,0,5,0,0,0,10,0,0,5,10,0)", 0, 0},
        {"#(3,0,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(1,0,0,0,2,0,0,0,10,0,0,5,10,0)", 0, 0},
        // A side rule number past the markers keeps its sub-face.
        {"#(3,0,0,0,500,0,0,0,1000,0,0,0,9,9,9)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 4, 4},
        // A template number past the table makes no vertices.
        {"#(3,9,0,0,500,0,0,0,1000,0,0,0,0,0,0)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 3, 2},
    };
    for (const Case& c : cases) {
        CLSystemMesh mesh;
        mesh.Build(c.text, 3);
        EXPECT_EQ(mesh.Vertices().size(), c.vertices) << c.text;
        EXPECT_EQ(mesh.Triangles().size(), c.triangles) << c.text;
        for (const auto& t : mesh.Triangles()) {
            for (int i : {t.a, t.b, t.c}) EXPECT_LT(std::size_t(i), mesh.Vertices().size()) << c.text;
        }
    }
}

TEST(LSystem, GrowthStopsAtTheTriangleCap) {
    // Triangle template 2 naming itself on its three sides and its cap: four
    // times the faces per level, far past the cap at depth 20.
    CLSystemMesh mesh;
    mesh.Build("#(3,2,0,0,100,0,0,0,500,0,0,1,1,1,1)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)", 100);
    EXPECT_EQ(mesh.MaxDepth(), CLSystemMesh::kMaxDepth);
    EXPECT_GE(mesh.Triangles().size(), CLSystemMesh::kMaxTriangles);
    EXPECT_LT(mesh.Triangles().size(), CLSystemMesh::kMaxTriangles + 1000);
}

TEST(LSystem, DrawsNormalThenTextureAndPositionPerCorner) {
    CLSystemMesh mesh;
    mesh.Build("#()*(0,0,500,250,3,0,0,0,10,0,0,5,10,0)", 1);
    test::RecordingGl gl;
    mesh.Draw(gl);
    const std::vector<std::string> expected = {
        "Begin 4",         "Normal3d 0 -0 1",     "TexCoord2d 0.5 0.25", "Vertex3d 0 0 0", "TexCoord2d 0.5 0.25",
        "Vertex3d 10 0 0", "TexCoord2d 0.5 0.25", "Vertex3d 5 10 0",
    };
    ASSERT_GE(gl.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(gl.calls.begin(), gl.calls.begin() + 8), expected);
    EXPECT_EQ(gl.calls.back(), "End");
}

}  // namespace
}  // namespace kv::animator
