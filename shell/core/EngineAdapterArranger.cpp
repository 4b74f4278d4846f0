// The engine calls of the arranger scene: popups.
#include "shell/core/EngineAdapter.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::shell {

int32_t EngineAdapter::PopupScroller_Popup(int32_t element) { return e_.PopupScroller_Popup(element); }

}  // namespace kv::shell
