/*
 * Fills a scene element from its skin record and relays drops to the host interface, which it
 * holds from CreateElement until UnloadAll.
 */
#include "skin/elements/ZkCommon.h"

#include <algorithm>
#include <cstddef>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

void ZkCommon::CreateElement(ZkElementContext& c) {
    interface_ = c.interfaceobject;
    elementIndex_ = c.elementindex;
    // Interface and index are stored before this test, so an element without a record can still
    // relay drops.
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);
    // Kept only: the element registers no keyboard shortcut.
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) { AddSpecial(name, value); });
}

ZkValue ZkCommon::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (!cp1252::EqualNoCase(FunctionName, "OLEDragDrop") || !dragDropActive_ || interface_ == nullptr) return {};
    // The data object, effect, button, shift, x and y of the drop.
    std::vector<ZkValue> drop(values.begin(),
                              values.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(values.size()), 6));
    interface_->DragDropEvent(FunctionName, drop);
    return {};
}

// The drop switch keeps its setting, but the null interface makes later drops answer empty.
void ZkCommon::UnloadAll() {
    interface_ = nullptr;
    canvas_ = nullptr;
    specials_.Clear();
    shortcuts_.Clear();
}

}  // namespace kv::skin
