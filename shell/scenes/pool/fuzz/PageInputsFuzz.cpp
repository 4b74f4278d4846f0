// Fuzz target over the web archive's page view: an arbitrary page laid out,
// hit-tested and drawn, with arbitrary bytes as every picture it asks for.
// Input: two bytes (little-endian) give the page's length, the page follows,
// the rest is the pictures' bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window/FontLibrary.h"
#include "shell/scenes/pool/archive/PageView.h"
#include "shell/scenes/pool/archive/PictureDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kv::window::FontLibrary fonts;
    if (size < 2) return 0;
    const std::size_t pageBytes = std::min<std::size_t>(data[0] | (std::size_t{data[1]} << 8), size - 2);
    const std::string html(reinterpret_cast<const char*>(data + 2), pageBytes);
    const std::string_view pictures(reinterpret_cast<const char*>(data + 2 + pageBytes), size - 2 - pageBytes);

    kv::shell::PageView page(fonts);
    page.Layout(320, 240);
    page.Load(html, "http://archive.example/software/int/soundarchive.hbs");
    if (!pictures.empty()) {
        // One decode serves every picture the page asks for; the cap keeps
        // the target's pictures small.
        for (const std::string& address : page.ImageAddresses()) {
            kv::gfx2d::Surface picture = kv::shell::DecodePicture(pictures, 256);
            if (picture.Width() > 0) page.SetImage(address, std::move(picture));
        }
    }
    for (int y = 0; y < 240; y += 37) page.LinkAt(y % 320, y);
    kv::gfx2d::Surface canvas(320, 240, kv::gfx2d::PixelFormat::Bgra32);
    page.Draw(canvas.View(), 0);
    page.Draw(canvas.View(), page.Height() / 2);
    return 0;
}
