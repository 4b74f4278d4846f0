// libFuzzer target over the files the graphics libraries read from outside:
// mask bitmaps, region point files, WAV files and bitmap fonts. The first
// byte picks the reader, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/Picture.h"
#include "gfx/picturekit/PictureSurface.h"
#include "gfx/picturekit/TextPainter.h"
#include "gfx/regions/MaskBitmap.h"
#include "gfx/regions/OutlineTracer.h"
#include "gfx/regions/PointFile.h"
#include "gfx/waveform/WaveDensityPainter.h"
#include "gfx/waveform/WaveFile16.h"
#include "platform/gfx2d/Region.h"
#include "testing/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte, and size - 1 below would wrap round to a huge length.
    if (size == 0) return 0;
    // Static, so one file object is built on the first call and serves the later runs too.
    static kv::test::MemoryFile file("gfx-fuzz");
    const char* path = file.Put(data + 1, size - 1);
    if (path == nullptr) return 0;
    // The remainder gives every byte value a reader: 7, for example, picks case 3, the fonts.
    switch (data[0] % 4) {
        case 0:
            if (auto work = kv::gfx::ReadMaskBitmap(path)) kv::gfx::TraceOutline(kv::gfx::SetPixelsOf(*work));
            break;
        case 1:
            if (auto points = kv::gfx::ReadPointFile(path)) {
                kv::gfx::ResizeOutline(*points, 40, 30);
                kv::gfx2d::Region::FromPolygon(*points, kv::gfx2d::Rect{-8, -8, 48, 48}).ToMask(48, 48);
            }
            break;
        case 2:
            if (auto wave = kv::gfx::WaveFile16::Read(path)) {
                kv::gfx::PictureSurface target;
                target.Create(37, 41);
                kv::gfx::WaveDensityPainter(*wave, {}).Paint(target.View());
            }
            break;
        case 3: {
            kv::gfx::BitmapFont font;
            // The result is not checked: a failed load leaves the font empty and not loaded, and
            // DrawText is still called with it, so that state is exercised as well.
            font.Load(path);
            kv::gfx::Picture target;
            target.Create(kv::gfx::Point{64, 32}, 3, true);
            kv::gfx::TextPainter text;
            text.SetFont(&font);
            text.SetAlignment(1, 1);
            kv::gfx::DrawContext context{&target, {}, {}};
            context.ClipToTarget();
            // The text mixes ordinary letters with a line break, a space, which lies below the
            // first glyph code, and 0xFF, the highest code, whose glyph index is 255 - 33 = 222.
            text.DrawText("Ab\n c\xff", kv::gfx::Rect::OfSize(2, 1, 60, 30), context);
            break;
        }
    }
    return 0;
}
