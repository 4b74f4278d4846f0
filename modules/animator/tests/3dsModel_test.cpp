// The 3DS model: key frame sampling, finishing (local coordinates, normals,
// materials, entries that name what the mesh lacks) and what it draws.
#include "modules/animator/models/3dsModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modules/animator/GlConstants.h"
#include "modules/animator/models/3dsReader.h"
#include "modules/animator/models/3dsWriter.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// -999 stands for "no key yet" and lies outside the values used in these tests.
float X(const std::optional<C3dsKey>& k) { return k ? k->values[0] : -999.0f; }

TEST(Model3ds, PositionKeysAreInterpolatedAndRepeat) {
    C3dsModel model;
    model.BeginObject("a");
    // Added out of order on purpose: sampling needs the keys sorted by frame, and lastFrame must
    // be the highest frame, not the last one added.
    model.AddPosKey(10, 10, 0, 0);
    model.AddPosKey(0, 0, 0, 0);
    model.AddPosKey(20, 40, 0, 0);
    const C3dsMesh& mesh = model.Meshes().front();
    ASSERT_EQ(mesh.lastFrame, 20);
    EXPECT_EQ(mesh.animated, 1);
    struct Case {
        float frame;
        float x;
    };
    // Frame 25 wraps to 5, half way from 0 to 10, giving 5. Frame 20 wraps to 0. Frame 15 lies
    // half way from 10 to 40, giving 25. fmod keeps the sign, so -5 stays before the first key and
    // has no sample.
    for (const Case c : {Case{5, 5}, Case{25, 5}, Case{20, 0}, Case{15, 25}, Case{-5, -999}}) {
        EXPECT_FLOAT_EQ(X(mesh.positions.Sample(std::fmod(c.frame, 20.0f))), c.x) << c.frame;
    }
}

TEST(Model3ds, BeforeTheFirstKeyATrackAddsNothing) {
    C3dsModel model;
    model.BeginObject("a");
    model.AddScaleKey(10, 2, 2, 2);
    model.AddScaleKey(20, 3, 3, 3);
    model.AddPosKey(0, 1, 0, 0);
    model.AddPosKey(20, 1, 0, 0);
    test::RecordingGl gl;
    model.Meshes().front().ApplyKeyframes(gl, 5.0f);
    // At frame 5 the scale track has not begun, so no scale call appears. The first translation is
    // the position; the other two go to the pivot and back, and the pivot is at the origin, whose
    // negated zeros print as -0.
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"Translate 1 0 0", "Translate 0 0 0", "Translate -0 -0 -0"}));
}

TEST(Model3ds, EqualFramesKeepTheirOrderAndTheLaterOneCounts) {
    C3dsModel model;
    model.BeginObject("a");
    model.AddPosKey(0, 0, 0, 0);
    model.AddPosKey(10, 1, 0, 0);
    model.AddPosKey(10, 2, 0, 0);
    model.AddPosKey(20, 4, 0, 0);
    const C3dsMesh& mesh = model.Meshes().front();
    EXPECT_FLOAT_EQ(mesh.positions.keys[1].values[0], 1);
    EXPECT_FLOAT_EQ(mesh.positions.keys[2].values[0], 2);
    EXPECT_FLOAT_EQ(X(mesh.positions.Sample(10)), 2);
    // Half way from the later key at frame 10, value 2, to 4 gives 3; starting from the earlier
    // key, value 1, would give 2.5.
    EXPECT_FLOAT_EQ(X(mesh.positions.Sample(15)), 3);
}

TEST(Model3ds, ALastFrameOfZeroTakesEveryTracksLastKey) {
    C3dsModel model;
    model.BeginObject("a");
    model.AddPosKey(0, 1, 0, 0);
    model.AddPosKey(0, 7, 0, 0);
    const C3dsMesh& mesh = model.Meshes().front();
    EXPECT_EQ(mesh.animated, 1);
    // lastFrame is 0 here and fmod by zero gives NaN, so Sample must cope with NaN. It is expected
    // to return the last key, 7, and not nothing.
    EXPECT_FLOAT_EQ(X(mesh.positions.Sample(std::fmod(3.0f, float(mesh.lastFrame)))), 7);
}

