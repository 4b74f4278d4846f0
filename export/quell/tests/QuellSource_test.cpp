/*
 * Exercises the source without a real graph: the test thread plays the client and, where a fill
 * has to wait, a second thread plays the streaming side. The fill posts its request to a counting
 * sink; the test watches the count, then pushes a frame or stops the stream, and reads the sample
 * only after the fill's future has returned. That order keeps the two threads off the sample at
 * the same time. The media type, quality and converter tests run on one thread.
 */
#include "export/quell/QuellSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace kv::quell {
namespace {

// Counts the frame requests it sees.
class CountingSink : public EventSink {
public:
    void Notify(std::int32_t code, std::intptr_t p1, std::intptr_t p2) override {
        EXPECT_EQ(code, kFrameRequest);
        EXPECT_EQ(p1, 15);
        EXPECT_EQ(p2, 15);
        ++requests;
    }
    // Atomic because the filling thread raises it while the test thread polls it.
    std::atomic<int> requests{0};
};

// The count runs over the sink's whole life, so a second fill waits for 2, not for 1 again. There
// is no time limit: a request that never comes leaves the test spinning.
void WaitForRequests(const CountingSink& sink, int n) {
    while (sink.requests.load() < n) std::this_thread::yield();
}

TEST(QuellSource, OffersFiveTypesAtTheFrameSize) {
    QuellSource source;
    MediaType t;
    ASSERT_EQ(source.OfferedType(0, t), Offer::Ok);
    EXPECT_EQ(t.subtype, Subtype::Rgb32);
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 240);
    EXPECT_EQ(t.imageSize, 320u * 240 * 4);
    // No frame rate has been set yet, so the type names no frame time.
    EXPECT_EQ(t.avgTimePerFrame, 0);
    EXPECT_EQ(source.OfferedType(-1, t), Offer::InvalidPosition);
    EXPECT_EQ(source.OfferedType(5, t), Offer::NoMoreItems);

    // The order is pixel size, height, width, rate. The odd width makes the rounding of rows show:
    // 641 pixels of 3 bytes are 1923 bytes, stored as 1924; at 2 bytes 1282 becomes 1284, and at
    // one byte 641 becomes 644.
    source.SetFrameFormat(3, 480, 641, 12, 0);
    struct Row {
        int position;
        Subtype subtype;
        std::int32_t compression, bits;
        std::uint32_t imageSize, mask0;
    };
    const Row rows[] = {
        {0, Subtype::Rgb32, 0, 32, 641 * 4 * 480, 0},
        {1, Subtype::Rgb24, 0, 24, 1924 * 480, 0},  // rows rounded up to words
        {2, Subtype::Rgb565, 3, 16, 1284 * 480, 0xF800},
        {3, Subtype::Rgb555, 3, 16, 1284 * 480, 0x7C00},
        {4, Subtype::Rgb8, 0, 8, 644 * 480, 0},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(source.OfferedType(r.position, t), Offer::Ok);
        EXPECT_EQ(t.subtype, r.subtype) << r.position;
        EXPECT_EQ(t.compression, r.compression) << r.position;
        EXPECT_EQ(t.bitCount, r.bits) << r.position;
        EXPECT_EQ(t.width, 641) << r.position;
        EXPECT_EQ(t.height, 480) << r.position;
        EXPECT_EQ(t.imageSize, r.imageSize) << r.position;
        EXPECT_EQ(t.masks[0], r.mask0) << r.position;
        // The frame time is cut to whole milliseconds: 1000 / 12 gives 83 ms, or 830000 units, not
        // 833333. At 25 frames a second, 40 ms comes out exact.
        EXPECT_EQ(t.avgTimePerFrame, 830000) << r.position;
    }
    EXPECT_EQ(source.OfferedType(4, t), Offer::Ok);
    EXPECT_EQ(t.colorsUsed, 256);
    source.SetFrameFormat(3, 480, 640, 25, 0);
    source.OfferedType(1, t);
    EXPECT_EQ(t.avgTimePerFrame, 400000);
}

