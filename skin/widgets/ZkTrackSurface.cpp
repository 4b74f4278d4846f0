/*
 * Answers a press inside the rectangle with the element's push and, if a special built one, a
 * context menu at the cursor. The menu belongs to the element and is unloaded before it is
 * replaced or freed.
 */
#include "skin/widgets/ZkTrackSurface.h"

#include "common/CaseFolding.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/ZkContextMenu.h"

namespace kv::skin {

ZkTrackSurface::ZkTrackSurface(MusicWidgetKind kind) : MusicWidget(FormsOf(kind)) {}
// Defined here because the header only declares ZkContextMenu, and unique_ptr needs the full type
// to delete it.
ZkTrackSurface::~ZkTrackSurface() = default;

void ZkTrackSurface::TakeSpecial(ZkElementContext& c, const std::string& name, const std::string& value) {
    if (!cp1252::EqualNoCase(name, "CONTEXTMENU")) return;
    if (menu_) menu_->UnloadAll();
    menu_ = BuildContextMenu(c, value, this, nullptr);
}

bool ZkTrackSurface::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    const bool hit = IsInside(mausx, mausy);
    if (!hit) return false;
    PushMe(true);
    if (menu_ && Layer() != nullptr) {
        // At the cursor, where the press was.
        const gfx2d::Point at = Layer()->CursorPos();
        // The menu gets the element's current layer before each showing.
        menu_->SetLayer(Layer());
        menu_->ShowContext(at.x, at.y);
    }
    return true;
}

void ZkTrackSurface::CleanUp() {
    if (menu_) menu_->UnloadAll();
    menu_.reset();
    MusicWidget::UnloadAll();
}

int32_t ZkTrackwindow::GetMemDC(const std::string& bitmapName) {
    if (!cp1252::EqualNoCase(bitmapName, "passive")) return 0;
    const ZkBitmap* b = PassivePicture();
    // A picture that isn't loaded has no handle to give out.
    return b != nullptr && b->loaded ? b->memdc : 0;
}

}  // namespace kv::skin