TEST(Model3ds, SingleKeysLeaveTheMeshStill) {
    C3dsModel model;
    model.BeginObject("a");
    model.AddPosKey(0, 1, 2, 3);
    model.AddRotKey(0, 1, 0, 0, 1);
    model.AddScaleKey(0, 2, 2, 2);
    // Two keys in a track make a mesh animated, one does not. A still mesh is placed by its matrix
    // alone, so none of the three keys shows up in the calls.
    EXPECT_EQ(model.Meshes().front().animated, 0);
    test::RecordingGl gl;
    model.Meshes().front().ApplyKeyframes(gl, 3.0f);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"MultMatrixf 1 1 1 1"}));
}

TEST(Model3ds, KeysOfAnUnknownNodeMoveTheWholeModel) {
    C3dsModel model;
    model.BeginObject("a");
    // A node name without a mesh selects the root, so the pivot and keys that follow belong to the
    // whole model and the mesh must stay without them.
    model.SelectNode("nobody");
    model.SetPivot(1, 0, 0);
    model.AddRotKey(0, 0, 0, 0, 1);
    model.AddRotKey(10, 1, 0, 0, 1);
    EXPECT_EQ(model.Root().animated, 1);
    EXPECT_TRUE(model.Meshes().front().rotations.keys.empty());
    test::RecordingGl gl;
    model.DrawAnimated(gl, 5.0f, 0);
    // The first six calls are enough: the state is set up, then the root's pivot and rotation come
    // before the meshes. Frame 5 is half way from 0 to 1 radian, and 0.5 radian is 28.6479
    // degrees.
    const std::vector<std::string> start(gl.calls.begin(), gl.calls.begin() + 6);
    EXPECT_EQ(start, (std::vector<std::string>{"PushAttrib 2000", "Enable b57", "ColorMaterial 408 1602", "PushMatrix",
                                               "Translate 1 0 0", "Rotate 28.6479 0 0 1"}));
}

TEST(Model3ds, ScaleMultipliesPlacesButNotScaleKeys) {
    C3dsModel model;
    // Set before the data, because places are multiplied as they are added.
    model.SetScale(2.0f);
    model.BeginObject("a");
    model.AddVertex(1, 2, 3);
    model.SetPivot(1, 1, 1);
    model.AddPosKey(0, 1, 0, 0);
    model.AddScaleKey(0, 3, 3, 3);
    model.AddRotKey(0, 0.5f, 1, 0, 0);
    const float rows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
    model.SetMatrix(rows);
    const C3dsMesh& m = model.Meshes().front();
    EXPECT_FLOAT_EQ(m.vertices[0].z, 6);
    EXPECT_FLOAT_EQ(m.pivot[0], 2);
    EXPECT_FLOAT_EQ(m.positions.keys[0].values[0], 2);
    // A scale key is a factor and the first value of a rotation key is an angle, so neither may
    // change with the model's size.
    EXPECT_FLOAT_EQ(m.scales.keys[0].values[0], 3);
    EXPECT_FLOAT_EQ(m.rotations.keys[0].values[0], 0.5f);
    // The origin is the last row, elements 9 to 11, and lands in the matrix from element 12: 5 * 2
    // = 10.
    EXPECT_FLOAT_EQ(m.matrix[12], 10);
}

// A unit square of two triangles, faces 0 and 1, in material "mat".
void Square(C3dsModel& model) {
    model.BeginObject("sq");
    model.AddVertex(0, 0, 0);
    model.AddVertex(1, 0, 0);
    model.AddVertex(1, 1, 0);
    model.AddVertex(0, 1, 0);
    model.AddFace(0, 1, 2, 0);
    model.AddFace(0, 2, 3, 0);
    model.BeginFaceMaterial("mat");
    model.AddMaterialFace(0);
    model.AddMaterialFace(1);
}

TEST(Model3ds, WithoutLocalAxesVerticesStayWhereTheyAre) {
    C3dsModel model;
    Square(model);
    model.Finish();
    const C3dsMesh& m = model.Meshes().front();
    EXPECT_FLOAT_EQ(m.vertices[2].x, 1);
    EXPECT_FLOAT_EQ(m.vertices[2].y, 1);
    // Corners 0, 1, 2 run counter-clockwise seen from +z, so the normal points that way.
    EXPECT_FLOAT_EQ(m.faces[0].nz, 1);
}