TEST(QuellSource, TakesOnlyTheConfiguredSize) {
    QuellSource source;
    source.SetFrameFormat(3, 480, 640, 25, 0);
    MediaType t;
    source.OfferedType(1, t);
    struct Case {
        const char* name;
        void (*change)(MediaType&);
        bool taken;
    };
    const Case cases[] = {
        {"as offered", [](MediaType&) {}, true},
        {"320 x 240", [](MediaType& m) { m.width = 320, m.height = 240; }, false},
        {"not video", [](MediaType& m) { m.video = false; }, false},
        {"variable size", [](MediaType& m) { m.fixedSize = false; }, false},
        {"no format", [](MediaType& m) { m.hasFormat = false; }, false},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy of the accepted type, so a refusal can only come from
        // that one change.
        MediaType m = t;
        c.change(m);
        EXPECT_EQ(source.CheckMediaType(m), c.taken) << c.name;
    }
    // Being offered does not mean being accepted: at 19 x 19 the source refuses its own type,
    // while the next test connects at 21 x 20.
    QuellSource small;
    small.SetFrameFormat(3, 19, 19, 25, 0);
    small.OfferedType(1, t);
    EXPECT_FALSE(small.CheckMediaType(t));
}

TEST(QuellSource, HandsOverOneFrameForEachRequest) {
    struct Case {
        std::int32_t bits;
        std::size_t step;
    };
    // The pushed frame has 3 bytes a pixel in both cases; only the connected type differs, so the
    // second case spreads the pixels 4 bytes apart.
    for (const Case c : {Case{24, 3}, Case{32, 4}}) {
        QuellSource source;
        CountingSink sink;
        source.SetGraph(&sink);
        source.SetFrameFormat(3, 20, 21, 25, 0);
        MediaType t;
        source.OfferedType(c.bits == 32 ? 0 : 1, t);
        ASSERT_TRUE(source.SetMediaType(t));
        source.StreamStart();
        std::vector<std::uint8_t> frame(21 * 20 * 3);
        // The values run from 1 to 251 and never hit 0, so a copied byte cannot pass for a zeroed
        // one.
        for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i % 251 + 1);
        // The 0xEE filling proves that the zeros expected in the fourth bytes come from the source
        // and not from the vector.
        std::vector<std::uint8_t> sample(t.imageSize, 0xEE);
        for (int n = 0; n < 2; ++n) {
            std::int64_t start = -1, end = -1;
            // The fill blocks until a frame arrives, so it needs its own thread. The async policy
            // matters: a deferred call would not start before get(), and the wait for its request
            // would never end.
            auto fill = std::async(std::launch::async, [&] { return source.FillSample(sample, start, end); });
            WaitForRequests(sink, n + 1);
            source.PushBuffer(frame);
            ASSERT_EQ(fill.get(), Fill::Deliver);
            // The stamps follow the default repeat time of 20 ms, 200000 units, not the 40 ms of
            // the 25 frames a second set above. The first sample covers 0 to 200000, the second
            // 200000 to 400000.
            EXPECT_EQ(start, n * 200000);
            EXPECT_EQ(end, (n + 1) * 200000);
        }
        for (std::size_t i = 0; i < 21 * 20; ++i) {
            EXPECT_EQ(sample[i * c.step], frame[i * 3]) << i;
            EXPECT_EQ(sample[i * c.step + 2], frame[i * 3 + 2]) << i;
            if (c.step == 4) {
                EXPECT_EQ(sample[i * 4 + 3], 0) << i;  // zeroed at the first sample, never written
            }
        }
        EXPECT_EQ(source.GetStats().framesDelivered, 2);
        // The statistics give the connected type's pixel size, 3 or 4, not the pushed frame's 3.
        EXPECT_EQ(source.GetStats().pixelSize, c.bits / 8);
    }
}

TEST(QuellSource, StopWhileWaitingEndsTheStreamWithoutACopy) {
    QuellSource source;
    CountingSink sink;
    source.SetGraph(&sink);
    source.SetFrameFormat(3, 20, 20, 25, 0);
    source.StreamStart();
    std::vector<std::uint8_t> sample(20 * 20 * 3, 0);
    std::int64_t start = 0, end = 0;
    auto fill = std::async(std::launch::async, [&] { return source.FillSample(sample, start, end); });
    WaitForRequests(sink, 1);
    source.StopStream();
    EXPECT_EQ(fill.get(), Fill::EndOfStream);
    EXPECT_EQ(source.GetStats().framesDelivered, 0);

    // A frame pushed together with the stop is still delivered; the next
    // request ends the stream.
    source.StreamStart();
    // Starting again has lifted the earlier stop, or this fill could not deliver. The frame is
    // only borrowed by the source, so it is declared outside the push and lives past the fill.
    std::vector<std::uint8_t> frame(20 * 20 * 3, 7);
    auto again = std::async(std::launch::async, [&] { return source.FillSample(sample, start, end); });
    WaitForRequests(sink, 2);
    source.PushBuffer(frame);
    source.StopStream();
    EXPECT_EQ(again.get(), Fill::Deliver);
    EXPECT_EQ(sample[0], 7);
    // This runs on the test thread without a push: the stop is still in force, so the call returns
    // instead of waiting.
    EXPECT_EQ(source.FillSample(sample, start, end), Fill::EndOfStream);
}

