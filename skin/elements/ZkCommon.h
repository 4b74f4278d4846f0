#pragma once
// The element of the type keyword "COMMON": a named rectangle of its scene
// with the record's fields, specials and shortcuts. It draws nothing, answers
// no hit test, sends no command and has no state of its own; drops reach the
// host through it once ActivateDragDrop switched them on.
#include <string>
#include <vector>

#include "skin/elements/ElementPairs.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkCommon : public ZkElement {
public:
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    std::string GetSpecialValue(const std::string& key) override { return specials_.ValueOf(key); }
    void AddSpecial(std::string name, std::string value) { specials_.Add(std::move(name), std::move(value)); }
    void AddShortCut(std::string name, std::string value) { shortcuts_.Add(std::move(name), std::move(value)); }
    void ActivateDragDrop(bool dragdrop) override { dragDropActive_ = dragdrop; }
    // "OLEDragDrop" (case ignored) passes the drop to the host while drops are
    // switched on; every other name does nothing. Answers empty.
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    int32_t ElementIndex() const { return elementIndex_; }
    ZkSceneWindow* Canvas() const { return canvas_; }
    int32_t ShortcutCount() const { return shortcuts_.Count(); }
    bool DragDropActive() const { return dragDropActive_; }

private:
    ZkInterface* interface_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    int32_t elementIndex_ = 0;
    ElementPairs specials_, shortcuts_;
    bool dragDropActive_ = false;
};

}  // namespace kv::skin
