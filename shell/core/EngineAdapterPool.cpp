// The engine calls of the sample pool: the archive layout's bar width and
// the archive element's context menus.
#include "shell/core/EngineAdapter.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::shell {

int32_t EngineAdapter::CalcKoordinate(int32_t koordinateValue, int32_t xResolution) {
    return e_.CalcKoordinate(koordinateValue, xResolution);
}

int32_t EngineAdapter::ContextMenu_PopupContextMenu(int32_t element, int32_t contextIndex) {
    return e_.ContextMenu_PopupContextMenu(element, contextIndex);
}

int32_t EngineAdapter::GetCenterX() { return e_.GetCenterX(); }
int32_t EngineAdapter::GetCenterY() { return e_.GetCenterY(); }

}  // namespace kv::shell
