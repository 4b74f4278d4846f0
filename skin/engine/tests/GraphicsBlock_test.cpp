// The graphics block: its file format against hostile files, and the
// start-up step that writes it once and reads it on the next start.
#include "skin/engine/GraphicsBlock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/ByteReader.h"
#include "common/CaseFolding.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/FileBytes.h"
#include "testing/OwnElements.h"
#include "testing/TempFolder.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace fs = std::filesystem;

namespace {

// Three bytes per pixel, filled with a pattern that starts at the seed and rises by 7, wrapping at
// 256. Seed 1 gives 1, 8, 15 and so on, so shifted or swapped bytes show up in a comparison.
GraphicsBlockPicture Picture(const std::string& key, int32_t w, int32_t h, uint8_t seed) {
    GraphicsBlockPicture p{key, w, h, {}};
    p.pixels.resize(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(seed + i * 7);
    return p;
}

// Keeps the header's payload field equal to the file's size after a change,
// so that the reader's later checks are the ones tried.
void FixPayload(std::vector<unsigned char>& b) {
    // The payload is a 64-bit little-endian count of the bytes after the header, written as two
    // halves at offsets 16 and 20. The buffer must hold at least a whole header, or the
    // subtraction wraps around.
    const uint64_t payload = b.size() - kGraphicsBlockHeaderSize;
    kv::PutLeU32(b.data() + 16, uint32_t(payload));
    kv::PutLeU32(b.data() + 20, uint32_t(payload >> 32));
}

// The order of the members matters: `dir` refers into `folder`, and `file` is built from `dir`.
struct BlockFiles : ::testing::Test {
    kv::test::TempFolder folder{"kv-block"};
    const fs::path& dir = folder.Path();
    fs::path file = dir / "block.kvgb";
    std::vector<GraphicsBlockPicture> pictures{Picture("grafiki\\a.bmp", 3, 2, 1), Picture("b.bmp", 1, 1, 9)};
};

}  // namespace

TEST_F(BlockFiles, PicturesComeBackAsTheyWereWritten) {
    ASSERT_TRUE(WriteGraphicsBlock(file, pictures));
    const auto back = ReadGraphicsBlock(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, pictures);
    // Header 24, entries 12 + key + pixels each.
    EXPECT_EQ(fs::file_size(file), 24u + (12 + 13 + 18) + (12 + 5 + 3));
    // A block without pictures is valid. The reader returns an empty list for it, which is not the
    // same as returning no value.
    ASSERT_TRUE(WriteGraphicsBlock(file, {}));
    EXPECT_TRUE(ReadGraphicsBlock(file)->empty());
}

// Each case damages one thing in a valid block, and the reader must then return nothing at all,
// not the pictures it could still read.
TEST_F(BlockFiles, HostileFilesAreRefusedWhole) {
    ASSERT_TRUE(WriteGraphicsBlock(file, pictures));
    const std::vector<unsigned char> good = kv::test::ReadFileBytes(file);
    using Bytes = std::vector<unsigned char>;
    // An entry starts with key length, width and height, four bytes each, so these lie at 0, 4 and
    // 8 from here; key and pixels follow.
    const size_t firstEntry = kGraphicsBlockHeaderSize;
    // Header offsets used below: magic at 0, version at 4, picture count at 8, a reserved field at
    // 12 that must be zero, and the payload size from 16 to 23.
    const struct {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"shorter than the header", [](Bytes& b) { b.resize(10); }},
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }},
        {"other version", [](Bytes& b) { kv::PutLeU32(b.data() + 4, 2); }},
        {"reserved field set", [](Bytes& b) { kv::PutLeU32(b.data() + 12, 1); }},
        {"payload larger than the file", [](Bytes& b) { b.pop_back(); }},
        {"payload smaller than the file", [](Bytes& b) { b.push_back(0); }},
        {"count beyond what the file holds", [](Bytes& b) { kv::PutLeU32(b.data() + 8, 0xFFFFFFFFu); }},
        {"one picture more than written", [](Bytes& b) { kv::PutLeU32(b.data() + 8, 3); }},
        {"one picture less than written", [](Bytes& b) { kv::PutLeU32(b.data() + 8, 1); }},
        {"key length beyond the limit", [&](Bytes& b) { kv::PutLeU32(b.data() + firstEntry, 0xFFFFFFF0u); }},
        {"key length beyond the file", [&](Bytes& b) { kv::PutLeU32(b.data() + firstEntry, 4000); }},
        {"width beyond the limit", [&](Bytes& b) { kv::PutLeU32(b.data() + firstEntry + 4, 0x7FFFFFFFu); }},
        {"height beyond the limit", [&](Bytes& b) { kv::PutLeU32(b.data() + firstEntry + 8, 0x80000000u); }},
        {"size within the limits but beyond the file",
         [&](Bytes& b) {
             // These sides would need 16384 * 16384 * 3 = 805306368 bytes of pixels from a file of
             // 87 bytes, so the product has to be checked against what is left, not just each side
             // against its limit.
             kv::PutLeU32(b.data() + firstEntry + 4, 16384);
             kv::PutLeU32(b.data() + firstEntry + 8, 16384);
         }},
        {"last picture cut short",
         [](Bytes& b) {
             // With the payload field corrected to 62, the header agrees with the file again, and
             // the missing byte can only be noticed while reading the last picture.
             b.pop_back();
             FixPayload(b);
         }},
        {"bytes after the last picture",
         [](Bytes& b) {
             // Twelve zero bytes are as long as the fixed part of an entry. The count still says
             // two pictures, so the reader has to refuse what remains after them.
             b.insert(b.end(), 12, 0);
             FixPayload(b);
         }},
        {"payload's upper half set", [](Bytes& b) { b[23] = 0x80; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a fresh copy, so the damage of one case does not carry over into the next.
        Bytes b = good;
        c.spoil(b);
        kv::test::WriteFileBytes(file, b);
        EXPECT_FALSE(ReadGraphicsBlock(file).has_value());
    }
    EXPECT_FALSE(ReadGraphicsBlock(dir / "missing.kvgb").has_value());
    // A folder opened as a block must also give no value instead of an exception.
    EXPECT_FALSE(ReadGraphicsBlock(dir).has_value());
}

