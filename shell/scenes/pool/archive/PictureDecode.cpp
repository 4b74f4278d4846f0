/*
 * Turns a picture's bytes into a premultiplied surface by way of a temporary file. The bytes are
 * written out in full, the decoder hands its rows to a callback that copies them into a new
 * surface, and the file is unlinked before the result goes back. A step that fails leaves the
 * result empty.
 */
#include "shell/scenes/pool/archive/PictureDecode.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "gfx/picturekit/ImageLibrary.h"

namespace kv::shell {

gfx2d::Surface DecodePicture(std::string_view bytes, int32_t maxSide) {
    gfx2d::Surface picture;
    if (bytes.empty()) return picture;
    // The image library reads files: the bytes go to a private file first.
    std::string path = (std::filesystem::temp_directory_path() / "kv-archive-XXXXXX").string();
    // mkstemp replaces the X letters inside path itself, so the same string later serves the
    // decoder and unlink.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return picture;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // A write that stopped early leaves done below the size, and a cut-off file is not decoded.
    if (done == bytes.size()) {
        gfx::DecodeImageFileWithAlpha(path.c_str(), maxSide, [&picture](int32_t w, int32_t h, const uint8_t* rows) {
            if (!gfx2d::SizeAllowed(w, h)) return false;
            gfx2d::Surface s(w, h, gfx2d::PixelFormat::Bgra32);
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* src = rows + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
                uint8_t* dst = s.View().GetRow(y);
                for (int32_t x = 0; x < w * 4; x += 4) {
                    // Premultiplied, as the drawing wants it.
                    const uint32_t a = src[x + 3];
                    // The division rounds down: a channel of 200 at alpha 128 gives 25600 / 255 =
                    // 100.
                    dst[x] = static_cast<uint8_t>(src[x] * a / 255);
                    dst[x + 1] = static_cast<uint8_t>(src[x + 1] * a / 255);
                    dst[x + 2] = static_cast<uint8_t>(src[x + 2] * a / 255);
                    dst[x + 3] = static_cast<uint8_t>(a);
                }
            }
            picture = std::move(s);
            return true;
        });
    }
    ::unlink(path.c_str());
    return picture;
}

}  // namespace kv::shell
