// The shared textures: which nodes a realise pass frees, uploads or leaves,
// and that holders keep their nodes alive.
#include "modules/animator/TextureCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv::animator {
namespace {

// Hands out names 1, 2, ... and records what it was asked.
class FakeUploader : public TextureUploader {
public:
    // The node is recorded even when the upload is made to fail. A failure returns 0 and uses up
    // no name, so the next success continues the count.
    unsigned Upload(const CTextureNode& node, bool sixteenBit, bool& twoD) override {
        uploads.push_back(&node);
        lastSixteenBit = sixteenBit;
        twoD = true;
        return failNames ? 0u : ++next;
    }
    void Delete(unsigned name) override { deleted.push_back(name); }

    // Kept for counting and comparing addresses only; a node may be gone by the time a test looks
    // at the list.
    std::vector<const CTextureNode*> uploads;
    std::vector<unsigned> deleted;
    unsigned next = 0;
    bool lastSixteenBit = false;
    bool failNames = false;
};

// The pixels are cleared so that each test's picture has defined contents.
CPicture Picture(int w, int h) {
    CPicture p;
    p.Create(w, h, 3, 1);
    p.ClearPixels();
    return p;
}

TEST(TextureCache, ANodeNobodyTookIsGoneAfterThePass) {
    CTextureCache cache;
    EXPECT_TRUE(cache.IsRealised());
    cache.CreateNode(Picture(2, 2), {});
    EXPECT_FALSE(cache.IsRealised());
    FakeUploader up;
    // The one node counted is the one freed, since nothing was uploaded. A new node has no uses
    // until someone takes it, and the pass frees nodes without uses.
    EXPECT_EQ(cache.Realise(up), 1);
    EXPECT_EQ(cache.NodeCount(), 0u);
    EXPECT_TRUE(up.uploads.empty());
    EXPECT_TRUE(cache.IsRealised());
}

TEST(TextureCache, LifecycleOfUses) {
    struct Case {
        const char* what;
        void (*before)(CTextureNode&);
        std::size_t nodesAfter;
    };
    const Case cases[] = {
        {"taken once", [](CTextureNode& n) { n.AddRef(); }, 1},
        {"taken and given back", [](CTextureNode& n) { n.AddRef(), n.Release(); }, 0},
        {"given back to 0, taken again before the pass", [](CTextureNode& n) { n.AddRef(), n.Release(), n.AddRef(); },
         1},
        {"given back below 0 stays at 0", [](CTextureNode& n) { n.Release(), n.AddRef(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTextureCache cache;
        CTextureNode* node = cache.CreateNode(Picture(2, 2), {});
        c.before(*node);
        FakeUploader up;
        cache.Realise(up);
        EXPECT_EQ(cache.NodeCount(), c.nodesAfter);
        EXPECT_EQ(up.uploads.size(), c.nodesAfter);
        if (c.nodesAfter == 1) {
            // The uploader is new for each case, so the first name is always 1. The node may be
            // looked at only in this branch; in the other case the pass has freed it.
            EXPECT_EQ(node->GlName(), 1u);
            EXPECT_TRUE(node->IsCurrent());
            // Gives back the use the case left open; with it the node would outlive the cache and
            // nobody would free it.
            node->Release();
        }
    }
}

TEST(TextureCache, OnlyChangedNodesUploadAgain) {
    CTextureCache cache;
    TextureRef a(cache.CreateNode(Picture(2, 2), {}));
    TextureRef b(cache.CreateNode(Picture(4, 4), {}));
    FakeUploader up;
    cache.Realise(up);
    ASSERT_EQ(up.uploads.size(), 2u);

    // Changing the options is enough to make the cache unrealised; the picture itself stays the
    // same.
    b->SetOptions(TextureOptions{1, 1, 1, 0, 0});
    EXPECT_FALSE(cache.IsRealised());
    cache.Realise(up);
    ASSERT_EQ(up.uploads.size(), 3u);
    EXPECT_EQ(up.uploads[2], b.Get());
    // The nodes were uploaded in the order they were made, a as 1 and b as 2. The new upload of b
    // gets 3, its old name is deleted, and a is left alone.
    EXPECT_EQ(up.deleted, (std::vector<unsigned>{2}));  // the old texture of b
}

TEST(TextureCache, SixteenBitAndDropAllUploadEverythingAgain) {
    CTextureCache cache;
    TextureRef a(cache.CreateNode(Picture(2, 2), {}));
    TextureRef b(cache.CreateBlankNode());
    FakeUploader up;
    cache.Realise(up);
    up.uploads.clear();

    cache.SetSixteenBit(false);  // unchanged: nothing to do
    EXPECT_TRUE(cache.IsRealised());
    cache.Realise(up);
    EXPECT_TRUE(up.uploads.empty());

    cache.SetSixteenBit(true);
    cache.Realise(up);
    // The blank node is uploaded like one with a picture, so both count.
    EXPECT_EQ(up.uploads.size(), 2u);
    EXPECT_TRUE(up.lastSixteenBit);

    up.uploads.clear();
    cache.DropAll(up);
    // DropAll takes away the names but not the nodes: the holders stay valid, and the next pass
    // uploads both again.
    EXPECT_EQ(a->GlName(), 0u);
    cache.Realise(up);
    EXPECT_EQ(up.uploads.size(), 2u);
}

TEST(TextureCache, ANodeWithoutANameIsTriedAgain) {
    CTextureCache cache;
    TextureRef a(cache.CreateNode(Picture(2, 2), {}));
    FakeUploader up;
    up.failNames = true;
    cache.Realise(up);
    EXPECT_EQ(a->GlName(), 0u);
    up.failNames = false;
    // The failed node keeps the name 0, GL's name for no texture. The cache is marked before the
    // second pass so that this pass has work to do.
    cache.MarkUnrealised();
    cache.Realise(up);
    EXPECT_NE(a->GlName(), 0u);
}

TEST(TextureCache, AHolderKeepsItsNodeAfterTheFirstHolderLetsGo) {
    CTextureCache cache;
    FakeUploader up;
    auto first = std::make_unique<TextureRef>(cache.CreateNode(Picture(2, 2), {}));
    // The copy takes a use of its own, making two; the reset below brings it back to one, so the
    // pass must leave the node in place.
    TextureRef second = *first;  // a clip bound to the property's node
    first.reset();               // the property is destroyed
    cache.Realise(up);
    ASSERT_EQ(cache.NodeCount(), 1u);
    EXPECT_EQ(second->Width(), 2);
    EXPECT_EQ(second->UseCount(), 1);
}

TEST(TextureCache, NodesInUseOutliveTheCache) {
    // Declared outside the block, so that it is still holding its node when the cache is
    // destroyed.
    TextureRef kept;
    {
        CTextureCache cache;
        kept = TextureRef(cache.CreateNode(Picture(3, 1), {}));
        cache.CreateNode(Picture(1, 1), {});  // unused: goes with the cache
    }
    EXPECT_EQ(kept->Width(), 3);  // and goes with its last use (AddressSanitizer watches)
}

TEST(TextureCache, TheEmptyNodeHasNoTexture) {
    CTextureNode& empty = CTextureNode::Empty();
    EXPECT_EQ(empty.GlName(), 0u);
    EXPECT_TRUE(empty.IsTwoD());
    { TextureRef r(&empty); }
    // The reference in the braces has taken and given back a use by now, and the shared node must
    // still be there at the same address.
    EXPECT_EQ(&CTextureNode::Empty(), &empty);
}

}  // namespace
}  // namespace kv::animator
