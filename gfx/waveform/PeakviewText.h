#pragma once
// The waveform library's text label: draws a text in its bitmap font into a
// caller's 24-bit rows at a fixed place and colour. The font is read again
// on every draw; it lives in the program folder unless a caller points the
// label elsewhere.

#include <string>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/TextPainter.h"

namespace kv::gfx {

class PeakviewText {
public:
    static constexpr const char* kFontFileName = "Peakview.fnt";
    static constexpr uint32_t kTextColor = 0x1280FF;
    static constexpr int32_t kLeft = 20, kTop = 20, kBoxWidth = 200, kBoxHeight = 50;

    PeakviewText();
    void SetFontPath(std::string path) { fontPath_ = std::move(path); }
    const std::string& FontPath() const { return fontPath_; }
    const BitmapFont& Font() const { return font_; }

    void Draw(const char* text, void* data, int32_t width, int32_t height, int32_t pitch);

private:
    std::string fontPath_;
    BitmapFont font_;
    TextPainter painter_;
};

PeakviewText& ProcessPeakviewText();

}  // namespace kv::gfx
