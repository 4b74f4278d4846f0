/*
 * Turns frames pushed by a client into timed samples for a media stream. SetFrameFormat fixes the
 * size, SetMediaType then settles the pixel layout, and StreamStart resets the clock and the stop
 * flag. FillSample asks the sink for a frame and blocks until PushBuffer or StopStream wakes it;
 * without a configured format it draws a pattern instead. The format, the frame slot and the
 * stream's timing each have their own lock, and FillSample takes the stream's lock before the
 * other two.
 */
#include "export/quell/QuellSource.h"

#include <algorithm>
#include <cstring>

namespace kv::quell {

namespace {

constexpr std::int32_t kMinSide = 20;
// Larger frames are a mistake of the caller, not a wish.
constexpr std::int32_t kMaxSide = 8192;

// An unlisted depth gives 0, a pixel size for which Copy writes nothing.
std::int32_t PixelSizeOfBits(std::int32_t bits) {
    switch (bits) {
        case 8:
            return 1;
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void QuellConverter::Copy(std::span<const std::uint8_t> frame, std::span<std::uint8_t> sample) const {
    if (pixelSize != 3 && pixelSize != 4) return;
    const std::size_t step = (pixelSize == 4 || pad) ? 4 : 3;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The last pixel needs only its three bytes, not a full step: a 7-byte sample at step 4 holds
    // (7 - 3) / 4 + 1 = 2 pixels. Samples under 3 bytes are handled apart, since the unsigned
    // subtraction would wrap.
    const std::size_t n = std::min({pixels, frame.size() / 3, sample.size() < 3 ? 0 : (sample.size() - 3) / step + 1});
    const std::uint8_t* src = frame.data();
    std::uint8_t* dst = sample.data();
    for (std::size_t i = 0; i < n; ++i, src += 3, dst += step) std::memcpy(dst, src, 3);
}

// Does not take streamLock_, which FillSample holds while it waits for a frame, so the figures can
// be read during that wait.
QuellStats QuellSource::GetStats() const {
    std::lock_guard lock(formatLock_);
    return QuellStats{connectedHeight_, connectedWidth_, fps_, connectedPixelSize_, framesDelivered_.load()};
}

void QuellSource::SetFrameFormat(std::int32_t pixelSize, std::int32_t height, std::int32_t width, std::int32_t fps,
                                 std::int32_t noCompressor) {
    std::lock_guard lock(formatLock_);
    converter_ = QuellConverter{width, height, pixelSize, noCompressor != 0, 0};
    framePixelSize_ = pixelSize;
    frameHeight_ = height;
    frameWidth_ = width;
    fps_ = fps;
    configured_ = true;
}

// The slot holds one frame: a second push before the source has taken the first replaces it.
void QuellSource::PushBuffer(std::span<const std::uint8_t> frame) {
    {
        std::lock_guard lock(slotLock_);
        frame_ = frame;
        ready_ = true;
    }
    slotChanged_.notify_all();
}

// The flag is set under the slot's lock so that a waiting FillSample cannot miss it, and it stays
// set until StreamStart.
void QuellSource::StopStream() {
    {
        std::lock_guard lock(slotLock_);
        stop_ = true;
    }
    slotChanged_.notify_all();
}

// FillSample calls the sink after releasing this lock, so a sink must outlive a notification
// already under way, even once it has been replaced here.
void QuellSource::SetGraph(EventSink* sink) {
    std::lock_guard lock(slotLock_);
    sink_ = sink;
}

// Positions 0 to 4 index the table, from 32 bits down to 8; the two range checks keep the lookup
// inside it.
Offer QuellSource::OfferedType(int position, MediaType& out) const {
    if (position < 0) return Offer::InvalidPosition;
    if (position > 4) return Offer::NoMoreItems;
    std::lock_guard lock(formatLock_);
    struct Row {
        Subtype subtype;
        std::int32_t compression, bits;
        std::uint32_t masks[3];
    };
    static constexpr Row kRows[] = {
        {Subtype::Rgb32, 0, 32, {0, 0, 0}},
        {Subtype::Rgb24, 0, 24, {0, 0, 0}},
        {Subtype::Rgb565, 3, 16, {0xF800, 0x07E0, 0x001F}},
        {Subtype::Rgb555, 3, 16, {0x7C00, 0x03E0, 0x001F}},
        {Subtype::Rgb8, 0, 8, {0, 0, 0}},
    };
    const Row& row = kRows[position];
    out = MediaType{};
    out.subtype = row.subtype;
    out.compression = row.compression;
    out.bitCount = row.bits;
    std::copy(std::begin(row.masks), std::end(row.masks), out.masks);
    out.colorsUsed = row.bits == 8 ? 256 : 0;
    const bool sized = frameWidth_ != 0 || frameHeight_ != 0;
    out.width = sized ? frameWidth_ : kDefaultWidth;
    out.height = sized ? frameHeight_ : kDefaultHeight;
    // Rows are rounded up to whole 4-byte units: 65 pixels at 24 bits need 195 bytes and get (1560
    // + 31) / 32 * 4 = 196. Negative sides count as 0 here.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(std::max(out.width, 0)) * row.bits + 31) / 32 * 4;
    out.imageSize = static_cast<std::uint32_t>(rowBytes * static_cast<std::uint64_t>(std::max(out.height, 0)));
    // Whole milliseconds per frame, as the stream's clock counts them.
    out.avgTimePerFrame = fps_ != 0 ? static_cast<std::int64_t>(1000 / fps_) * 10000 : 0;
    return Offer::Ok;
}

bool QuellSource::CheckMediaType(const MediaType& type) const {
    std::lock_guard lock(formatLock_);
    return type.video && type.fixedSize && type.hasFormat && type.width >= kMinSide && type.height >= kMinSide &&
           type.width <= kMaxSide && type.height <= kMaxSide && type.width == converter_.width &&
           type.height == converter_.height;
}

bool QuellSource::SetMediaType(const MediaType& type) {
    // The check takes formatLock_ itself, so it has to finish before this method locks it.
    if (!CheckMediaType(type)) return false;
    std::lock_guard lock(formatLock_);
    connectedWidth_ = type.width;
    connectedHeight_ = type.height;
    connectedPixelSize_ = PixelSizeOfBits(type.bitCount);
    converter_ = QuellConverter{type.width, type.height, connectedPixelSize_, type.bitCount == 32, 0};
    return true;
}

// Waits for a FillSample in progress, which keeps streamLock_ until it returns; a blocked one must
// be released with a frame or a stop first.
void QuellSource::StreamStart() {
    std::lock_guard lock(streamLock_);
    runningTime_ = 0;
    firstSample_ = true;
    repeatMs_ = kDefaultRepeatMs;
    std::lock_guard slot(slotLock_);
    stop_ = false;
}

Fill QuellSource::FillSample(std::span<std::uint8_t> sample, std::int64_t& start, std::int64_t& end) {
    if (firstSample_) {
        std::fill(sample.begin(), sample.end(), std::uint8_t{0});
        framesDelivered_ = 0;
    }
    std::lock_guard lock(streamLock_);
    QuellConverter converter;
    bool configured = false;
    {
        std::lock_guard format(formatLock_);
        configured = configured_;
        converter = converter_;
    }
    if (configured) {
        std::unique_lock slot(slotLock_);
        // Cleared before the request goes out, so a frame pushed earlier is not taken for the
        // answer. An answer given from inside Notify sets it again, and the wait below then
        // returns at once.
        ready_ = false;
        EventSink* sink = sink_;
        if (sink != nullptr) {
            // Posted outside the slot's lock: the client may answer at once.
            slot.unlock();
            sink->Notify(kFrameRequest, 15, 15);
            slot.lock();
        }
        // A frame that came with the stop is still delivered.
        slotChanged_.wait(slot, [this] { return ready_ || stop_; });
        if (!ready_) return Fill::EndOfStream;
        converter.Copy(frame_, sample);
        ready_ = false;
    } else {
        std::lock_guard format(formatLock_);
        converter_.DrawPattern(sample);
    }
    ++framesDelivered_;
    start = runningTime_;
    // Converts milliseconds to units of 100 ns: a repeat of 40 moves the clock on by 400000.
    runningTime_ += static_cast<std::int64_t>(repeatMs_) * 10000;
    end = runningTime_;
    firstSample_ = false;
    return Fill::Deliver;
}

// proportion counts in thousandths: with a repeat of 40 ms, 500 gives 80 and 2000 gives 20, held
// between 10 and 1000. Zero or less skips the division and takes the slowest rate. Positive
// lateness moves the next start time forward; negative lateness is ignored.
void QuellSource::QualityNotify(std::int32_t proportion, std::int64_t lateness) {
    if (proportion <= 0) {
        repeatMs_ = 1000;
    } else {
        const std::int64_t next = static_cast<std::int64_t>(repeatMs_) * 1000 / proportion;
        repeatMs_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 10, 1000));
    }
    if (lateness > 0) runningTime_ += lateness;
}

std::int32_t QuellSource::RepeatMs() const { return repeatMs_; }

}  // namespace kv::quell
