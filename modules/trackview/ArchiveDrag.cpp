// Drags out of the sample archive view: the pressed clip's picture, read
// from the view's last frame, goes to a file the host shows while it drags,
// and the edit controller hears that the drag began.
#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ArrangerRecords.h"
#include "common/AtomicFile.h"
#include "common/DocCommandInterpreter.h"
#include "kv/settings/UserFolders.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/framework/Projection.h"
#include "platform/window/WindowLayer.h"

namespace kv::trackview {
namespace {

// Writes the bytes to a fresh temporary beside the file and renames it over
// the file, so that a reader never sees half a picture; false on any failure.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    // The picture is made again for each drag.
    kv::AtomicFile file(path, kv::SavePolicy::Cache);
    return file.Open(0600) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace

std::string CArrangerWindow::DragPicturePath() const {
    const std::string& name = module_.Settings().clipRawName;
    if (name.empty()) return std::string();
    if (name.front() == '/') return name;
    return (settings::UserCacheFolder() / name).string();
}

void CArrangerWindow::RemoveDragPicture() {
    if (writtenPicture_.empty()) return;
    std::remove(writtenPicture_.c_str());
    writtenPicture_.clear();
}

void CArrangerWindow::ArchivePress(float x, float y, const CPointF& world) {
    CSelectionGroup& group = *area_.group;
    if (group.Members().size() > 1) {
        // Only the clip under the pointer stays selected.
        CScreenObj* at = module_.Stack().FindDeepestAt(world.x, world.y);
        group.DeselectMembers();
        group.ClearMembers();
        if (at != nullptr && at->IsSelectable()) {
            at->Select();
            group.AddMember(at);
        }
        ReportSelection();
    }
    // Clips leave the archive view only by the host's drag.
    area_.dragPending = false;
    area_.SetDragging(false);
    if (group.Members().size() == 1) StartArchiveDrag(x, y, world);
}

void CArrangerWindow::StartArchiveDrag(float x, float y, const CPointF& world) {
    auto* clip = dynamic_cast<CGeneratorClip*>(module_.Stack().FindDeepestAt(world.x, world.y));
    if (clip == nullptr || frames_ == 0) return;
    // A clip partly out of view gives no picture of itself.
    const CRectF r = clip->rect, visible = camera_.Visible();
    if (r.x0 < visible.x0 || r.y0 < visible.y0 || r.x1 > visible.x1 || r.y1 > visible.y1) return;
    const float scale = camera_.Scale();
    const int32_t left = RoundToPixel((r.x0 - visible.x0) / scale), top = RoundToPixel((r.y0 - visible.y0) / scale);
    const int32_t right = RoundToPixel((r.x1 - visible.x0) / scale), bottom = RoundToPixel((r.y1 - visible.y0) / scale);
    const int32_t width = std::min(right, width_) - left, height = std::min(bottom, height_) - top;
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> pixels;
    if (!ReadFramePixels(left, top, width, height, pixels)) return;
    const std::string path = DragPicturePath();
    if (path.empty() || !WriteWhole(path, pixels)) return;
    if (writtenPicture_ != path) RemoveDragPicture();
    writtenPicture_ = path;
    CDocCommandInterpreter* c = Controller();
    if (c == nullptr) return;
    KvArchiveDragEvent event;
    event.text = path.c_str();
    event.width = width;
    event.height = height;
    event.x = int32_t(std::floor(x)) - left;
    event.y = int32_t(std::floor(y)) - top;
    event.clip = clip->GetDocHandle();
    event.archiveTrack = clip->GetParentDocHandle();
    c->ArchiveDragStarted(event);
}

bool CArrangerWindow::ReadFramePixels(int32_t left, int32_t top, int32_t width, int32_t height,
                                      std::vector<uint8_t>& out) {
    if (window_ == nullptr || !window_->Valid() || left < 0 || top < 0 || width <= 0 || height <= 0) return false;
    if (!target_.MakeCurrent(*window_)) return false;
    // The frame must still be the window's size: another size is no picture
    // of what the window shows.
    const bool sameSize = target_.Width() == width_ && target_.Height() == height_;
    if (sameSize && left + width <= width_ && top + height <= height_) {
        out.assign(size_t(width) * size_t(height) * 3, 0);
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(left, height_ - top - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    target_.Release();
    return sameSize && !out.empty();
}

}  // namespace kv::trackview
