/*
 * Draws a wave with its play line and flow on an off-screen surface, and turns pointer movement
 * into readings in milliseconds of the wave. The waveform is kept on a second surface, from which
 * DrawWave and DrawLine refresh the visible one; DrawFlow then inverts pixels on top, so it has to
 * come after them. CursorReading scales by the length of the loaded wave and, between StartRecord
 * and StopRecord, also collects the points that StopRecord writes out.
 */
#include "scratchlibs/surface/ScratchKit.h"

#include <algorithm>
#include <cmath>

#include "common/WavFile.h"
#include "platform/gfx2d/Blit.h"

namespace kv::scratch {

namespace {

constexpr std::uint64_t kMaxWaveBytes = std::uint64_t{1} << 31;

int Clamp8(int v) { return std::clamp(v, 0, 255); }

}  // namespace

bool LoadMonoWave(const std::string& path, std::vector<std::int16_t>& out) {
    out.clear();
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = kMaxWaveBytes;
    if (wav.Open(path, limits) != kv::WavStatus::Ok) return false;
    const int channels = wav.Format().channels;
    const kv::Pcm16Ptr samples = wav.Samples();
    out.resize(static_cast<std::size_t>(wav.Frames()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (channels == 2) {
            // The average always fits 16 bits; halves are cut toward zero, so 3 and 4 give 3.
            out[i] = static_cast<std::int16_t>((samples[2 * i] + samples[2 * i + 1]) / 2);
        } else {
            out[i] = samples[i];
        }
    }
    return true;
}

ScratchKit::ScratchKit(KitEnvironment env) : env_(std::move(env)) {
    if (!env_.pointer) env_.pointer = [] { return kv::gfx2d::Point{0, 0}; };
    if (!env_.nowMs) env_.nowMs = [] { return std::uint32_t{0}; };
}

void ScratchKit::SetColor(int red, int green, int blue) {
    // Opaque alpha on top, then red, green and blue: (300, 0, 0) clamps to 0xFFFF0000.
    color_ = 0xFF000000u | static_cast<std::uint32_t>(Clamp8(red)) << 16 |
             static_cast<std::uint32_t>(Clamp8(green)) << 8 | static_cast<std::uint32_t>(Clamp8(blue));
}

std::intptr_t ScratchKit::CreateBitmap(int width, int height) {
    // The old surfaces go even when the new size is refused. A handle returned earlier points into
    // the old surface and must not be used after this.
    DeleteBitmap();
    if (!kv::gfx2d::SizeAllowed(width, height)) return 0;
    surface_ = std::make_unique<kv::gfx2d::Surface>(width, height, kv::gfx2d::PixelFormat::Bgra32);
    waveform_ = std::make_unique<kv::gfx2d::Surface>(width, height, kv::gfx2d::PixelFormat::Bgra32);
    kv::gfx2d::Fill(*surface_, surface_->View().GetBounds(), kBackground);
    kv::gfx2d::Fill(*waveform_, waveform_->View().GetBounds(), kBackground);
    return reinterpret_cast<std::intptr_t>(&surface_->View());
}

void ScratchKit::DeleteBitmap() {
    surface_.reset();
    waveform_.reset();
}

bool ScratchKit::LoadWave(const std::string& path) {
    if (!LoadMonoWave(path, wave_)) {
        wave_.clear();
        waveLengthMs_ = 0;
        return false;
    }
    waveLengthMs_ = static_cast<std::int64_t>(wave_.size()) * 1000 / 44100;
    return true;
}

void ScratchKit::DeleteWave() {
    // Only the samples go: waveLengthMs_ and the drawn waveform stay, so cursor readings and
    // DrawLine carry on as before.
    wave_.clear();
    wave_.shrink_to_fit();
}

void ScratchKit::DrawWave() {
    if (waveform_ == nullptr) return;
    const kv::gfx2d::SurfaceView& v = waveform_->View();
    kv::gfx2d::Fill(v, v.GetBounds(), kBackground);
    if (!wave_.empty()) {
        const auto n = static_cast<std::int64_t>(wave_.size());
        const int h = v.height;
        // Full scale up on the top row, down on the bottom one, rounded.
        auto rowOf = [h](int sample) {
            // With 9 rows, sample 16384 gives (16383 * 8 + 32767) / 65534 = 2, and sample 0 gives
            // the middle row 4.
            const std::int64_t row = ((32767 - std::int64_t{sample}) * (h - 1) + 32767) / 65534;
            return static_cast<int>(std::clamp<std::int64_t>(row, 0, h - 1));
        };
        for (int x = 0; x < v.width; ++x) {
            const std::int64_t from = n * x / v.width;
            // At least one sample per column, so a wave shorter than the surface is wide repeats
            // samples and leaves no gaps.
            const std::int64_t to = std::max(from + 1, n * (x + 1) / v.width);
            // Every column's bar reaches the zero line.
            int low = 0;
            int high = 0;
            for (std::int64_t i = from; i < to && i < n; ++i) {
                low = std::min<int>(low, wave_[static_cast<std::size_t>(i)]);
                high = std::max<int>(high, wave_[static_cast<std::size_t>(i)]);
            }
            for (int y = rowOf(high); y <= rowOf(low); ++y) v.SetPixel(x, y, color_);
        }
    }
    kv::gfx2d::Blit(*surface_, {0, 0}, v, v.GetBounds());
}

void ScratchKit::InvertPixel(int x, int y) {
    const kv::gfx2d::SurfaceView& v = surface_->View();
    // The mask spares the alpha byte. Inverting the same pixel twice restores it.
    v.SetPixel(x, y, v.GetPixel(x, y) ^ 0x00FFFFFFu);
}

void ScratchKit::DrawLine(int x) {
    if (surface_ == nullptr) return;
    const kv::gfx2d::SurfaceView& v = surface_->View();
    // Copying the clean waveform back removes the previous line, and any flow drawn over it. An x
    // outside the surface therefore just erases the line.
    kv::gfx2d::Blit(v, {0, 0}, *waveform_, v.GetBounds());
    if (x < 0 || x >= v.width) return;
    for (int y = 0; y < v.height; ++y) InvertPixel(x, y);
}

bool ScratchKit::StartFlow(const std::string& path) { return ReadFlowFile(path, flow_); }

void ScratchKit::StopFlow() {
    flow_.clear();
    flow_.shrink_to_fit();
}

void ScratchKit::DrawFlow(int x, int flowFactor, std::int64_t waveBytes) {
    if (surface_ == nullptr || flow_.empty()) return;
    // A file of 2044 bytes holds (2044 - 44) / 2 = 1000 mono 16-bit samples.
    const std::int64_t samples = (waveBytes - 44) / 2;
    if (samples <= 0) return;
    const kv::gfx2d::SurfaceView& v = surface_->View();
    std::int32_t lastMs = 0;
    // The file's points need not be in time order, so the latest time is searched for and not
    // taken from the last point.
    for (const FlowPoint& p : flow_) lastMs = std::max(lastMs, p.ms);
    int previousX = -1;
    int previousY = -1;
    for (const FlowPoint& p : flow_) {
        if (p.ms < 0) continue;
        const double across = static_cast<double>(p.sample) * flowFactor / 1000.0 / static_cast<double>(samples);
        // Sample 500 of 1000 at factor 1000 lies half a width across: from x = 4 on 20 columns
        // that is column 14. Positions past either edge wrap round.
        double at = std::fmod(x + across * v.width, static_cast<double>(v.width));
        if (at < 0) at += v.width;
        const int px = std::clamp(static_cast<int>(at), 0, v.width - 1);
        const int py = lastMs > 0 ? static_cast<int>(static_cast<std::int64_t>(p.ms) * (v.height - 1) / lastMs) : 0;
        // Neighbouring points often share a pixel; inverting it a second time would wipe it out.
        if (px != previousX || py != previousY) InvertPixel(px, py);
        previousX = px;
        previousY = py;
    }
}

void ScratchKit::StartCursor(int left, int top, int right, int bottom) {
    (void)top;
    (void)bottom;
    left_ = left;
    right_ = right;
    // Readings count from where the pointer is now, not from the rectangle's left edge; left and
    // right only supply the width.
    originX_ = env_.pointer().x;
    cursorOn_ = true;
}

std::int32_t ScratchKit::CursorReading() {
    if (!cursorOn_) return 0;
    const std::int64_t width = static_cast<std::int64_t>(right_) - left_;
    if (width <= 0) return 0;
    const std::int64_t dx = static_cast<std::int64_t>(env_.pointer().x) - originX_;
    // With a wave of 1000 ms and a width of 200 pixels, a move of 100 pixels reads 500. Moves
    // beyond the rectangle keep counting past the wave's length.
    const auto reading = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(
            std::llround(static_cast<double>(dx) * static_cast<double>(waveLengthMs_) / static_cast<double>(width))),
        INT32_MIN, INT32_MAX));
    if (Recording() && recorded_.size() < kMaxFlowPoints) {
        const std::uint32_t now = env_.nowMs();
        // Time and offset start at the first reading after StartRecord, so the first point is {0,
        // 0} however long the caller waited.
        if (!recordStarted_) {
            recordStarted_ = true;
            recordStartMs_ = now;
            recordStartReading_ = reading;
        }
        // 44.1 samples per millisecond in whole numbers: 10 ms give 441, 5 ms give 220.
        const std::int64_t moved = (static_cast<std::int64_t>(reading) - recordStartReading_) * 441 / 10;
        recorded_.push_back({static_cast<std::int32_t>(now - recordStartMs_),
                             static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX))});
    }
    return reading;
}

void ScratchKit::StopCursor() { cursorOn_ = false; }

bool ScratchKit::StartRecord(const std::string& path) {
    // A non-empty recordPath_ is what marks a recording as running, so an empty path can't start
    // one.
    if (path.empty()) return false;
    recordPath_ = path;
    recordStarted_ = false;
    recorded_.clear();
    return true;
}

std::int32_t ScratchKit::StopRecord() {
    if (recordPath_.empty()) return 0;
    const std::string path = std::move(recordPath_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly. This ends the
    // recording even if the write below fails.
    recordPath_.clear();
    const bool written = WriteFlowFile(path, recorded_);
    const auto count = static_cast<std::int32_t>(recorded_.size());
    recorded_.clear();
    return written ? count : -1;
}

}  // namespace kv::scratch
