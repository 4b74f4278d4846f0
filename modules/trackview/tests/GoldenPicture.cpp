#include "modules/trackview/tests/GoldenPicture.h"

#include <IL/il.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kv::trackview {

::testing::AssertionResult MatchesGolden(const gfx2d::Surface& frame, window::Rect area, const std::string& path) {
    const int w = area.Width(), h = area.Height();
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = frame.View().At(area.left + x, area.top + y);     // B, G, R, A
            uint8_t* q = &rgb[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3];  // bottom row first
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (std::getenv("KV_UPDATE_GOLDEN")) {
        ilTexImage(ILuint(w), ILuint(h), 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
        ilEnable(IL_FILE_OVERWRITE);
        ilSaveImage(path.c_str());
    }
    const bool loaded = ilLoadImage(path.c_str()) && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE);
    std::vector<uint8_t> golden(rgb.size());
    const bool sized = loaded && ilGetInteger(IL_IMAGE_WIDTH) == w && ilGetInteger(IL_IMAGE_HEIGHT) == h;
    if (sized) ilCopyPixels(0, 0, 0, ILuint(w), ILuint(h), 1, IL_RGB, IL_UNSIGNED_BYTE, golden.data());
    ilDeleteImages(1, &image);
    if (!sized) return ::testing::AssertionFailure() << "no golden of " << w << "x" << h << " at " << path;
    size_t off = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(rgb[i + c]) - int(golden[i + c])) > 8) {
                ++off;
                break;
            }
    if (off * 200 > size_t(w) * size_t(h)) return ::testing::AssertionFailure() << off << " pixels differ";
    return ::testing::AssertionSuccess();
}

}  // namespace kv::trackview
