/*
 * Checks how block files are shared by name, how packed chunks are decoded from them, and how the
 * decoder service publishes, cancels and releases queued work. The service tests write chunks to a
 * temporary folder, open the file through BlockFiles and queue requests whose callback fills a
 * Target. The Target's address is also the owner key that Cancel, Forget and Withdraw look for.
 * Where the moment of a call matters, a Gate holds the worker at the start of a decode. The file
 * list and the service instance are shared by the whole process, so these tests let the worker run
 * dry and empty the list before they end.
 */
#include "bridge/audio/DecoderService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/tests/DecoderGate.h"
#include "bridge/audio/tests/PackedTestData.h"

using namespace packedtest;

namespace {

// Receives one request's result and stands as its owner. The plain fields are written by the
// publish callback on the worker, so a test reads them only after it has waited for the worker or
// for the owner's release.
struct Target {
    std::mutex m;
    std::unique_ptr<std::int16_t[]> data;
    // -1 means nothing was published, which differs from a result of zero frames.
    int frames = -1;
    // Both flags are atomic because the service holds pointers to them while the test thread reads
    // them.
    std::atomic<bool> busy{false};
    std::atomic<bool> done{false};
    int published = 0;
};

// The request keeps pointers and a reference to t, so t must stay alive until the request has
// finished or has been taken out of the service.
DecoderService::Request MakeRequest(Target& t, std::shared_ptr<BlockFile> file, Placed chunk, int frames) {
    DecoderService::Request r;
    // The second offset and size are the right chunk; zeros there mean the data is mono.
    r.chunks = {chunk.offset, chunk.size, 0, 0};
    r.maxFrames = frames;
    r.done = &t.done;
    r.busy = &t.busy;
    r.owner = &t;
    r.file = std::move(file);
    r.publish = [&t](std::unique_ptr<std::int16_t[]> out, int frames) {
        t.data = std::move(out);
        t.frames = frames;
        ++t.published;
    };
    return r;
}

}  // namespace

TEST(BlockFilesTest, SameNameSharesOneHandleUntilCloseAll) {
    TempFolder dir;
    WriteBlock(dir.File("a.blk"), {Encode(Sine(100, 100))});
    // The list outlives a single test, so it is emptied first to make the counts below exact.
    BlockFiles::CloseAll();
    auto a = BlockFiles::Open(dir.File("a.blk"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(BlockFiles::Open(dir.File("a.blk")), a);
    EXPECT_EQ(BlockFiles::Find(dir.File("a.blk")), a);
    EXPECT_EQ(BlockFiles::Count(), 1u);
    EXPECT_EQ(BlockFiles::Open(dir.File("missing.blk")), nullptr);
    EXPECT_EQ(BlockFiles::Find(dir.File("missing.blk")), nullptr);
    // A failed Open adds no entry.
    EXPECT_EQ(BlockFiles::Count(), 1u);
    BlockFiles::CloseAll();
    EXPECT_EQ(BlockFiles::Count(), 0u);
    EXPECT_EQ(BlockFiles::Find(dir.File("a.blk")), nullptr);
    // A holder keeps its handle readable after the list is emptied.
    std::uint8_t magic[4] = {};
    EXPECT_TRUE(a->Read(100, 4, magic));
    EXPECT_EQ(std::string(magic, magic + 4), "tZrK");
}

TEST(BlockFilesTest, DecodeFromBlockRefusesRangesOutsideTheFile) {
    TempFolder dir;
    const auto chunk = Encode(Sine(500, 220));
    const auto at = WriteBlock(dir.File("b.blk"), {chunk});
    auto f = BlockFiles::Open(dir.File("b.blk"));
    ASSERT_NE(f, nullptr);
    const auto size = static_cast<std::int64_t>(f->Size());
    struct Case {
        const char* name;
        PackedChunks c;
        // Bytes decoded, or -1 when the ranges are refused.
        int result;
    };
    // A good chunk of 500 mono samples gives 500 * 2 = 1000 bytes. The bad ranges miss by little
    // as well as by much: the right chunk that starts 2 bytes before the end and asks for 10 runs
    // 8 bytes over.
    const std::vector<Case> cases = {
        {"whole chunk", {at[0].offset, at[0].size, 0, 0}, 1000},
        {"left size 0", {at[0].offset, 0, 0, 0}, -1},
        {"negative offset", {-1, at[0].size, 0, 0}, -1},
        {"left past the end", {at[0].offset, at[0].size + 1, 0, 0}, -1},
        {"offset beyond the file", {size + 10, 4, 0, 0}, -1},
        {"huge size", {0, std::int64_t{1} << 40, 0, 0}, -1},
        {"right past the end", {at[0].offset, at[0].size, size - 2, 10}, -1},
        {"negative right size", {at[0].offset, at[0].size, 0, -5}, -1},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> out(500, 0);
        EXPECT_EQ(DecodeFromBlock(*f, c.c, out), c.result) << c.name;
    }
    BlockFiles::CloseAll();
}

TEST(DecoderServiceTest, QueuedRequestPublishesTheDecodedFrames) {
    TempFolder dir;
    const auto x = Noise(3001, 5);
    const auto chunk = Encode(x);
    const auto at = WriteBlock(dir.File("c.blk"), {chunk});
    Target t;
    DecoderService::Instance().Queue(MakeRequest(t, BlockFiles::Open(dir.File("c.blk")), at[0], 3001));
    WaitDecoderIdle();
    // After a normal finish done is set and busy cleared; a cancelled request leaves done false.
    EXPECT_TRUE(t.done);
    EXPECT_FALSE(t.busy);
    ASSERT_EQ(t.published, 1);
    EXPECT_EQ(t.frames, 3001);
    const auto ref = Reference(chunk);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), t.data.get()));
    BlockFiles::CloseAll();
}

