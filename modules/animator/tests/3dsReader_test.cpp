// The 3DS reader against a recording builder: which chunk hands what on, in
// file order, and files whose chunks lie about their sizes.
#include "modules/animator/models/3dsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modules/animator/models/3dsWriter.h"
#include "modules/animator/tests/RecordingBuilder.h"

namespace kv::animator {
namespace {

using Calls = std::vector<std::string>;

// main > editor > named object "box" > triangle mesh > body
std::vector<std::uint8_t> InMesh(const std::function<void(C3dsWriter&)>& body) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    w.Begin(0x4000);
    w.String("box");
    w.Begin(0x4100);
    // The body runs while the mesh chunk is still open, so whatever it writes becomes a child of
    // the mesh. The four End calls then close the chunks from the innermost outwards.
    body(w);
    w.End();
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// main > editor > material block "m" > body
std::vector<std::uint8_t> InMaterial(const std::function<void(C3dsWriter&)>& body) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    w.Begin(0xAFFF);
    w.Begin(0xA000);
    w.String("m");
    // The name chunk is closed before the body runs, so the body's chunks are siblings of the name
    // inside the material block.
    w.End();
    body(w);
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// main > keyframer > object node > body
std::vector<std::uint8_t> InNode(const std::function<void(C3dsWriter&)>& body) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0xB000);
    // No node name is written here. A body that needs a selected node has to write its own 0xB010
    // chunk first.
    w.Begin(0xB002);
    body(w);
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// Three floats in a row, 12 bytes. Colours, pivots, key values and rotation axes have the same
// layout and are written with it too.
void Vertex(C3dsWriter& w, float x, float y, float z) {
    w.F32(x);
    w.F32(y);
    w.F32(z);
}

// Fourteen bytes: five words of zero, the key count in the sixth and one more zero word. The keys
// must follow directly, as many as the count says.
void TrackHeader(C3dsWriter& w, std::uint16_t keys) {
    for (int i = 0; i < 5; ++i) w.U16(0);
    w.U16(keys);
    w.U16(0);
}

// The six bytes before each key's values: the frame number with its low word first, then a zero
// word. Frame 70000 goes out as 4464 and 1, since 70000 = 65536 + 4464.
void Key(C3dsWriter& w, std::uint32_t frame) {
    w.U16(std::uint16_t(frame));
    w.U16(std::uint16_t(frame >> 16));
    w.U16(0);
}

// One file with what the reader must return for it and the exact builder calls it must cause. In
// this table a result of 0 goes with a Reset as the last call, and a result of 1 with no Reset.
struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    int result;
    Calls calls;
    // Comes last and has a default, so that only the case that needs the model's directory has to
    // give one.
    const char* path = "";
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    {
        C3dsWriter w;
        w.Begin(0x4D4D);
        w.Begin(0x3D3D);
        w.End();
        w.End();
        cases.push_back({"MainAndEditorOnly", w.Bytes(), 1, {}});
    }
    // Flags 6 and 7 differ in bit 0, which swaps the second and third corner: 0 1 2 becomes 0 2 1.
    // Flags 7 and 15 differ in bit 3, which turns the last argument of AddFace from 0 to 1.
    cases.push_back({"FaceFlagsChooseTheWinding",
                     InMesh([](C3dsWriter& w) {
                         w.Begin(0x4120);
                         w.U16(3);
                         for (std::uint16_t flag : {0x0006, 0x0007, 0x000F}) {
                             w.U16(0);
                             w.U16(1);
                             w.U16(2);
                             w.U16(flag);
                         }
                         w.End();
                     }),
                     1,
                     {"BeginObject box", "AddFace 0 1 2 0", "AddFace 0 2 1 0", "AddFace 0 2 1 1"}});
    cases.push_back({"EmptyVertexListThenMapCoords",
                     InMesh([](C3dsWriter& w) {
                         // A count of zero is valid: it causes no AddVertex, and reading goes on
                         // with the sibling chunk after it.
                         w.Leaf(0x4110, {0, 0});
                         w.Begin(0x4140);
                         w.U16(1);
                         w.F32(0.5f);
                         w.F32(0.25f);
                         w.End();
                     }),
                     1,
                     {"BeginObject box", "AddMapCoord 0.5 0.25"}});
    // The number of words comes from the chunk's length, not from a stored count. Length 14 less
    // the 6 header bytes leaves 8, two words of 32 bits. Length 9 leaves 3 bytes, no whole word,
    // so nothing is handed on and the read still succeeds.
    cases.push_back({"SmoothingWordsByLength",
                     InMesh([](C3dsWriter& w) {
                         w.Leaf(0x4150, {1, 0, 0, 0, 2, 0, 0, 0});  // length 14
                         w.Leaf(0x4150, {9, 9, 9});                 // length 9
                     }),
                     1,
                     {"BeginObject box", "AddSmoothingGroup 1", "AddSmoothingGroup 2"}});
    // Floats are scaled by 255 and cut off: 0.5 gives 127.5 and so 127. Values out of range stop
    // at 0 or 255, and NaN becomes 0. The byte colour 1 2 3 passes unscaled. One SelectDiffuse
    // covers all three, as they lie in the same parent.
    cases.push_back({"FloatColourIsTruncatedAndSaturated",
                     InMaterial([](C3dsWriter& w) {
                         w.Begin(0xA020);
                         w.Begin(0x0010);
                         Vertex(w, 1.0f, 0.5f, 0.0f);
                         w.End();
                         w.Begin(0x0010);
                         Vertex(w, -3e10f, 7.0f, std::nanf(""));
                         w.End();
                         w.Begin(0x0011);
                         w.U8(1);
                         w.U8(2);
                         w.U8(3);
                         w.End();
                         w.End();
                     }),
                     1,
                     {"BeginMaterial m", "SelectDiffuse", "SetColor 255 127 0", "SetColor 0 255 0", "SetColor 1 2 3"}});
    // The integer form is divided by 100, so 50 becomes 0.5, while the float form is handed on as
    // it stands, so 50.0 stays 50.
    cases.push_back({"PercentagesIntegerAndFloat",
                     InMaterial([](C3dsWriter& w) {
                         w.Begin(0xA050);
                         w.Leaf(0x0030, {50, 0});
                         w.Begin(0x0031);
                         w.F32(50.0f);
                         w.End();
                         w.End();
                     }),
                     1,
                     {"BeginMaterial m", "SelectTransparency", "SetAmount 0.5", "SetAmount 50"}});
    // The same percentage chunk that set the transparency above sets the map's amount here; its
    // parent decides what it applies to. The texture name is handed on twice: as stored, and
    // joined to the directory of the model's path.
    cases.push_back({"TextureMapBesideTheModel",
                     InMaterial([](C3dsWriter& w) {
                         w.Begin(0xA200);
                         w.Leaf(0x0030, {100, 0});
                         w.Begin(0xA300);
                         w.String("wood.bmp");
                         w.End();
                         w.Leaf(0xA351, {0, 0});  // tiling, skipped
                         w.End();
                     }),
                     1,
                     {"BeginMaterial m", "SelectTextureMap", "SetAmount 1", "SetTextureMap wood.bmp C:\\m\\wood.bmp"},
                     "C:\\m\\chair.3ds"});
    // Frame 70000 arrives as 4464 because the high word is dropped. The rotation key holds its
    // angle before the axis, and both are passed on in that order.
    cases.push_back({"KeyFrameKeepsTheLow16Bits",
                     InNode([](C3dsWriter& w) {
                         w.Begin(0xB010);
                         w.String("box");
                         w.U32(0);
                         w.U16(0xFFFF);
                         w.End();
                         w.Begin(0xB013);
                         Vertex(w, 1, 2, 3);
                         w.End();
                         w.Begin(0xB020);
                         TrackHeader(w, 1);
                         Key(w, 70000);
                         Vertex(w, 4, 5, 6);
                         w.End();
                         w.Begin(0xB021);
                         TrackHeader(w, 1);
                         Key(w, 3);
                         w.F32(0.5f);
                         Vertex(w, 0, 0, 1);
                         w.End();
                         w.Begin(0xB022);
                         TrackHeader(w, 0xFFFF);  // negative: no keys read
                         w.End();
                     }),
                     1,
                     {"SelectNode box", "SetPivot 1 2 3", "AddPosKey 4464 4 5 6", "AddRotKey 3 0.5 0 0 1"}});
    cases.push_back({"ANamedLightIsAnObjectWithoutVertices",
                     [] {
                         C3dsWriter w;
                         w.Begin(0x4D4D);
                         w.Begin(0x3D3D);
                         w.Begin(0x4000);
                         w.String("lamp");
                         w.Begin(0x4600);
                         Vertex(w, 1, 1, 1);
                         // A valid list of one vertex: two count bytes and twelve zero bytes. It
                         // must cause no AddVertex, because chunk 0x4600 has no handler and is
                         // skipped with all its children. BeginObject still comes, as the name is
                         // read before that chunk.
                         w.Leaf(0x4110, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // inside the light
                         w.End();
                         w.End();
                         w.End();
                         w.End();
                         return w.Bytes();
                     }(),
                     1,
                     {"BeginObject lamp"}});
    cases.push_back(
        {"LocalAxesAndFaceMaterial",
         InMesh([](C3dsWriter& w) {
             w.Begin(0x4160);
             // Each float equals its position from 1 to 12, so the recorded 1 5 9 10 shows which
             // four of them the recording prints.
             for (int i = 0; i < 12; ++i) w.F32(float(i + 1));
             w.End();
             w.Begin(0x4120);
             // The face count has to be there even when it is zero, because the material chunk is
             // found after the faces inside the same list. Its indices 0 and 5 are handed on as
             // read, without a face having been added.
             w.U16(0);
             w.Begin(0x4130);
             w.String("red");
             w.U16(2);
             w.U16(0);
             w.U16(5);
             w.End();
             w.End();
         }),
         1,
         {"BeginObject box", "SetMatrix 1 5 9 10", "BeginFaceMaterial red", "AddMaterialFace 0", "AddMaterialFace 5"}});
    // What a cut or lying file does.
    cases.push_back({"CutInTheMiddleOfAVertexList",
                     [] {
                         auto file = InMesh([](C3dsWriter& w) {
                             w.Begin(0x4110);
                             w.U16(3);
                             Vertex(w, 1, 2, 3);
                             Vertex(w, 4, 5, 6);
                             w.End();
                         });
                         // The cut leaves the outer chunks with lengths that reach 6 bytes past
                         // the end of the file. The read therefore fails before the object's name
                         // is handed on, and Reset is the only call.
                         file.resize(file.size() - 6);
                         return file;
                     }(),
                     0,
                     {"Reset"}});
    // The list promises two vertices and holds one. The next chunk has enough bytes to pass for
    // the second, so the chunk's own end must stop the read. The first vertex was already handed
    // on by then, which is why Reset has to follow it.
    cases.push_back({"CountBeyondItsChunkDoesNotReadTheNextOne",
                     InMesh([](C3dsWriter& w) {
                         w.Begin(0x4110);
                         w.U16(2);
                         Vertex(w, 1, 2, 3);
                         w.End();
                         w.Begin(0x4140);
                         w.U16(0);
                         w.F32(7);
                         w.F32(8);
                         w.End();
                     }),
                     0,
                     {"BeginObject box", "AddVertex 1 2 3", "Reset"}});
    cases.push_back({"LengthBelowTheHeader",
                     [] {
                         C3dsWriter w;
                         w.U16(0x1234);
                         // A length counts its own 6 header bytes, so 2 is impossible, and
                         // skipping by it would lead back into the header. The four bytes after it
                         // keep the file longer than the claimed length.
                         w.U32(2);
                         w.U16(0);
                         w.U16(0);
                         return w.Bytes();
                     }(),
                     0,
                     {"Reset"}});
    cases.push_back({"ChildPastItsParent",
                     [] {
                         C3dsWriter w;
                         w.Begin(0x4D4D);
                         w.U16(0x0002);  // version, skipped, but longer than main
                         w.U32(40);
                         w.U32(3);
                         w.End();
                         // The child starts at byte 6 and claims to end at byte 46, while main
                         // ends at byte 16. These zeros make the file 56 bytes long, so only the
                         // check against the parent can fail.
                         for (int i = 0; i < 40; ++i) w.U8(0);
                         return w.Bytes();
                     }(),
                     0,
                     {"Reset"}});
    cases.push_back({"SkippedChunkPastTheEnd",
                     [] {
                         C3dsWriter w;
                         w.U16(0x0002);
                         // The chunk claims 100 bytes in a file of 10. Having no handler does not
                         // excuse it: the skip itself must fail.
                         w.U32(100);
                         w.U32(3);
                         return w.Bytes();
                     }(),
                     0,
                     {"Reset"}});
    // A whole id followed by two of the four length bytes is an error, unlike the single stray
    // byte in the next case.
    cases.push_back({"LengthCutShort", std::vector<std::uint8_t>{0x4D, 0x4D, 6, 0}, 0, {"Reset"}});
    cases.push_back({"OneByteLeftEndsTheRead",
                     [] {
                         C3dsWriter w;
                         w.Begin(0x4D4D);
                         w.End();
                         // One byte is too short for an id, so the reader takes it as the end of
                         // the file and reports success.
                         w.U8(0x4D);
                         return w.Bytes();
                     }(),
                     1,
                     {}});
    cases.push_back({"NodeHeaderWithoutParent",
                     InNode([](C3dsWriter& w) {
                         w.Begin(0xB010);
                         w.String("box");
                         // The two-byte parent after this value is left out. No SelectNode is
                         // recorded, so the name is handed on only once the whole node header has
                         // been read.
                         w.U32(0);
                         w.End();
                     }),
                     0,
                     {"Reset"}});
    cases.push_back({"SmoothingWordCutByTheFile",
                     [] {
                         C3dsWriter w;
                         w.U16(0x4150);
                         // Length 14 promises two words, but the file ends after the first. Even
                         // that complete word is not handed on.
                         w.U32(14);
                         w.U32(1);
                         return w.Bytes();
                     }(),
                     0,
                     {"Reset"}});
    return cases;
}

class ReaderCase : public ::testing::TestWithParam<Case> {};

// Each case gets its own stream, reader and builder, so nothing carries over. The whole call list
// is compared, which makes an extra or misplaced call fail just like a missing one.
TEST_P(ReaderCase, HandsOnInFileOrder) {
    const Case& c = GetParam();
    MemoryChunkStream s(c.file);
    C3dsReader reader;
    test::RecordingBuilder model;
    EXPECT_EQ(reader.Read(s, model, c.path), c.result);
    EXPECT_EQ(model.calls, c.calls);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files3ds, ReaderCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The ids in the list are all different, so an equal count together with a handler for each means
// that no other id is handled. A new handler needs its id added here.
TEST(Reader3ds, HandlesExactlyTheModelChunks) {
    const std::uint16_t ids[] = {0x4D4D, 0x3D3D, 0x3DAA, 0x4000, 0x4100, 0x4110, 0x4120, 0x4130, 0x4140, 0x4150, 0x4160,
                                 0xAFFF, 0xA000, 0xA010, 0xA020, 0xA030, 0xA040, 0xA050, 0xA084, 0xA200, 0xA300, 0x0010,
                                 0x0011, 0x0030, 0x0031, 0xB000, 0xB002, 0xB010, 0xB013, 0xB020, 0xB021, 0xB022};
    C3dsReader reader;
    EXPECT_EQ(reader.HandlerCount(), std::size(ids));
    for (std::uint16_t id : ids) EXPECT_TRUE(reader.Handles(id)) << std::hex << id;
    // Some of these, such as 0x0002, 0x4600 and 0xA351, appear in the files above, where the
    // reader has to skip them.
    for (std::uint16_t id : {0x0002, 0x0012, 0x0013, 0x0100, 0x4600, 0x4700, 0xA351, 0xB008, 0xB030}) {
        EXPECT_FALSE(reader.Handles(id)) << std::hex << id;
    }
}

// The separator itself is dropped, so whoever joins a file name to the result must put one back. A
// bare file name gives an empty directory.
TEST(Reader3ds, DirectoryOfEitherSeparator) {
    EXPECT_EQ(DirectoryOf("C:\\m\\chair.3ds"), "C:\\m");
    EXPECT_EQ(DirectoryOf("models/ship.3ds"), "models");
    EXPECT_EQ(DirectoryOf("ship.3ds"), "");
}

}  // namespace
}  // namespace kv::animator
