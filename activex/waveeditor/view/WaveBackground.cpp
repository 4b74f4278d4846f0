/*
 * Keeps the colours and scaled pictures of the wave display and writes them straight into the
 * attached surface. PaintBackground covers the whole view first; FillSpan then colours the wave
 * rows of one column at a time, casting the span's shadow before filling it as current_ says. The
 * gradient and plain setters set current_ and saved_ alike, so saved_ is the fill to return to
 * after a solid one. OnResize supplies the target and the size, and a picture whose scaled size
 * differs from that size is not drawn.
 */
#include "activex/waveeditor/view/WaveBackground.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/picturekit/Picture.h"

namespace kv::waveview {
namespace {

constexpr int32_t kFixedOne = 2048;  // 11-bit fixed point of the scalers
constexpr int kFixedShift = 22;      // two 11-bit weights multiplied

// The lowest byte of the colour goes first in memory, and exactly three bytes are written, one
// pixel of the target.
void Put(uint8_t* p, uint32_t c) {
    p[0] = ByteOf(c, 0);
    p[1] = ByteOf(c, 1);
    p[2] = ByteOf(c, 2);
}

// The 16.16 steps of a two-colour gradient over count rows: row i's colour.
uint32_t GradientAt(uint32_t first, uint32_t second, int32_t i, int32_t count) {
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t a = ByteOf(first, k), b = ByteOf(second, k);
        // From 128 to 192 over 4 rows the step is 16.0 in 16.16, giving 128, 144, 160 and 176. The
        // second colour itself is not reached, so a following gradient can start with it without a
        // doubled row.
        const int32_t step = count > 0 ? (b - a) * 65536 / count : 0;
        out |= uint32_t(((a * 65536 + step * i) >> 16) & 0xFF) << (8 * k);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> ScaleBilinear(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                   int32_t outWidth, int32_t outHeight) {
    std::vector<uint8_t> out(size_t(std::max(outWidth, 0)) * size_t(std::max(outHeight, 0)) * 3);
    // Unusable input gives a black picture of the requested size, or an empty vector when an
    // output side is not positive.
    if (pixels == nullptr || width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return out;
    // Dividing by outWidth rather than outWidth - 1 keeps the last sample short of the right edge.
    // Scaling 3 columns to 4 gives a step of 1024, so output column 3 is at 3072: halfway between
    // source columns 1 and 2. A source one pixel wide gives step 0, and x1 is clamped to that
    // pixel.
    const int64_t stepX = int64_t(width - 1) * kFixedOne / outWidth;
    const int64_t stepY = int64_t(height - 1) * kFixedOne / outHeight;
    uint8_t* d = out.data();
    for (int32_t j = 0; j < outHeight; ++j) {
        const int64_t py = stepY * j;
        const int32_t y0 = int32_t(py >> 11), y1 = std::min(y0 + 1, height - 1);
        const int64_t fy = py & (kFixedOne - 1);
        const uint8_t* r0 = pixels + int64_t(y0) * pitch;
        const uint8_t* r1 = pixels + int64_t(y1) * pitch;
        for (int32_t i = 0; i < outWidth; ++i, d += 3) {
            const int64_t px = stepX * i;
            const int32_t x0 = int32_t(px >> 11), x1 = std::min(x0 + 1, width - 1);
            const int64_t fx = px & (kFixedOne - 1);
            for (int k = 0; k < 3; ++k) {
                // The four weights add up to 2048 * 2048, which is 1 << kFixedShift, so the
                // shifted result stays within 0..255.
                const int64_t v = (kFixedOne - fx) * (kFixedOne - fy) * r0[x0 * 3 + k] +
                                  fx * (kFixedOne - fy) * r0[x1 * 3 + k] + (kFixedOne - fx) * fy * r1[x0 * 3 + k] +
                                  fx * fy * r1[x1 * 3 + k];
                d[k] = uint8_t(v >> kFixedShift);
            }
        }
    }
    return out;
}

CWaveBackground::CWaveBackground() = default;

bool CWaveBackground::Load(Scaled& picture, const std::string& name) const {
    picture = Scaled{};
    picture.name = name;
    if (name.empty()) return false;
    gfx::Picture file;
    // Only 24-bit pictures are taken; the painters copy their bytes as they are.
    if (!file.Load(name.c_str(), gfx::kLoadBmp) || !file.HasDrawablePixels()) return false;
    const gfx::Point size = file.GetSize();
    picture.sourceWidth = size.x;
    picture.sourceHeight = size.y;
    // Rows are packed without padding here, whatever the row layout of the file, so the pitch
    // handed to the scaler is size.x * 3.
    picture.source.resize(size_t(size.x) * size_t(size.y) * 3);
    for (int32_t y = 0; y < size.y; ++y)
        std::memcpy(picture.source.data() + size_t(y) * size_t(size.x) * 3, file.Row(y), size_t(size.x) * 3);
    // Before the view has a size only the source is kept. The pixels stay empty, which the
    // painters take as no picture.
    if (width_ > 0 && height_ > 0) {
        picture.width = width_;
        picture.height = height_;
        picture.pixels = ScaleBilinear(picture.source.data(), size.x, size.y, size.x * 3, width_, height_);
    }
    return true;
}

void CWaveBackground::SetBackgroundColours(uint32_t top, uint32_t bottom) {
    backTop_ = top & 0xFFFFFF;
    backBottom_ = bottom & 0xFFFFFF;
    // Colours replace the picture: with no pixels left, PaintBackground takes the gradient.
    background_ = Scaled{};
}

bool CWaveBackground::SetBackgroundPicture(const std::string& name) {
    const bool loaded = Load(background_, name);
    if (!loaded) background_ = Scaled{};
    return loaded;
}

void CWaveBackground::PaintBackground(float scroll) const {
    if (!Attached()) return;
    // The row copies below assume a picture exactly as large as the view; with another size they
    // would read past its rows.
    if (background_.pixels.empty() || background_.width != width_ || background_.height != height_) {
        target_.GradientRect(gfx::Rect{0, 0, width_ - 1, height_ - 1}, backTop_, backBottom_);
        return;
    }
    // clamp would pass NaN through, and converting that to an integer is undefined, so it becomes
    // 0 first.
    const float s = std::isnan(scroll) ? 0.0f : std::clamp(scroll, 0.0f, 1.0f);
    // d is at most width_ - 1, so the first copy moves at least one column. With 400 columns and
    // scroll 0.25, d is 99: columns 0..300 land on 99..399 and columns 301..399 on 0..98.
    const int32_t d = int32_t(s * float(width_ - 1));
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* row = target_.At(0, y);
        const uint8_t* src = background_.At(0, y);
        // Shifted right by d; the right end wraps round to the left.
        std::memcpy(row + size_t(d) * 3, src, size_t(width_ - d) * 3);
        std::memcpy(row, src + size_t(width_ - d) * 3, size_t(d) * 3);
    }
}

void CWaveBackground::BuildGradientColumn() {
    // The column covers one channel band, the whole height in mono and half of it in stereo, and
    // FillSpan indexes it by the row inside the band. A band of 101 rows runs top to middle in
    // rows 0..49, middle to bottom in 50..99, and row 100 is the bottom colour.
    const int32_t e = height_ / (stereo_ ? 2 : 1);
    gradientColumn_.assign(size_t(std::max(e, 0)), 0);
    const int32_t half = e / 2;
    for (int32_t i = 0; i < half; ++i) gradientColumn_[size_t(i)] = GradientAt(gradTop_, gradMiddle_, i, half);
    for (int32_t i = 0; i < half && half + i < e; ++i)
        gradientColumn_[size_t(half + i)] = GradientAt(gradMiddle_, gradBottom_, i, half);
    // An odd band's last row takes the bottom colour.
    if (e % 2 == 1) gradientColumn_[size_t(e - 1)] = gradBottom_;
}

void CWaveBackground::SetGradientColours(uint32_t top, uint32_t middle, uint32_t bottom) {
    mode_ = FillMode::Gradient;
    gradTop_ = top & 0xFFFFFF;
    gradMiddle_ = middle & 0xFFFFFF;
    gradBottom_ = bottom & 0xFFFFFF;
    if (Attached()) BuildGradientColumn();
    // This also ends a solid fill, so a caller that wants solid has to ask for it again.
    current_ = saved_ = Fill::Gradient;
}

void CWaveBackground::SetPlainColours(uint32_t a, uint32_t b) {
    mode_ = FillMode::Plain;
    // The pair in use starts as the full pair; SetZoomColour narrows it later without losing
    // plainA_ and plainB_.
    plainA_ = pairA_ = a & 0xFFFFFF;
    plainB_ = pairB_ = b & 0xFFFFFF;
    current_ = saved_ = Fill::Plain;
}

bool CWaveBackground::SetForegroundPicture(const std::string& name, bool stretched) {
    mode_ = FillMode::Picture;
    stretched_ = stretched;
    if (!Load(foreground_, name)) {
        const std::string keep = name;
        foreground_ = Scaled{};
        foreground_.name = keep;
        return false;
    }
    current_ = saved_ = stretched ? Fill::StretchedPicture : Fill::Picture;
    return true;
}

void CWaveBackground::SetZoomColour(double framesPerColumn) {
    // At one frame per column or fewer both ends are plainA_, and from 50 frames on the second end
    // is plainB_. At 25.5 frames x is 0.5, so a byte going from 0 to 255 becomes 127.
    const double x = std::clamp((framesPerColumn - 1.0) / 49.0, 0.0, 1.0);
    pairA_ = plainA_;
    pairB_ = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = ByteOf(plainA_, k), b = ByteOf(plainB_, k);
        pairB_ |= uint32_t(int32_t(a + (b - a) * x) & 0xFF) << (8 * k);
    }
}

void CWaveBackground::SetChannelLayout(bool stereo) {
    stereo_ = stereo;
    // The layout changes the band height, and the gradient column is as long as the band.
    if (current_ == Fill::Gradient && Attached()) BuildGradientColumn();
}

void CWaveBackground::OnResize(const gfx::PixelSurface& target) {
    // Target and size come first, since the gradient column built below is measured from height_.
    target_ = target;
    width_ = target.IsAttached() ? target.GetWidth() : 0;
    height_ = target.IsAttached() ? target.GetHeight() : 0;
    if (current_ == Fill::Gradient) BuildGradientColumn();
    if (!background_.name.empty()) SetBackgroundPicture(background_.name);
    switch (mode_) {
        case FillMode::Picture:
            if (!SetForegroundPicture(foreground_.name, stretched_)) SetGradientColours(0x808080, 0xC0C0C0, 0x808080);
            break;
        case FillMode::Plain:
            SetPlainColours(plainA_, plainB_);
            break;
        case FillMode::Gradient:
            SetGradientColours(gradTop_, gradMiddle_, gradBottom_);
            break;
    }
}

void CWaveBackground::Shadow(int32_t x, int32_t first, int32_t last) const {
    if (shadowHeight_ <= 0.0f) return;
    // One offset, a share of the view height, moves the shadow both right and down: 0.075 of 200
    // rows gives 15 columns and 15 rows.
    const int32_t offset = int32_t(shadowHeight_ * float(height_));
    const int32_t sx = x + offset;
    if (sx < 0 || sx >= width_) return;
    const int32_t top = std::max(first + offset, 0), bottom = std::min(last + offset, height_ - 1);
    if (top <= bottom) target_.ScaleColumn(sx, top, bottom, shadowFactor_);
}

void CWaveBackground::FillSpan(int32_t x, int32_t first, int32_t last, int32_t bandFirst) const {
    if (!Attached() || x < 0 || x >= width_) return;
    first = std::max(first, 0);
    last = std::min(last, height_ - 1);
    if (first > last) return;
    // The shadow falls on a column further right, so columns should be filled from left to right.
    // Then later spans cover it; the other way round it would darken wave already drawn.
    Shadow(x, first, last);
    const int32_t count = last - first + 1;
    switch (current_) {
        case Fill::Solid:
            target_.FillColumn(x, first, count, lineColour_);
            return;
        case Fill::Plain:
            target_.GradientColumn(x, first, count, pairA_, pairB_);
            return;
        case Fill::Gradient:
            for (int32_t i = 0; i < count; ++i) {
                // The colour depends on the place in the band, not in the span, so equal heights
                // match across columns. Rows beyond the column, such as the odd last row of a
                // stereo view, take the bottom colour.
                const int32_t r = bandFirst + i;
                const uint32_t c =
                    r >= 0 && size_t(r) < gradientColumn_.size() ? gradientColumn_[size_t(r)] : gradBottom_;
                Put(target_.At(x, first + i), c);
            }
            return;
        case Fill::Picture:
        case Fill::StretchedPicture:
            break;
    }
    // Without a picture of the view's size the span keeps what was there before, apart from the
    // shadow.
    if (foreground_.pixels.empty() || foreground_.width != width_ || foreground_.height != height_) return;
    if (current_ == Fill::StretchedPicture && count > height_ / 16) {
        // The whole picture column, scaled linearly onto the span.
        const int64_t step = count > 0 ? int64_t(height_ - 1) * kFixedOne / count : 0;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t p = step * i;
            // In a view of 480 rows, spans of 31 rows or more come here. For 240 rows the step is
            // 4087, so the last one mixes picture rows 476 and 477 and stays inside the picture.
            const int32_t y0 = int32_t(p >> 11), y1 = std::min(y0 + 1, height_ - 1);
            const int64_t f = p & (kFixedOne - 1);
            const uint8_t* a = foreground_.At(x, y0);
            const uint8_t* b = foreground_.At(x, y1);
            uint8_t* d = target_.At(x, first + i);
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(((kFixedOne - f) * a[k] + f * b[k]) >> 11);
        }
        return;
    }
    // Short spans and the unstretched fill take the picture at the same coordinates, so
    // neighbouring columns show one continuous image.
    for (int32_t y = first; y <= last; ++y) std::memcpy(target_.At(x, y), foreground_.At(x, y), 3);
}

}  // namespace kv::waveview
