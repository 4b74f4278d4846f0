// Reading the resource file of pictures: the name index, fetching by name,
// and files whose chunks or pictures lie about their sizes.
#include "modules/animator/ChunkReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ByteReader.h"
#include "common/KvException.h"
#include "modules/animator/ErfWriter.h"

namespace kv::animator {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A w x h picture of 8, 24 or 32 bits whose every byte is fill.
Bytes Filled(int w, int h, int bits, std::uint8_t fill) { return Bytes(std::size_t(w * h * bits / 8), fill); }

// The 1 is the picture's format, the field that the padding test sets to 7 and reads back through
// Format().
void AddFilled(ErfWriter& w, const char* name, int width, int height, int bits, std::uint8_t fill) {
    Bytes px = Filled(width, height, bits, fill);
    w.Add(name, ErfPicture{width, height, bits, 1, px});
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Reads the whole file with only the index handlers set. The index comes back even when the read
// fails, so a test can check both the result and the names gathered before the bad chunk.
CResourceIndex IndexOf(const Bytes& file, int* result = nullptr) {
    MemoryChunkStream s(file);
    CChunkReader r;
    r.SetHandlers(kChunkGroupIndex);
    CResourceIndex index;
    int got = r.ReadChunks(s, index);
    if (result != nullptr) *result = got;
    return index;
}

// Uses a new stream and reader for each call, so nothing but the index carries over from one fetch
// to the next. The result is 1 when the picture was delivered and 0 when it was not.
int Fetch(const Bytes& file, const char* name, const CResourceIndex& index, CPicture& out) {
    MemoryChunkStream s(file);
    CChunkReader r;
    r.SetHandlers(kChunkGroupTexture);
    return r.ReadAt(s, name, index, out);
}

// LOGO lies in the middle, so reaching it without an index means passing A first. Sizes, depths
// and fill bytes all differ, so a fetch that lands on the wrong entry shows up.
Bytes ThreeEntries() {
    ErfWriter w;
    AddFilled(w, "A", 4, 4, 24, 0x11);
    AddFilled(w, "LOGO", 8, 2, 32, 0x22);
    AddFilled(w, "B", 2, 2, 8, 0x33);
    return w.Bytes();
}

TEST(ResourceFile, IndexesEveryNameAndFetchesByName) {
    Bytes file = ThreeEntries();
    int result = 0;
    CResourceIndex index = IndexOf(file, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(index.Count(), 3u);
    // Find gives a position in the file, or -1 for an unknown name. A chunk header takes 6 bytes
    // (a 2-byte id, then a 4-byte length), and the position lies past at least one of them.
    EXPECT_EQ(index.Find("LOGO") >= 6, true);
    EXPECT_EQ(index.Find("ZZZ"), -1);

    CPicture logo;
    ASSERT_EQ(Fetch(file, "LOGO", index, logo), 1);
    EXPECT_EQ(logo.Width(), 8);
    EXPECT_EQ(logo.Height(), 2);
    EXPECT_EQ(logo.BytesPerPixel(), 4);
    EXPECT_EQ(logo.RowSize(), 32);
    EXPECT_EQ(logo.Pixels()[0], 0x22);
    EXPECT_TRUE(logo.Changed());
}

TEST(ResourceFile, AKnownNameIsReadWhereTheIndexPoints) {
    Bytes file = ThreeEntries();
    CResourceIndex index = IndexOf(file);
    // Spoil the first entry's header: a scan from the start would now fail,
    // a fetch through the index never reads it.
    file[2] = file[3] = file[4] = file[5] = 0;
    CPicture logo;
    EXPECT_EQ(Fetch(file, "LOGO", index, logo), 1);
    CPicture again;
    // The counter-check: with an empty index the reader has to scan from the start, where it meets
    // the length of 0 just written and gives up.
    EXPECT_EQ(Fetch(file, "LOGO", CResourceIndex{}, again), 0);
}

// Both pictures have the same shape and differ only in their fill, so the pixel value 2 tells
// which one was read. The count of 1 shows that the second entry replaced the first in the index.
TEST(ResourceFile, OfEqualNamesTheLastWins) {
    ErfWriter w;
    AddFilled(w, "A", 4, 1, 8, 1);
    AddFilled(w, "A", 4, 1, 8, 2);
    CResourceIndex index = IndexOf(w.Bytes());
    EXPECT_EQ(index.Count(), 1u);
    CPicture a;
    ASSERT_EQ(Fetch(w.Bytes(), "A", index, a), 1);
    EXPECT_EQ(a.Pixels()[0], 2);
}

// The old index knows only A, so both B and C need a scan of the new file. C is not there either,
// and the picture passed in stays empty.
TEST(ResourceFile, ANameMissingFromAStaleIndexIsFoundByScanning) {
    ErfWriter old;
    AddFilled(old, "A", 4, 1, 8, 1);
    CResourceIndex stale = IndexOf(old.Bytes());
    Bytes file = ThreeEntries();
    CPicture b;
    ASSERT_EQ(Fetch(file, "B", stale, b), 1);
    EXPECT_EQ(b.Pixels()[0], 0x33);
    CPicture none;
    EXPECT_EQ(Fetch(file, "C", stale, none), 0);
    EXPECT_EQ(none.Width(), 0);
}

TEST(ResourceFile, RowsArePaddedToFourBytes) {
    ErfWriter w;
    // The source rows are packed: 5 pixels of 3 bytes make 15, rounded up to 16 in the picture.
    // Numbering the bytes from 1 shows where each one lands.
    Bytes px(5 * 2 * 3);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i + 1);
    w.Add("P", ErfPicture{5, 2, 24, 7, px});
    CPicture p;
    ASSERT_EQ(Fetch(w.Bytes(), "P", CResourceIndex{}, p), 1);
    EXPECT_EQ(p.BytesPerPixel(), 3);
    EXPECT_EQ(p.RowSize(), 16);
    EXPECT_EQ(p.Format(), 7);
    EXPECT_EQ(p.Pixels()[15], 0);   // padding
    EXPECT_EQ(p.Pixels()[16], 16);  // second row starts with the 16th pixel byte
}

TEST(ResourceFile, TheImageMayFollowItsNameChunk) {
    Bytes name = {'X', 0};
    // The header gives width 2 and height 1 as little-endian 16-bit values, then 8 bits a pixel
    // and one more byte. The pixels start after these 6 bytes: a row of 9 9, filled up to 4 bytes.
    Bytes image = {2, 0, 1, 0, 8, 1, 9, 9, 0, 0};
    // The name chunk holds nothing but the name here, and the image comes after it at the same
    // level. NamedImage and its users nest the image inside the name chunk instead.
    Bytes file = MakeChunk(kChunkEntryName, name);
    Append(file, MakeChunk(kChunkImage, image));
    Append(file, MakeChunk(kChunkNumbers, Bytes(8, 0)));
    CPicture x;
    ASSERT_EQ(Fetch(file, "X", IndexOf(file), x), 1);
    EXPECT_EQ(x.Width(), 2);
    EXPECT_EQ(x.Pixels()[1], 9);
}

// An image chunk with the given header fields and pixel bytes, named "X".
Bytes NamedImage(int w, int h, int bits, std::size_t pixelBytes) {
    // The number of pixel bytes is independent of width, height and depth, so the header can
    // promise more than the chunk holds.
    Bytes image(6 + pixelBytes, 0);
    PutLeU16(image.data(), std::uint16_t(w));
    PutLeU16(image.data() + 2, std::uint16_t(h));
    image[4] = std::uint8_t(bits);
    Bytes entry = {'X', 0};
    Append(entry, MakeChunk(kChunkImage, image));
    return MakeChunk(kChunkEntryName, entry);
}

TEST(ResourceFile, HostilePicturesAreNotDelivered) {
    struct Case {
        const char* what;
        int w, h, bits;
        std::size_t pixelBytes;
    };
    // Where possible, a case breaks one rule only. The 16-bit picture brings all its 2 x 2 x 2 = 8
    // bytes, and the one 4097 wide brings its full padded row of 4100, so neither can be refused
    // for missing data. The 64 x 64 case claims 16384 bytes and has 16. The last claims 65535 x
    // 65535 x 4 bytes, which does not fit in 32 bits.
    const Case cases[] = {
        {"16 bits a pixel", 2, 2, 16, 8},
        {"no bits", 2, 2, 0, 0},
        {"zero width", 0, 2, 8, 0},
        {"zero height", 2, 0, 8, 0},
        {"wider than 4096", 4097, 1, 8, 4100},
        {"rows beyond the chunk", 64, 64, 32, 16},
        {"65535 a side", 65535, 65535, 32, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = NamedImage(c.w, c.h, c.bits, c.pixelBytes);
        CPicture p;
        EXPECT_EQ(Fetch(file, "X", CResourceIndex{}, p), 0);
        EXPECT_EQ(p.Width(), 0);
        EXPECT_TRUE(p.Pixels().empty());
    }
}

TEST(ResourceFile, ChunkLengthsThatLieFailTheRead) {
    Bytes good = ThreeEntries();
    struct Case {
        const char* what;
        Bytes tail;
        int result;
    };
    Bytes shortLength = {0x00, 0x20, 5, 0, 0, 0};
    Bytes pastEnd = {0x00, 0x20, 100, 0, 0, 0, 1, 2};
    Bytes zeroLength = {0x00, 0x20, 0, 0, 0, 0};
    // The length counts the 6 header bytes, so 5 and 0 are both too small, and 100 runs past the 2
    // bytes that follow. A single leftover byte cannot even hold an id and counts as the end of
    // the file, while two bytes begin a chunk that must then be complete.
    const Case cases[] = {
        {"header cut after the id", {0x00, 0x20}, 0},
        {"header cut inside the length", {0x00, 0x20, 9}, 0},
        {"one stray byte", {0x7}, 1},
        {"length below the header", shortLength, 0},
        {"length zero", zeroLength, 0},
        {"length past the end", pastEnd, 0},
        {"nothing more", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        Append(file, c.tail);
        int result = -1;
        CResourceIndex index = IndexOf(file, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(index.Count(), 3u);  // what came before stays
    }
}

TEST(ResourceFile, AChunkReachingPastItsEntryFails) {
    Bytes image = {2, 0, 1, 0, 8, 1, 9, 9, 0, 0};
    Bytes entry = {'X', 0};
    Append(entry, MakeChunk(kChunkImage, image));
    Bytes file = MakeChunk(kChunkEntryName, entry);
    PutLeU32(file.data() + 2, 6 + 2 + 4);  // the entry now ends inside the image header
    // The file still holds the whole image and now 16 bytes more, so the refusal comes from the
    // entry's own length and not from the end of the data.
    Append(file, Bytes(16, 0));
    CPicture x;
    EXPECT_EQ(Fetch(file, "X", CResourceIndex{}, x), 0);
}

TEST(ResourceFile, NamesStopAtTheirChunk) {
    // A name without its 0 byte, then the image: the name is what the chunk holds.
    Bytes file = MakeChunk(kChunkEntryName, Bytes{'L', 'O', 'G', 'O'});
    Append(file, MakeChunk(kChunkImage, Bytes{1, 0, 1, 0, 8, 1, 5, 0, 0, 0}));
    CResourceIndex index = IndexOf(file);
    EXPECT_GE(index.Find("LOGO"), 6);
    CPicture p;
    EXPECT_EQ(Fetch(file, "LOGO", index, p), 1);
    // CR LF ends a name too.
    Bytes crlf = MakeChunk(kChunkEntryName, Bytes{'A', '\r', '\n', 'Z'});
    EXPECT_GE(IndexOf(crlf).Find("A"), 6);
}

TEST(ResourceFile, TheTextureGroupWinsOverTheIndexGroup) {
    Bytes file = ThreeEntries();
    MemoryChunkStream s(file);
    CChunkReader r;
    r.SetHandlers(kChunkGroupTexture | kChunkGroupIndex);
    CResourceIndex index;
    EXPECT_EQ(r.ReadChunks(s, index), 1);
    // With both groups set the read succeeds but no name is indexed, so a caller that wants the
    // index must set that group alone.
    EXPECT_EQ(index.Count(), 0u);
    // A whole read has no picture to fill, also for an entry without a name.
    ErfWriter unnamed;
    AddFilled(unnamed, "", 2, 2, 8, 1);
    MemoryChunkStream u(unnamed.Bytes());
    EXPECT_EQ(r.ReadChunks(u, index), 1);
}

TEST(ResourceFile, AMissingFileThrowsOnOpen) {
    EXPECT_THROW(FileChunkStream("/nonexistent/textures.erf"), CKvSystemException);
    // A directory exists but is refused like a missing file.
    EXPECT_THROW(FileChunkStream("/"), CKvSystemException);
}

TEST(FileTitle, KeepsTheLastComponentWithoutItsExtension) {
    struct Case {
        const char* path;
        const char* title;
    };
    // Both kinds of slash separate components, and only the last dot starts an extension: c.d.e
    // keeps c.d. A dot with nothing after it stays, and a null path gives an empty title.
    const Case cases[] = {
        {"objects\\ship.3ds", "ship"},
        {"a/b/c.d.e", "c.d"},
        {"name.", "name."},
        {"dir\\", ""},
        {"plain", "plain"},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileTitle(c.path), c.title) << (c.path ? c.path : "(null)");
}

}  // namespace
}  // namespace kv::animator
