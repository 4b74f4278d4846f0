// The copies the document makes of the arranger's clips and tracks (a paste,
// a copy to the clipboard) are the module's to free, whether the document
// hands them back or leaves them to the module's end. A release build's
// allocator hands a freed block out again at once, so a copy often lands
// where the last one was freed; this program's environment asks the test
// build's allocator for the same. Its own operator new and delete count the
// blocks made and freed while a test counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "common/KvIds.h"
#include "modules/trackview/ArrangerPlugin.h"

namespace {

thread_local bool tCounting = false;
thread_local long tMade = 0, tFreed = 0;

void* Make(std::size_t size) noexcept {
    if (tCounting) ++tMade;
    return std::malloc(size == 0 ? 1 : size);
}
void* MakeOrThrow(std::size_t size) {
    if (void* p = Make(size)) return p;
    throw std::bad_alloc();
}
void Free(void* p) noexcept {
    if (p != nullptr && tCounting) ++tFreed;
    std::free(p);
}

// Blocks made and freed between its start and Stop.
struct Counting {
    Counting() {
        tMade = tFreed = 0;
        tCounting = true;
    }
    void Stop() { tCounting = false; }
    ~Counting() { tCounting = false; }
};

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) { return MakeOrThrow(size); }
void* operator new[](std::size_t size) { return MakeOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Make(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Make(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace {

using kv::trackview::CArrangerPlugin;

TEST(ArrangerCopies, EveryCopyHandedBackIsFreedWhereverItLands) {
    for (const KVGUID* type : {&KvId::AudioClip, &KvId::DrumClip, &KvId::AudioTrack}) {
        CArrangerPlugin module;
        IArrangeObj* original = module.CreateArrangeObj(*type);
        ASSERT_NE(original, nullptr);
        // Once before counting: what the first copy sets up stays.
        module.DestroyArrangeObj(original->Clone());
        Counting count;
        for (int round = 0; round < 1000; ++round) {
            IArrangeObj* copy = original->Clone();
            ASSERT_NE(copy, nullptr);
            module.DestroyArrangeObj(copy);
            // Handed back twice, it is not freed again.
            module.DestroyArrangeObj(copy);
        }
        count.Stop();
        EXPECT_GT(tMade, 0) << KvGuidName(*type);
        EXPECT_EQ(tMade, tFreed) << KvGuidName(*type);
        EXPECT_EQ(module.LiveObjectCount(), 1) << KvGuidName(*type);
    }
}

TEST(ArrangerCopies, CopiesLeftToTheModuleGoWithIt) {
    Counting count;
    {
        CArrangerPlugin module;
        IArrangeObj* track = module.CreateArrangeObj(KvId::DrumTrack);
        IArrangeObj* clip = module.CreateArrangeObj(KvId::DrumClip);
        ASSERT_NE(module.InsertArrangeObj(track, -1), nullptr);
        ASSERT_NE(track->InsertArrangeObj(clip, 4.0, 4.0, 0.0), nullptr);
        std::vector<IArrangeObj*> copies;
        for (int i = 0; i < 10; ++i) copies.push_back(i % 2 ? clip->Clone() : track->Clone());
        EXPECT_EQ(module.LiveObjectCount(), 12);
    }
    count.Stop();
    EXPECT_EQ(tMade, tFreed);
}

// Emptying the song frees what the module made for it: the document has
// forgotten every object, so nothing else ever would. Each song emptied
// gives back all its blocks.
TEST(ArrangerCopies, EmptyingTheSongFreesItsObjects) {
    CArrangerPlugin module;
    auto song = [&] {
        for (int t = 0; t < 3; ++t) {
            IArrangeObj* track = module.CreateArrangeObj(t == 2 ? KvId::DrumTrack : KvId::AudioTrack);
            ASSERT_NE(module.InsertArrangeObj(track, -1), nullptr);
            for (int c = 0; c < 20; ++c) {
                IArrangeObj* clip = module.CreateArrangeObj(t == 2 ? KvId::DrumClip : KvId::AudioClip);
                ASSERT_NE(track->InsertArrangeObj(clip, 4.0 * c, 4.0, 0.0), nullptr);
            }
        }
        module.CreateArrangeObj(KvId::AudioClip)->Clone();  // a copy placed nowhere
    };
    song();  // once before counting: what the first song sets up stays
    module.EmptyAll();
    EXPECT_EQ(module.LiveObjectCount(), 0);
    Counting count;
    song();
    EXPECT_EQ(module.LiveObjectCount(), 65);
    module.EmptyAll();
    count.Stop();
    EXPECT_EQ(module.LiveObjectCount(), 0);
    EXPECT_EQ(module.GetRootObjCnt(), 0);
    EXPECT_GT(tMade, 0);
    EXPECT_EQ(tMade, tFreed);
}

}  // namespace