TEST(Model3ds, LocalAxesMoveVerticesAndAZeroAxisCountsAsTheUnitAxis) {
    C3dsModel model;
    Square(model);
    // X axis doubled, Y axis zero, Z axis near zero, origin at (1, 0, 0).
    const float rows[12] = {2, 0, 0, 0, 0, 0, 0, 0, 1e-9f, 1, 0, 0};
    model.SetMatrix(rows);
    model.Finish();
    const C3dsMesh& m = model.Meshes().front();
    // Dividing by the zero or near-zero axis would give infinities or NaN, which this catches in
    // every vertex.
    for (const auto& v : m.vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    // Vertex 0 is at x = 0: (0 - 1) / 2 = -0.5 with the origin at 1 and the axis doubled. Vertex 2
    // is at x = 1 and gives 0; its y stays 1 because the zero axis counts as the unit axis.
    EXPECT_FLOAT_EQ(m.vertices[0].x, -0.5f);
    EXPECT_FLOAT_EQ(m.vertices[2].x, 0);
    EXPECT_FLOAT_EQ(m.vertices[2].y, 1);
    EXPECT_FLOAT_EQ(m.matrix[5], 1);
    EXPECT_FLOAT_EQ(m.matrix[10], 1);
}

TEST(Model3ds, FacesAndGroupEntriesOutOfRangeAreDroppedAtFinish) {
    C3dsModel model;
    Square(model);
    model.AddFace(0, 9, 1, 0);  // face 2: no vertex 9
    model.AddFace(1, 2, 3, 0);  // face 3, renumbered to 2
    model.AddMaterialFace(2);
    model.AddMaterialFace(3);
    model.AddMaterialFace(70);
    model.AddMaterialFace(-1);
    model.Finish();
    const C3dsMesh& m = model.Meshes().front();
    ASSERT_EQ(m.faces.size(), 3u);
    EXPECT_EQ(m.faces[2].a, 1);
    ASSERT_EQ(m.groups.size(), 1u);
    // The entries were 0, 1, 2, 3, 70 and -1. Entry 2 goes with its dropped face, 3 becomes 2
    // along with the renumbered face, and 70 and -1 name no face.
    EXPECT_EQ(m.groups[0].faces, (std::vector<int>{0, 1, 2}));
    test::RecordingGl gl;
    model.DrawStatic(gl, 0);
    // Vertex 1 is a corner of faces 0 and 2 among those kept, so it is drawn twice.
    EXPECT_EQ(std::count(gl.calls.begin(), gl.calls.end(), std::string("Vertex3d 1 0 0")), 2);
}

TEST(Model3ds, SmoothedFacesShareVertexNormalsFlatOnesDoNot) {
    C3dsModel model;
    model.BeginObject("roof");
    model.AddVertex(0, 0, 0);
    model.AddVertex(1, 0, 0);
    model.AddVertex(0, 1, 0);
    model.AddVertex(0, 0, 1);
    model.AddFace(0, 1, 2, 0);  // normal +z, smoothed
    model.AddFace(0, 3, 1, 0);  // normal +y, smoothed
    model.AddFace(0, 2, 3, 0);  // normal +x, flat
    // One word per face, in the order the faces were added; 0 means the face belongs to no group
    // and stays flat.
    model.AddSmoothingGroup(1);
    model.AddSmoothingGroup(1);
    model.AddSmoothingGroup(0);
    // One coordinate for four vertices: it goes to vertex 0, and the shorter list must do no harm.
    model.AddMapCoord(0.5f, 0.25f);
    model.BeginFaceMaterial("");
    model.AddMaterialFace(0);
    model.AddMaterialFace(2);
    model.Finish();
    const C3dsMesh& m = model.Meshes().front();
    const float h = 1.0f / std::sqrt(2.0f);
    // Vertex 0 touches all three faces. The smoothed normals (0, 0, 1) and (0, 1, 0) add up to (0,
    // 1, 1), scaled to length 1; the flat face's +x must not leak in, so nx is 0.
    EXPECT_NEAR(m.vertices[0].nx, 0, 1e-6);
    EXPECT_NEAR(m.vertices[0].ny, h, 1e-6);
    EXPECT_NEAR(m.vertices[0].nz, h, 1e-6);
    EXPECT_FLOAT_EQ(m.vertices[2].nz, 1);  // only the smoothed face 0
    EXPECT_EQ(m.hasMapCoords, 1);
    EXPECT_FLOAT_EQ(m.vertices[0].u, 0.5f);
    // The raw lists have done their work once Finish has spread them over vertices and faces, and
    // are emptied.
    EXPECT_TRUE(m.mapCoords.empty());
    EXPECT_TRUE(m.smoothing.empty());

    test::RecordingGl gl;
    m.DrawGroups(gl, 0);
    auto begin = std::find(gl.calls.begin(), gl.calls.end(), "Begin 4");
    auto end = std::find(begin, gl.calls.end(), "End");
    const std::vector<std::string> tris(begin + 1, end);
    // The smoothed face gives a texture coordinate, a normal and a vertex for each of 3 corners, 9
    // calls. The flat face gives 1 normal, then 2 calls per corner, 6. Face 1 is in no group and
    // is not drawn.
    ASSERT_EQ(tris.size(), 9u + 1u + 6u);
    EXPECT_EQ(tris[0], "TexCoord2d 0.5 0.25");
    // rfind with position 0 tests for a prefix, so the digits that rounding may change at the end
    // do not matter.
    EXPECT_EQ(tris[1].rfind("Normal3d 0 0.707107 0.707107", 0), 0u);
    EXPECT_EQ(tris[2], "Vertex3d 0 0 0");
    EXPECT_EQ(tris[9].rfind("Normal3d 1 0 ", 0), 0u);  // the flat face: once
    EXPECT_EQ(tris[10], "TexCoord2d 0.5 0.25");
    EXPECT_EQ(tris[11], "Vertex3d 0 0 0");
}

TEST(Model3ds, MaterialsAreFoundByNameAndTransparentOnesDrawInPassOne) {
    C3dsModel model;
    model.BeginMaterial("glass");
    model.SelectTransparency();
    model.SetAmount(0.5f);
    model.BeginMaterial("mat");
    model.SelectDiffuse();
    // 0x180 is above 255; just its low byte 0x80 counts, so the blue expected below is 128 / 255.
    model.SetColor(255, 0, 0x180);
    Square(model);
    // Names a material that does not exist. The group is kept with a null material, so its face is
    // still drawn, in white.
    model.BeginFaceMaterial("missing");
    model.AddMaterialFace(1);
    model.BeginFaceMaterial("glass");
    model.AddMaterialFace(0);
    model.Finish();
    const C3dsMaterial& glass = model.Materials().front();
    EXPECT_FLOAT_EQ(glass.diffuse.a, 0.5f);
    EXPECT_EQ(glass.additive, 1);
    const C3dsMaterial& mat = model.Materials().back();
    EXPECT_FLOAT_EQ(mat.diffuse.b, 128.0f / 255.0f);
    const C3dsMesh& m = model.Meshes().front();
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0].material, &mat);
    EXPECT_EQ(m.groups[1].material, nullptr);
    // Groups are split by their material: transparent ones go to their own list for pass 1, the
    // others stay in pass 0.
    ASSERT_EQ(m.additiveGroups.size(), 1u);
    EXPECT_EQ(m.additiveGroups[0].material, &glass);

    test::RecordingGl pass0, pass1;
    model.DrawStatic(pass0, 0);
    model.DrawStatic(pass1, 1);
    EXPECT_FALSE(pass0.Has("BlendFunc 1 1"));
    EXPECT_TRUE(pass0.Has("Color4f 1 1 1 1"));  // the group without a material
    EXPECT_TRUE(pass1.Has("BlendFunc 1 1"));
    EXPECT_TRUE(pass1.Has("DepthMask 0"));
    // White, since no colour was set for glass, with the alpha its transparency gave it.
    EXPECT_TRUE(pass1.Has("Color4f 1 1 1 0.5"));
    EXPECT_EQ(std::count(pass1.calls.begin(), pass1.calls.end(), std::string("Begin 4")), 1);
}

