// The drag icon of a clip dragged out of the archive view: the picture the
// view wrote of the clip, under the pointer where the clip was grabbed, from
// the press until the release.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kv/settings/UserFolders.h"
#include "shell/core/UniMatrix.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// A picture larger than this is no picture of one clip in the archive view.
constexpr int32_t kMaxIconSide = 4096;

// The raw picture: RGB bytes, rows bottom up with no padding, exactly
// width x height of them. Empty when the file is missing, short or long.
std::vector<uint32_t> ReadRawPicture(const std::string& path, int32_t width, int32_t height) {
    if (path.empty() || width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const size_t rowBytes = size_t(width) * 3, size = rowBytes * size_t(height);
    std::vector<unsigned char> bytes(size + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // One byte more than the picture means the file is another picture.
    if (size_t(in.gcount()) != size) return {};
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* row = bytes.data() + rowBytes * size_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x, row += 3)
            pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
    }
    return pixels;
}

}  // namespace

void UniMatrix::StartDragIcon() {
    if (dragPicturePath.empty()) dragPicturePath = (settings::UserCacheFolder() / "Clip.raw").string();
    shell_.bridge->SetRawClipName(dragPicturePath);
}

void UniMatrix::DragIconPass() {
    SkinEngine& e = *shell_.engine;
    if (shell_.bridge->IsArchiveDragging() != 1) {
        if (dragIcon_ == DragIcon::Shown) e.HideDragIcon();
        dragIcon_ = DragIcon::None;
        return;
    }
    // A drag whose picture cannot be read is carried out without one.
    if (dragIcon_ == DragIcon::NoPicture) return;
    int32_t x = 0, y = 0;
    e.CursorPos(x, y);
    if (dragIcon_ == DragIcon::Shown) {
        e.MoveDragIcon(x - dragGrabX_, y - dragGrabY_);
        return;
    }
    int32_t width = 0, height = 0;
    std::string name;
    if (shell_.bridge->GetDragInfo(dragGrabX_, dragGrabY_, width, height, name) != 0) width = height = 0;
    const std::vector<uint32_t> pixels = ReadRawPicture(dragPicturePath, width, height);
    if (pixels.empty()) {
        dragIcon_ = DragIcon::NoPicture;
        return;
    }
    e.ShowDragIcon(pixels, width, height, x - dragGrabX_, y - dragGrabY_);
    dragIcon_ = DragIcon::Shown;
}

}  // namespace kv::shell
