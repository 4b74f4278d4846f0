#pragma once
// The caption of a drawing surface: a text with its font, size, style, colour
// and alignment, drawn over the surface's picture inside the element's
// rectangle. Fonts come from the window layer's font library (FreeType and
// fontconfig); sizes follow a canvas that holds font sizes in whole pixels at
// 15 twips per pixel. "&" marks the next character as a prefix (underlined);
// "&&" shows one "&", which is why the caption's own ampersands are doubled.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx2d/Surface.h"
#include "platform/window/FontLibrary.h"
#include "skin/elements/ElementServices.h"

namespace kv::skin {

class ZkElement;
class ZkInterface;
class ZkTransferBitmap;

// Text flags of the caption, with the values of the classic text drawer.
enum TextFlags : int32_t {
    kDtLeft = 0,
    kDtCenter = 1,
    kDtRight = 2,
    kDtVCenter = 4,
    kDtBottom = 8,
    kDtWordBreak = 16,
    kDtSingleLine = 32,
    kDtCalcRect = 1024,
};

// Measures and draws text in 8-bit Windows-1252; captions reach fonts only
// through it, so layout can be tested without fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual window::TextExtent Measure(const window::FontSpec& spec, std::string_view text) = 0;
    virtual void Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const window::FontSpec& spec,
                      std::string_view text, gfx2d::Color color) = 0;
};

class FontLibraryMeasurer : public TextMeasurer {
public:
    explicit FontLibraryMeasurer(window::FontLibrary& fonts) : fonts_(fonts) {}
    window::TextExtent Measure(const window::FontSpec& spec, std::string_view text) override;
    void Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const window::FontSpec& spec, std::string_view text,
              gfx2d::Color color) override;

private:
    window::FontLibrary& fonts_;
};

// The font a canvas holds between drawings (captions on one canvas start from
// what the previous one left).
struct CanvasFont {
    std::string name = "MS Sans Serif";
    int32_t pixels = 11;  // whole pixels, as the canvas keeps sizes
    bool bold = false, italic = false, underline = false;
    uint32_t foreColor = 0;  // 0x00BBGGRR
    // The size in points as the canvas reads it back.
    double Points() const;
    void SetPoints(double pt);
};
CanvasFont& CanvasFontOf(const Canvas& canvas);
// Forgets the fonts of canvases of a layer (tests, unloading).
void ForgetCanvasFonts();

// The classic text drawer over a measurer: with kDtCalcRect it draws nothing
// and moves r's right and bottom to the text's extent; otherwise it draws the
// text into r by the flags and returns the text's height.
int32_t DrawText(TextMeasurer& m, const gfx2d::SurfaceView* dst, const window::FontSpec& spec, std::string_view s,
                 gfx2d::Rect& r, int32_t flags, gfx2d::Color color);

class ZkText {
public:
    std::string TFont;
    int32_t TSize = 0;
    std::string TColor;
    std::string TText;
    int32_t DT_Flags = 0;
    int32_t style = 0;
    int32_t Alignement = 0;
    int32_t orientation = 0;

    void UnloadAll();
    void SetMultilineText(bool multiline);
    void CreateText(const ZkTransferBitmap& bitmap, ZkInterface* interfaceobject);
    void SetText(const std::string& text, const std::string& Textcolor);
    // Draws into the element's rectangle on the canvas.
    void Paint(const Canvas& canvas, const ZkElement& target);
    void PartialPaint(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height);
    void CalcDT_Flags();

    bool IsMultiline() const { return isMultiline_; }
    int32_t CaptionWeight() const { return weight_; }
    bool CaptionItalic() const { return italic_; }
    bool CaptionUnderline() const { return underline_; }
    // The measurer captions draw with; null: the interface's font library.
    void SetMeasurer(TextMeasurer* m) { measurer_ = m; }

    static int32_t AlignmentOf(const std::string& keyword);
    static int32_t StyleOf(const std::string& keyword, int32_t* weight = nullptr, bool* italic = nullptr,
                           bool* underline = nullptr);
    static int32_t OrientationOf(const std::string& keyword);
    static std::string NormalizeColor(const std::string& c);
    static std::string EscapeAmpersands(const std::string& s);
    // The font height in pixels a caption is drawn with for a canvas holding
    // that font; the text drawer's layout of one drawing, for tests.
    struct Layout {
        std::string shown;  // the text after shortening
        gfx2d::Rect rect;   // where it was drawn
    };
    const Layout& LastLayout() const { return last_; }

private:
    void Draw(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height, bool centreDown);
    TextMeasurer* Measurer();

    bool isMultiline_ = false;
    int32_t lineFlags_ = kDtSingleLine;
    int32_t weight_ = 400;
    bool italic_ = false, underline_ = false;
    ZkInterface* interface_ = nullptr;
    TextMeasurer* measurer_ = nullptr;
    std::unique_ptr<FontLibraryMeasurer> own_;
    Layout last_;
};

}  // namespace kv::skin
