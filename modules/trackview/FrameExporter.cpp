/*
 * Saves GL frames as numbered raw files. Start picks the folder and advances the movie number;
 * ExportFrame then reads the pixels, writes one picture and hands the same bytes to the sink.
 * Start must come first: until then the frame limit is 0 and ExportFrame returns false.
 */
#include "modules/trackview/FrameExporter.h"

#include <GL/gl.h>

#include <cstdio>
#include <system_error>

#include "kv/settings/UserFolders.h"

namespace kv::trackview {

std::string CNumberedName::BuildCurrent() const {
    char number[16];
    // Three digits are a minimum: 7 gives 007, 1000 gives 1000.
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
    // Only the count matters here; ExportFrame builds the name again.
    movie_.BuildNext();
    picture_.SetCounter(0);
    active_ = folder_.empty() ? settings::UserDataFolder() / "Export" : folder_;
    // A folder that cannot be made shows at the first write, which fails.
    std::error_code error;
    std::filesystem::create_directories(active_, error);
}

int32_t CFrameExporter::RowBytes(int32_t width) {
    CViewportCapture capture;
    capture.pixelWidth = width;
    return capture.RowBytes();
}

bool CFrameExporter::ExportFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A negative x makes the other three arguments irrelevant.
    if (x < 0) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        x = viewport[0];
        y = viewport[1];
        width = viewport[2];
        height = viewport[3];
    }
    // A recording that has its frames reads nothing more.
    if (++frameCount_ > maxFrames_ || !capture_.SetCaptureRect(x, y, width, height)) return false;
    // The picture number advances before the write, so a failed write leaves a gap.
    const std::filesystem::path path = active_ / (movie_.BuildCurrent() + picture_.BuildNext());
    if (!capture_.WriteRaw(path.string())) return false;
    lastFile_ = path;
    if (sink_) sink_(width, height, capture_.Data(), size_t(capture_.byteSize), frameCount_);
    return true;
}

}  // namespace kv::trackview
