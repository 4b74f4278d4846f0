#include "modules/trackview/FrameExporter.h"

#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "kv/settings/UserFolders.h"

namespace kv::trackview {

std::string CNumberedName::BuildCurrent() const {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", counter_);
    return prefix_ + name_ + number + suffix_;
}

std::string CNumberedName::BuildNext() {
    ++counter_;
    return BuildCurrent();
}

void CFrameExporter::Start(int maxFrames) {
    maxFrames_ = maxFrames;
    frameCount_ = 0;
    movie_.BuildNext();
    picture_.SetCounter(0);
    active_ = folder_.empty() ? settings::userDataFolder() / "Export" : folder_;
    // A folder that cannot be made shows at the first write, which fails.
    std::error_code error;
    std::filesystem::create_directories(active_, error);
}

bool CFrameExporter::ExportFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (x < 0) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        x = viewport[0];
        y = viewport[1];
        width = viewport[2];
        height = viewport[3];
    }
    // A recording that has its frames reads nothing more.
    if (frameCount_ >= maxFrames_ || width <= 0 || height <= 0) return WriteFrame(0, 0, {});
    std::vector<uint8_t> rows(RowBytes(width) * size_t(height), 0);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return WriteFrame(width, height, rows);
}

bool CFrameExporter::WriteFrame(int32_t width, int32_t height, const std::vector<uint8_t>& rows) {
    ++frameCount_;
    if (frameCount_ > maxFrames_ || width <= 0 || height <= 0 || rows.size() != RowBytes(width) * size_t(height))
        return false;
    const std::filesystem::path path = active_ / (movie_.BuildCurrent() + picture_.BuildNext());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
    out.close();
    if (!out) return false;
    lastFile_ = path;
    if (sink_) sink_(width, height, rows, frameCount_);
    return true;
}

}  // namespace kv::trackview
