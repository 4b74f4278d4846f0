// libFuzzer target over the files the arranger view's drawing framework reads
// from outside: glyph files, bitmap pictures and the settings text read word
// by word. The first byte picks the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/trackview/framework/FileStream.h"
#include "modules/trackview/framework/PixelImage.h"
#include "modules/trackview/framework/TextQuads.h"
#include "modules/trackview/framework/TextureFont.h"
#include "testing/MemoryFile.h"

namespace {

float Half(float, float) { return 0.5f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kv::trackview;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    switch (pick % 3) {
        case 0: {
            // No GL here: the atlas is built in memory for a small maximum.
            CTextureFont font;
            if (pick & 8) font.brightnessFunc = [](float x, float y) { return x * y * 2; };
            if (!font.LoadBytes({data + 1, size - 1}, (pick & 4) ? 4 : 1, 256, false)) break;
            CGlyphQuadTable table;
            if (!table.Build(font, {1, 0, 0}, {0, 1, 0})) break;
            const std::string text(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 64));
            CTextLine line;
            Layout(line, text.c_str(), table);
            LayoutClipped(line, text.c_str(), table, 1, 5);
            break;
        }
        case 1: {
            static kv::test::MemoryFile file("trackview-fuzz");
            const char* path = file.Put(data + 1, size - 1);
            CFileStream stream;
            if (!path || !stream.Open(path, FileMode::Read, true)) break;
            CPixelImage image;
            if (image.LoadBmp(stream, (pick & 4) ? Half : nullptr)) {
                CPixelImage keyed, lum;
                keyed.ToRgbaColorKey(image, 0, 0, 1);
                lum.ToRgbaLuminance(image, 0.3f, 0.59f, 0.11f);
            }
            stream.Close();
            break;
        }
        case 2: {
            static kv::test::MemoryFile file("trackview-fuzz");
            const char* path = file.Put(data + 1, size - 1);
            CFileStream stream;
            if (!path || !stream.Open(path, FileMode::Read, true)) break;
            bool atEnd = false;
            // Every call consumes a byte or ends the data; the bound only
            // guards against a reader that stops making progress.
            for (size_t i = 0; i <= size + 2 && !atEnd; ++i) stream.ReadWord(atEnd);
            if (!atEnd) __builtin_trap();
            stream.Seek(0);
            for (size_t i = 0; i <= size + 2 && !stream.IsAtEnd(); ++i) stream.ReadLine();
            if (!stream.IsAtEnd()) __builtin_trap();
            stream.Close();
            break;
        }
    }
    return 0;
}
