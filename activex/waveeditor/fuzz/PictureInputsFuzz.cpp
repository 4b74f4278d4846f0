// libFuzzer target over the picture files the wave editor's toolkit reads:
// 24-bit BMP files (from disk and from memory), 32-bit TGA files with their
// alpha mask, BMP masks and everything else through the image library. The
// first byte picks the reader, the rest is the file. What loads is drawn,
// blended, tiled and resampled, so a size the reader let through wrongly
// shows as a read outside the pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/MaskedPicture.h"
#include "gfx/picturekit/Picture.h"
#include "testing/MemoryFile.h"

namespace {

using kv::gfx::BlendMode;
using kv::gfx::DrawContext;
using kv::gfx::Picture;
using kv::gfx::Point;
using kv::gfx::Rect;

void Exercise(const Picture& p) {
    Picture target;
    if (!target.Create(Point{48, 40}, 3, true)) return;
    DrawContext c{&target, Point{3, 2}, Rect{0, 0, 40, 33}};
    p.Draw(c, Point{-2, -1});
    p.Blend(c, Point{5, 4}, 200, BlendMode::Multiply);
    p.TileRect(c, Point{-3, -7}, Rect{1, 1, 38, 30});
    p.HitTest(Point{-1, 1000}, 128);
    // Resampling a large picture costs time, not coverage.
    if (int64_t(p.GetSize().x) * p.GetSize().y <= 256 * 256) {
        Picture small;
        Picture copy;
        if (copy.Assign(p)) copy.Resample(Point{5, 3}, &small);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static kv::test::MemoryFile file("picture-fuzz");
    const std::span<const uint8_t> body(data + 1, size - 1);
    const char* path = file.Put(body.data(), body.size());
    if (path == nullptr) return 0;
    switch (data[0] % 5) {
        case 0: {
            Picture p;
            if (p.Load(path, kv::gfx::kLoadBmp)) Exercise(p);
            break;
        }
        case 1: {
            Picture p;
            if (p.LoadBmpFromMemory(body)) Exercise(p);
            break;
        }
        case 2: {
            kv::gfx::MaskedPicture p;
            if (p.Load(path, kv::gfx::kLoadTga)) Exercise(p);
            break;
        }
        case 3: {
            // A mask over a picture of the file's own size when it is one,
            // else over a small one.
            kv::gfx::MaskedPicture p;
            kv::gfx::FileReader reader;
            if (reader.Open(path, kv::gfx::FileReader::kModeRead) != 1) break;
            if (!p.LoadBmp(reader) && !p.Create(Point{3, 2}, 3, false)) break;
            if (p.LoadMask(reader)) Exercise(p);
            break;
        }
        case 4: {
            Picture p;
            if (p.Load(path, kv::gfx::kLoadViaImageLibrary)) Exercise(p);
            break;
        }
    }
    return 0;
}