TEST(QuellSource, ShortFramesAndSamplesAreNeverOverrun) {
    // Pixels start at 0, 4, 8, 12 and 16, and the last one's third byte is at 18. A sixth would
    // start at 20 and need 22 bytes, but the sample has 21. The frame holds ten pixels, so here
    // the sample sets the limit.
    QuellConverter conv{21, 20, 4, false, 0};
    std::vector<std::uint8_t> frame(30, 9);
    std::vector<std::uint8_t> sample(21, 0);
    conv.Copy(frame, sample);  // room for five pixels, 4 bytes apart
    EXPECT_EQ(sample[18], 9);
    EXPECT_EQ(sample[19], 0);
    EXPECT_EQ(sample[20], 0);
    // A pixel size of 1 is not one the copy handles, so nothing may be written.
    conv.pixelSize = 1;
    std::vector<std::uint8_t> untouched(8, 0);
    conv.Copy(frame, untouched);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(8, 0));
}

TEST(QuellSource, QualityMessagesChangeTheRepeatTime) {
    struct Case {
        std::int32_t proportion;
        std::int32_t repeat;
    };
    // The proportion is in thousandths of the wanted rate, and the results fit 20 ms * 1000 /
    // proportion: 500 gives 40. Zero or less gives the longest time, 1000 ms, and 100000 would
    // come to under 1 ms but is held at 10.
    for (const Case c : {Case{500, 40}, Case{0, 1000}, Case{-3, 1000}, Case{100000, 10}, Case{1000, 20}}) {
        QuellSource source;
        source.StreamStart();
        source.QualityNotify(c.proportion, 0);
        EXPECT_EQ(source.RepeatMs(), c.repeat) << c.proportion;
    }
}

TEST(QuellSource, UnconfiguredDrawsThePatternWithoutAClient) {
    QuellSource source;
    MediaType t;
    source.OfferedType(0, t);
    ASSERT_TRUE(source.SetMediaType(t));
    source.StreamStart();
    std::vector<std::uint8_t> sample(t.imageSize, 0xEE);
    std::int64_t start = 0, end = 0;
    // With no format set there is no client to wait for, so the fill can run on this thread and
    // without a sink.
    ASSERT_EQ(source.FillSample(sample, start, end), Fill::Deliver);
    // In the first plasma frame every sine at the top left pixel is of angle 0, so its three
    // colour bytes are 0 / 8 + 128. The pattern leaves the fourth byte alone; its 0 is from the
    // clearing at the first sample.
    EXPECT_EQ(sample[0], 128);
    EXPECT_EQ(sample[1], 128);
    EXPECT_EQ(sample[2], 128);
    EXPECT_EQ(sample[3], 0);
    EXPECT_EQ(source.GetStats().framesDelivered, 1);
}

TEST(QuellConverter, DrawsOnlyAtSizesItKnows) {
    // 24 is the converter's initial pixel size, a bit count where the pattern expects bytes, so a
    // converter nobody has set up draws nothing and does not count a frame.
    for (std::int32_t p : {1, 24, 5}) {
        QuellConverter conv{4, 3, p, false, 0};
        std::vector<std::uint8_t> sample(64, 0);
        conv.DrawPattern(sample);
        EXPECT_EQ(sample, std::vector<std::uint8_t>(64, 0)) << p;
        EXPECT_EQ(conv.counter, 0) << p;
    }
    QuellConverter waves{4, 3, 3, false, 0};
    // 4 x 3 pixels of 3 bytes fill the 36 bytes exactly.
    std::vector<std::uint8_t> sample(36, 0xEE);
    waves.DrawPattern(sample);
    // (sin 0 + cos 0) * 255 and (sin 0 + tan 0) * 255
    EXPECT_EQ(sample[0], 255);
    EXPECT_EQ(sample[1], 0);
    EXPECT_EQ(sample[2], 0);
    EXPECT_EQ(waves.counter, 1);
}

}  // namespace
}  // namespace kv::quell