TEST_F(BlockFiles, AWriteThatCannotBeCompletedLeavesTheOldBlock) {
    ASSERT_TRUE(WriteGraphicsBlock(file, pictures));
    auto wrong = pictures;
    // Leaves two bytes where a 1 x 1 picture needs three. The writer has to notice this without
    // touching the block already on disk.
    wrong[1].pixels.pop_back();
    EXPECT_FALSE(WriteGraphicsBlock(file, wrong));
    EXPECT_EQ(*ReadGraphicsBlock(file), pictures);
    // A folder in the block's place: the rename fails, no temporary stays.
    const fs::path blocked = dir / "taken";
    // The folder is given contents so that a rename cannot replace it, as it could an empty one on
    // some systems.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteGraphicsBlock(blocked, pictures));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// The two picture folders differ only in their last digits. The same folder has to give the same
// path on each call, or a later start would not find its block.
TEST(GraphicsBlockPath, EachPictureFolderHasItsOwnFileInTheCacheFolder) {
    const fs::path a = GraphicsBlockPath("/cache", "C:\\skin\\pics\\grafiki1280\\");
    const fs::path b = GraphicsBlockPath("/cache", "C:\\skin\\pics\\grafiki1024\\");
    EXPECT_EQ(a.parent_path(), fs::path("/cache"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, GraphicsBlockPath("/cache", "C:\\skin\\pics\\grafiki1280\\"));
}

// Blocks written by earlier runs are found again only while the name stays the same.
TEST(GraphicsBlockPath, NamesStayThoseOfBlocksAlreadyInTheCache) {
    // The expected names are written out instead of computed, so a change in how a folder becomes
    // a name fails here even though the test above would still pass.
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"", "block-14650fb0739d0383.kvgb"},
        {"a", "block-44bd8ad473cd9906.kvgb"},
        {"/skin/pics/", "block-632ee48c819f8918.kvgb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsBlockPath("/cache", c.folder), fs::path("/cache") / c.name) << c.folder;
}

namespace {
// An element that loads its picture at creation, as picture elements do.
struct PictureElement : ZkElement {
    // Loading during creation puts the picture among the sources while init is still running,
    // which is how it gets into the block written at the end of start-up.
    void CreateElement(ZkElementContext& c) override {
        CopyTransferToElement(*this, *c.record);
        if (BName == "MA_PLAY") c.sourcemaster->AddSource("grafiki\\kuvo.bmp", false);
    }
};

// Runs start-ups on a private copy of the skin, so that a test can delete pictures from it. The
// block folder is the same for all starts within a test.
struct BlockStartUp : EngineFixture {
    fs::path skin, blocks;
    void SetUp() override {
        EngineFixture::SetUp();
        skin = scratch / "skin";
        blocks = scratch / "blocks";
        fs::copy(SkinFolder(), skin, fs::copy_options::recursive);
    }
    // Builds and initialises a new engine on the same two folders with each call, so a second call
    // finds the block that the first one left.
    std::unique_ptr<ZkAppMaster2> Start() {
        SkinPlatform p = Platform();
        p.graphicsBlockFolder = blocks;
        p.elementFactory =
            kv::test::OwnElements([](const ZkTransferbutton&) { return std::make_unique<PictureElement>(); });
        auto e = std::make_unique<ZkAppMaster2>(std::move(p));
        // Has to come before init, because the block is read and written during start-up.
        e->SetFlags("Grafikblockbearbeitung");
        EXPECT_EQ(e->init("Kuvo_AM.ini", "Block", skin.string(), "", true, {}, false, 1280), ZkAppMaster2::kInitDone);
        return e;
    }
};
}  // namespace

TEST_F(BlockStartUp, TheFirstStartWritesTheBlockAndTheNextReadsItsPictures) {
    // Releases the fixture's own engine before another one is started on the same platform.
    engine.reset();
    auto first = Start();
    EXPECT_TRUE(first->BlockFilePresent);
    const fs::path block = first->GraphicsBlockFile();
    ASSERT_TRUE(fs::exists(block));
    EXPECT_EQ(block.parent_path(), blocks);
    // Kept as a number because the first engine is gone when the second one's width is compared
    // with it. The picture is source 1 here but source 3 in the second start.
    const int32_t width = first->SourceMaster()->GetWidth(1);
    ASSERT_GT(width, 0);
    first.reset();

    // The loose picture is gone: the block still has it.
    for (const auto& f : fs::recursive_directory_iterator(skin))
        if (kv::cp1252::EqualNoCase(f.path().filename().string(), "kuvo.bmp")) fs::remove(f.path());
    auto second = Start();
    EXPECT_TRUE(second->BlockFilePresent);
    // The intro asked first for its two pictures, which neither this skin
    // nor its block holds: their entries wait, unloaded.
    ASSERT_EQ(second->SourceMaster()->SourceCount(), 3);
    EXPECT_FALSE(second->SourceMaster()->GetState(1));
    EXPECT_FALSE(second->SourceMaster()->GetState(2));
    EXPECT_TRUE(second->SourceMaster()->GetState(3));
    EXPECT_EQ(second->SourceMaster()->GetWidth(3), width);
    // The different spelling makes a new entry, 4, rather than returning 3. As the loose file is
    // gone, it can only load if the block finds its keys regardless of case.
    EXPECT_EQ(second->SourceMaster()->AddSource("GRAFIKI\\KUVO.BMP", true), 4);
    EXPECT_TRUE(second->SourceMaster()->GetState(4));
}

TEST_F(BlockStartUp, AMalformedBlockCountsAsNoneAndIsWrittenAnew) {
    engine.reset();
    auto first = Start();
    const fs::path block = first->GraphicsBlockFile();
    first.reset();
    // Twelve bytes: a correct magic and version, then a huge picture count, and the file ends
    // halfway through the 24-byte header.
    kv::test::WriteFileBytes(block, {'K', 'V', 'G', 'B', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    auto second = Start();
    EXPECT_TRUE(second->BlockFilePresent);  // written anew at the end of the start-up
    EXPECT_TRUE(ReadGraphicsBlock(block).has_value());
    // The start that read a valid block in the test above had three sources. A single one here
    // shows that this start ran as if there had been no block.
    EXPECT_EQ(second->SourceMaster()->SourceCount(), 1);
}
