#pragma once
// The live push source: a video source that makes no pictures itself. For
// every sample its streaming thread asks the client for the next frame (a
// frame request posted to the graph's event queue), waits in a one-slot
// hand-off until the client pushes one or ends the stream, and copies it into
// the sample with its time stamps.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>

namespace kv::quell {

// The event the source posts for each frame it wants.
constexpr std::int32_t kFrameRequest = 0x9000;

// Where the source posts its requests: the graph's event queue.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void Notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2) = 0;
};

enum class Subtype { Rgb32, Rgb24, Rgb565, Rgb555, Rgb8 };

// A video media type as the pin offers and takes it.
struct MediaType {
    bool video = true;
    bool fixedSize = true;
    bool hasFormat = true;
    Subtype subtype = Subtype::Rgb24;
    std::int32_t compression = 0;  // 0 RGB, 3 bit fields
    std::int32_t bitCount = 24;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t imageSize = 0;         // rows rounded up to 32-bit words
    std::int64_t avgTimePerFrame = 0;    // 100 ns units
    std::uint32_t masks[3] = {0, 0, 0};  // bit fields only
    std::int32_t colorsUsed = 0;
};

enum class Offer { Ok, NoMoreItems, InvalidPosition };
enum class Fill { Deliver, EndOfStream };

struct QuellStats {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t fps = 0;
    std::int32_t pixelSize = 0;
    std::int32_t framesDelivered = 0;
};

// Copies pushed frames into samples; draws the test pattern.
struct QuellConverter {
    std::int32_t width = 320;
    std::int32_t height = 240;
    std::int32_t pixelSize = 24;
    bool pad = false;
    std::int32_t counter = 0;  // test pattern frames drawn

    // Pushed pixels of 3 bytes into 3 (4 when padded, or pixel size 4);
    // never past the end of either buffer.
    void Copy(std::span<const std::uint8_t> frame, std::span<std::uint8_t> sample) const;
    // The moving test pattern at pixel size 2, 3 (waves) or 4 (plasma); other
    // sizes leave the sample alone.
    void DrawPattern(std::span<std::uint8_t> sample);
};

class QuellSource {
public:
    static constexpr std::int32_t kDefaultWidth = 320;
    static constexpr std::int32_t kDefaultHeight = 240;
    static constexpr std::int32_t kDefaultRepeatMs = 20;

    // The client's side (any thread but the streaming one).
    void SetFrameFormat(std::int32_t pixelSize, std::int32_t height, std::int32_t width, std::int32_t fps,
                        std::int32_t noCompressor);
    // The frame stays the client's; it must not change until the next
    // request. Frames shorter than the format are copied as far as they go.
    void PushBuffer(std::span<const std::uint8_t> frame);
    void StopStream();
    // Borrowed; nullptr: none. Must outlive the stream.
    void SetGraph(EventSink* sink);
    QuellStats GetStats() const;

    // The pin's side.
    Offer OfferedType(int position, MediaType& out) const;
    bool CheckMediaType(const MediaType& type) const;
    bool SetMediaType(const MediaType& type);
    void StreamStart();
    // Fills one sample; start and end in 100 ns units.
    Fill FillSample(std::span<std::uint8_t> sample, std::int64_t& start, std::int64_t& end);
    void QualityNotify(std::int32_t proportion, std::int64_t lateness);
    std::int32_t RepeatMs() const;

private:
    mutable std::mutex formatLock_;  // media types, format, converter
    std::mutex streamLock_;          // the fill operation and stream start
    std::mutex slotLock_;            // the hand-off slot
    std::condition_variable slotChanged_;

    QuellConverter converter_;
    bool configured_ = false;
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
    std::int32_t framePixelSize_ = 0;
    std::int32_t fps_ = 0;
    std::int32_t connectedWidth_ = 0;
    std::int32_t connectedHeight_ = 0;
    std::int32_t connectedPixelSize_ = 0;

    // The slot.
    bool ready_ = false;
    bool stop_ = false;
    std::span<const std::uint8_t> frame_;
    EventSink* sink_ = nullptr;

    // Read by the client (statistics) and by quality messages while a fill
    // waits, so single words of their own.
    std::atomic<std::int64_t> runningTime_{0};
    std::atomic<std::int32_t> repeatMs_{kDefaultRepeatMs};
    std::atomic<std::int32_t> framesDelivered_{0};
    bool firstSample_ = true;
};

}  // namespace kv::quell
