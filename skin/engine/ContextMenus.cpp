// The host's way to open an element's context menu.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

int32_t ZkAppMaster2::ContextMenu_PopupContextMenu(int32_t elementindex, int32_t contextIndex) {
    // An open list would keep the pointer and the keys from the menu.
    CloseOpenLists(false);
    if (ZkElement* e = Element(elementindex)) e->PopUpContextmenu(contextIndex);
    return 0;
}

}  // namespace kv::skin