TEST(DecoderServiceTest, UnusableChunkPublishesSilence) {
    TempFolder dir;
    // The range lies inside the file but its 40 bytes are no packed chunk, so the decode itself
    // fails. The owner still gets all 64 frames, as zeros.
    const auto at = WriteBlock(dir.File("d.blk"), {std::vector<std::uint8_t>(40, 'z')});
    Target t;
    DecoderService::Instance().Queue(MakeRequest(t, BlockFiles::Open(dir.File("d.blk")), at[0], 64));
    WaitDecoderIdle();
    ASSERT_EQ(t.published, 1);
    EXPECT_EQ(t.frames, 64);
    EXPECT_EQ(std::count(t.data.get(), t.data.get() + 64, 0), 64);
    BlockFiles::CloseAll();
}

TEST(DecoderServiceTest, CancelDuringARunningDecodePublishesNothing) {
    TempFolder dir;
    const auto at = WriteBlock(dir.File("e.blk"), {Encode(Sine(2000, 50))});
    auto file = BlockFiles::Open(dir.File("e.blk"));
    Target running, queued;
    {
        // The gate stops the worker in the first decode, which keeps the second request in the
        // queue.
        Gate gate;
        DecoderService::Instance().Queue(MakeRequest(running, file, at[0], 2000));
        DecoderService::Instance().Queue(MakeRequest(queued, file, at[0], 2000));
        gate.WaitStarted(&running);
        EXPECT_TRUE(running.busy);
        // True means the decode is running: Cancel only marks it and returns, so the request still
        // counts as pending below.
        EXPECT_TRUE(DecoderService::Instance().Cancel(&running));
        EXPECT_FALSE(DecoderService::Instance().Cancel(&queued)) << "only queued: removed, not running";
        EXPECT_EQ(DecoderService::Instance().Pending(), 1u);
        // The gate has to open before Forget, which waits for the running decode; the other way
        // round this thread would wait forever.
        gate.Open();
        DecoderService::Instance().Forget(&running);
    }
    WaitDecoderIdle();
    EXPECT_EQ(running.published, 0);
    EXPECT_EQ(running.data, nullptr);
    EXPECT_FALSE(running.busy);
    EXPECT_FALSE(running.done);
    EXPECT_EQ(queued.published, 0);
    BlockFiles::CloseAll();
}

