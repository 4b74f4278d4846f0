// Hiding every quick tip the engine may have shown.
#include "skin/engine/Hintergrund.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

void ZkAppMaster2::HideVisibleQuicktips(bool refocus) {
    for (int32_t s : VisibleScenes) {
        ZkSceneWindow* w = Window(s);
        if (w == nullptr || !w->Free || !w->QuicktipVisible()) continue;
        w->HideQuickTip();
        // Runs only after a tip was hidden, so with no tip up the focus stays where it is even
        // when refocus is set.
        if (refocus) RefocusOpenList();
    }
    if (background_ && background_->QuicktipVisible()) {
        background_->HideQuickTip();
        if (refocus) RefocusOpenList();
    }
}

void ZkAppMaster2::RefocusOpenList() {
    if (openListColl.Empty()) return;
    // The last entry of openListColl gets the focus; an index without an element is passed over.
    if (ZkElement* e = Element(openListColl.Items().back())) e->List_SetListFocus();
}

}  // namespace kv::skin
