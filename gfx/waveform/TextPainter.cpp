#include "gfx/waveform/TextPainter.h"

#include "gfx/picturekit/FileReader.h"
#include "kv/settings/UserFolders.h"

namespace kv::gfx {

// The font lies beside the program.
TextPainter::TextPainter() : fontPath_((settings::ProgramFolder() / kFontFileName).string()) {}

void TextPainter::Draw(const char* text, void* data, int32_t width, int32_t height, int32_t pitch) {
    // A font file that cannot be opened keeps the previous font; one that
    // opens but ends early leaves no font.
    FileReader reader;
    if (reader.Open(fontPath_.c_str(), FileReader::kModeRead) == 1) font_.Load(reader);

    CallerPictureSurface target;
    if (!target.Set(data, width, height, pitch)) return;
    renderer_.SetFont(&font_);
    renderer_.SetColor(0, kTextColor);
    renderer_.SetAlignment(0, 0);
    renderer_.SetLetterSpacing(0);
    renderer_.SetPosition(kLeft, kTop);
    renderer_.SetBoxSize(kBoxWidth, kBoxHeight);
    renderer_.Draw(target, text);
}

TextPainter& ProcessTextPainter() {
    static TextPainter painter;
    return painter;
}

}  // namespace kv::gfx