TEST(DecoderServiceTest, ForgetWaitsForTheRunningDecode) {
    TempFolder dir;
    const auto at = WriteBlock(dir.File("f.blk"), {Encode(Sine(2000, 50))});
    auto target = std::make_unique<Target>();
    Gate gate;
    DecoderService::Instance().Queue(MakeRequest(*target, BlockFiles::Open(dir.File("f.blk")), at[0], 2000));
    gate.WaitStarted(target.get());
    // Forget runs on a thread of its own because it blocks until this thread opens the gate. The
    // timeout below shows that it has not returned while the decode is held.
    auto forgetting = std::async(std::launch::async, [&] { DecoderService::Instance().Forget(target.get()); });
    EXPECT_EQ(forgetting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    gate.Open();
    forgetting.get();
    // The decode ran on after the gate opened, but its result was dropped because the owner was
    // being forgotten.
    EXPECT_EQ(target->published, 0);
    target.reset();  // nothing in the service points at it any more
    WaitDecoderIdle();
    BlockFiles::CloseAll();
}

TEST(DecoderServiceTest, WithdrawTakesAQueuedRequestOut) {
    TempFolder dir;
    const auto at = WriteBlock(dir.File("g.blk"), {Encode(Sine(500, 50))});
    auto file = BlockFiles::Open(dir.File("g.blk"));
    Target first, second;
    {
        Gate gate;
        DecoderService::Instance().Queue(MakeRequest(first, file, at[0], 500));
        DecoderService::Instance().Queue(MakeRequest(second, file, at[0], 500));
        gate.WaitStarted(&first);
        // True means the request was still queued and is now gone, so it will never publish.
        EXPECT_TRUE(DecoderService::Instance().Withdraw(&second));
        gate.Open();
        // Unlike Forget, Withdraw lets a running decode deliver. The result is there when it
        // returns, so published can be read without waiting for idle.
        EXPECT_FALSE(DecoderService::Instance().Withdraw(&first)) << "waits for it and lets it publish";
        EXPECT_EQ(first.published, 1);
    }
    WaitDecoderIdle();
    EXPECT_EQ(second.published, 0);
    BlockFiles::CloseAll();
}

#if defined(KV_THREAD_CHECKS)
namespace {

enum class Call { Forget, Withdraw, Shutdown, Cancel, Queue };

// Makes the call from a publish callback, which runs on the worker under the
// service lock, and returns when the call came back (or after three seconds).
void CallFromPublish(Call call) {
    // Left undeleted: a worker that hangs in the call could not be joined.
    auto* service = new DecoderService;
    // Set on the worker and polled by the calling thread.
    std::atomic<bool> returned{false};
    int owner = 0;
    DecoderService::Request r;
    r.maxFrames = 4;  // no file: publishes silence
    r.owner = &owner;
    r.publish = [&](std::unique_ptr<std::int16_t[]>, int) {
        switch (call) {
            case Call::Forget:
                service->Forget(&owner);
                break;
            case Call::Withdraw:
                service->Withdraw(&owner);
                break;
            case Call::Shutdown:
                service->Shutdown();
                break;
            case Call::Cancel:
                service->Cancel(&owner);
                break;
            case Call::Queue:
                // An empty request will do, since the call should stop before it is queued.
                service->Queue({});
                break;
        }
        // Reached only if the call came back, which means the rule was not enforced.
        returned = true;
    };
    service->Queue(std::move(r));
    // The wait is bounded so that a call that hangs ends as a failed death test and not as a stuck
    // run.
    for (int i = 0; i < 3000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

// Releasing an owner from the worker would wait for the worker itself, and
// queueing or cancelling there would take the lock it already holds; the
// call stops with the rule broken instead of hanging.
TEST(DecoderServiceDeathTest, CallsThatWaitForTheWorkerAreRefusedOnIt) {
    // This style runs the test binary afresh for the child, which suits code that starts threads
    // better than a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        Call call;
        const char* message;
    } cases[] = {
        {Call::Forget, "Forget called on the decoder worker"},
        {Call::Withdraw, "Withdraw called on the decoder worker"},
        {Call::Shutdown, "Shutdown called on the decoder worker"},
        {Call::Cancel, "Cancel called on the decoder worker"},
        {Call::Queue, "Queue called on the decoder worker"},
    };
    // Each call dies in its own child process, so one stop does not keep the remaining cases from
    // running.
    for (const auto& c : cases) EXPECT_DEATH(CallFromPublish(c.call), c.message);
}
#endif
