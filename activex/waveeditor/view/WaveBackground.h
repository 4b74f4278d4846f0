#pragma once
// The look of the wave display: the background (a vertical gradient, or a
// picture that can scroll sideways) and the fill of the wave itself. The
// renderers only decide which rows of a column are wave; the painter's
// current fill colours that span: one colour, a colour pair that shifts with
// the zoom, a three-colour gradient over the channel band, or a foreground
// picture the wave reveals, each with a drop shadow under it. Pictures are
// scaled to the view with bilinear filtering and scaled again from their
// file on every resize.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/picturekit/PixelSurface.h"

namespace kv::waveview {

// Byte k (0 the lowest) of a packed colour, which the painter and the
// overview blend channel by channel.
inline uint8_t ByteOf(uint32_t c, int k) { return uint8_t(c >> (8 * k)); }

class CWaveBackground {
public:
    enum class FillMode { Gradient = 0, Plain = 1, Picture = 2 };

    CWaveBackground();

    void SetBackgroundColours(uint32_t top, uint32_t bottom);
    // True when the picture loaded; an empty name just drops it.
    bool SetBackgroundPicture(const std::string& name);
    // scroll 0..1 shifts the picture right, its right end wrapping round.
    void PaintBackground(float scroll) const;
    void SetGradientColours(uint32_t top, uint32_t middle, uint32_t bottom);
    void SetPlainColours(uint32_t a, uint32_t b);
    // Picture mode even when loading fails (a resize then falls back to the
    // gradient); true when it loaded.
    bool SetForegroundPicture(const std::string& name, bool stretched);
    void SetLineColour(uint32_t colour) { lineColour_ = colour & 0xFFFFFF; }
    uint32_t GetLineColour() const { return lineColour_; }
    void UseSolidFill() { current_ = Fill::Solid; }
    void RestoreFill() { current_ = saved_; }
    void SetZoomColour(double framesPerColumn);
    void SetChannelLayout(bool stereo);
    void SetShadowHeight(float f) { shadowHeight_ = f; }
    void SetShadowFactor(float f) { shadowFactor_ = f; }
    float GetShadowHeight() const { return shadowHeight_; }
    float GetShadowFactor() const { return shadowFactor_; }
    void OnResize(const gfx::PixelSurface& target);
    void Detach() { target_ = gfx::PixelSurface{}; }

    // Colours column x from row first to row last (absolute); bandFirst is
    // first's row inside its channel band.
    void FillSpan(int32_t x, int32_t first, int32_t last, int32_t bandFirst) const;

    FillMode GetFillMode() const { return mode_; }
    bool HasBackgroundPicture() const { return !background_.pixels.empty(); }
    bool HasForegroundPicture() const { return !foreground_.pixels.empty(); }

private:
    enum class Fill { Solid, Plain, Gradient, Picture, StretchedPicture };
    // A picture scaled to the target: rows top-down, 3 bytes a pixel.
    struct Scaled {
        std::string name;
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        // The unscaled file, for the stretched fill's columns.
        int32_t sourceWidth = 0, sourceHeight = 0;
        std::vector<uint8_t> source;
        const uint8_t* At(int32_t x, int32_t y) const {
            return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        }
    };

    bool Load(Scaled& picture, const std::string& name) const;
    void BuildGradientColumn();
    void Shadow(int32_t x, int32_t first, int32_t last) const;
    bool Attached() const { return target_.IsAttached(); }

    gfx::PixelSurface target_;
    int32_t width_ = 0, height_ = 0;
    Scaled background_, foreground_;
    bool stretched_ = false;
    uint32_t backTop_ = 0x600000, backBottom_ = 0xC0C0C0;
    uint32_t gradTop_ = 0x808080, gradMiddle_ = 0xC0C0C0, gradBottom_ = 0x808080;
    std::vector<uint32_t> gradientColumn_;
    uint32_t plainA_ = 0, plainB_ = 0, pairA_ = 0, pairB_ = 0;
    uint32_t lineColour_ = 0xFFFFFF;
    FillMode mode_ = FillMode::Gradient;
    bool stereo_ = false;
    float shadowHeight_ = 0.05f;
    float shadowFactor_ = 0.85f;
    // Fill mode 0's own fill: the gradient.
    Fill current_ = Fill::Gradient;
    Fill saved_ = Fill::Gradient;
};

// Scales width x height pixels (3 bytes, rows top-down, pitch given) to
// exactly outWidth x outHeight with the display's 11-bit bilinear filter.
std::vector<uint8_t> ScaleBilinear(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                   int32_t outWidth, int32_t outHeight);

}  // namespace kv::waveview
