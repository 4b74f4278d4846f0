#include "gfx/waveform/PeakviewText.h"

#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/FixedPicture.h"
#include "kv/settings/UserFolders.h"

namespace kv::gfx {

// The font lies beside the program.
PeakviewText::PeakviewText() : fontPath_((settings::ProgramFolder() / kFontFileName).string()) {}

void PeakviewText::Draw(const char* text, void* data, int32_t width, int32_t height, int32_t pitch) {
    // A font file that cannot be opened keeps the previous font; one that
    // opens but ends early leaves no font.
    FileReader reader;
    if (reader.Open(fontPath_.c_str(), FileReader::kModeRead) == 1) font_.Load(reader);

    PictureOverMemory target;
    if (text == nullptr || !target.Set(data, width, height, pitch, true)) return;
    painter_.SetFont(&font_);
    painter_.SetStyle(TextPainter::kNormalStyle, PaintStyle::OfRgb(kTextColor));
    painter_.SetAlignment(0, TextPainter::kTop);
    DrawContext context{&target, {}, {}};
    context.ClipToTarget();
    painter_.DrawText(text, Rect::OfSize(kLeft, kTop, kBoxWidth, kBoxHeight), context);
}

PeakviewText& ProcessPeakviewText() {
    static PeakviewText text;
    return text;
}

}  // namespace kv::gfx
