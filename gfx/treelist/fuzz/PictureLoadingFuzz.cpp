// libFuzzer target over the pictures the list and tree views read from the
// skin: background tiles, header pictures and icons. The first byte picks
// the file's kind (BMP, ICO, PNG: the image library reads by the name's
// ending), the rest is the file; a picture that loads is drawn as a view
// draws it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "gfx/treelist/ImageList.h"
#include "gfx/treelist/ViewPicture.h"
#include "platform/gfx2d/Surface.h"

namespace {
// One folder of the process's own for the input file.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/kv-treelist-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        return made != nullptr ? std::string(made) : std::string("/tmp");
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kEndings[] = {".bmp", ".ico", ".png"};
    const std::string path = Folder() + "/input" + kEndings[data[0] % 3];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    if (const auto picture = kv::treelist::LoadViewPicture(path)) {
        kv::gfx2d::Surface target(48, 40, kv::gfx2d::PixelFormat::Bgra32);
        kv::treelist::TileInto(target, kv::gfx2d::Rect{3, 5, 48, 40}, picture->View(), kv::gfx2d::Point{-7, 11});
        kv::treelist::DrawOver(target, kv::gfx2d::Point{-2, 30}, picture->View(), true);
        kv::treelist::ImageList icons(16, 16);
        const int32_t index = icons.Add(picture->View());
        icons.Draw(target, kv::gfx2d::Point{40, -3}, index);
    }
    ::unlink(path.c_str());
    return 0;
}