TEST(Model3ds, SelectorsWriteTheirProperty) {
    C3dsModel model;
    // Selectors and values may come in an order that fits no material; such calls are to be
    // ignored, not to fail.
    model.SetColor(1, 2, 3);  // no material yet: ignored
    model.BeginMaterial("m");
    model.SetColor(255, 255, 255);  // nothing selected
    model.SelectSpecular();
    model.SetColor(255, 0, 0);
    model.SelectShininess();
    model.SetAmount(0.25f);
    model.SetColor(0, 255, 0);  // shininess takes no colour
    model.SelectDiffuse();
    model.SetColor(0, 0, 255);
    model.SelectSelfIllum();
    model.SetAmount(0.5f);
    model.SelectTextureMap();
    model.SetAmount(0.75f);
    const C3dsMaterial& m = model.Materials().front();
    EXPECT_EQ(m.specular, (CColorRGBA{1, 0, 0, 0}));
    EXPECT_EQ(m.diffuse, (CColorRGBA{0, 0, 1, 1}));
    // The amount of 0.5 multiplies the diffuse colour (0, 0, 1, 1), alpha included, so in this
    // order the diffuse colour has to be set first.
    EXPECT_EQ(m.emission, (CColorRGBA{0, 0, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(m.shininess, 0.25f);
    EXPECT_FLOAT_EQ(m.mapAmount, 0.75f);
    // Ambient was not selected here, so it shows that the stray colours above went nowhere.
    EXPECT_EQ(m.ambient, (CColorRGBA{1, 1, 1, 1}));
}

// Stands in for GL: it gives out the fixed name 42 and reports a 2D texture, so the bind call
// below can be foretold.
class NamingUploader : public TextureUploader {
public:
    unsigned Upload(const CTextureNode&, bool, bool& twoD) override {
        twoD = true;
        return 42;
    }
    void Delete(unsigned) override {}
};

TEST(Model3ds, TexturedMaterialsHoldTheirNodeAndBindIt) {
    C3dsModel model;
    model.BeginMaterial("plain");
    model.BeginMaterial("wood");
    model.SetTextureMap("wood.bmp", "\\wood.bmp");
    model.BeginMaterial("stone");
    model.SetTextureMap("stone.bmp", "\\stone.bmp");
    // "plain" has no map, so the walk starts at "wood", goes on to "stone" and then ends with
    // null.
    C3dsMaterial* first = model.FirstTexturedMaterial();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(C3dsModel::MaterialName(*first), "wood");
    C3dsMaterial* second = model.NextTexturedMaterial(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(C3dsModel::MaterialName(*second), "stone");
    EXPECT_EQ(model.NextTexturedMaterial(second), nullptr);

    CTextureCache cache;
    CPicture picture;
    picture.Create(2, 2, 3, 1);
    CTextureNode* node = cache.CreateNode(picture, {});
    // The material takes its use before Realise, which would otherwise find the node unused.
    C3dsModel::SetMaterialTexture(*first, node);
    NamingUploader uploader;
    cache.Realise(uploader);
    ASSERT_EQ(cache.NodeCount(), 1u);  // the material's use kept it
    test::RecordingGl gl;
    first->Apply(gl);
    EXPECT_TRUE(gl.Has("BindTexture de1 42"));
    EXPECT_TRUE(gl.Has("Enable de1"));
    // Gives up the material's use while the cache still exists. The cache is declared after the
    // model and so is destroyed before it.
    model.Reset();
    EXPECT_EQ(node->UseCount(), 0);
}

TEST(Model3ds, ResetEmptiesButKeepsTheScale) {
    C3dsModel model;
    model.SetScale(3.0f);
    Square(model);
    model.BeginMaterial("m");
    model.AddPosKey(0, 1, 1, 1);
    model.Reset();
    EXPECT_TRUE(model.Meshes().empty());
    EXPECT_TRUE(model.Materials().empty());
    EXPECT_FLOAT_EQ(model.GetScale(), 3.0f);
    // Reset must also forget the current mesh and material, or these two calls would write into
    // objects that are gone.
    model.AddVertex(1, 1, 1);  // no current mesh any more
    model.SetColor(1, 1, 1);
    EXPECT_TRUE(model.Meshes().empty());
}

TEST(Model3ds, ACutFileLeavesTheModelEmpty) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    w.Begin(0x4000);
    w.String("box");
    w.Begin(0x4100);
    w.Begin(0x4110);
    // Promises 3 vertices, 9 floats, but 4 follow. The chunk lengths are right, so the headers
    // pass and the failure comes from ReadVertices on the second vertex.
    w.U16(3);
    for (int i = 0; i < 4; ++i) w.F32(1.0f);
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    MemoryChunkStream s(w.Bytes());
    C3dsReader reader;
    C3dsModel model;
    EXPECT_EQ(reader.Read(s, model), 0);
    // The first vertex had already been handed on; the reset after the failure takes it and its
    // mesh away again.
    EXPECT_TRUE(model.Meshes().empty());
}

}  // namespace
}  // namespace kv::animator
