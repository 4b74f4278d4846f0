#pragma once
// What the list box and the text list box share: the specials and shortcuts
// tables, the state written to persistence ("passive", "invisible"), the
// loud state change, visibility by state 4 and the forwarded drop.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ControlServices;
class EngineControlServices;

class ListElementCommon : public ZkElement {
public:
    ListElementCommon();
    ~ListElementCommon() override;

    int32_t GetDBIndex() override { return elementIndex_; }
    void SetElementVisible(bool visiblestate) override;
    void SetElementState(int32_t& State, bool Paintforceflag = true, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = true) override;
    void ActivateDragDrop(bool dragdrop) override { dragDrop_ = dragdrop; }
    std::string GetSpecialValue(const std::string& key) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;

    void SetServices(ControlServices* services) { services_ = services; }
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }

protected:
    // Keeps the context's objects, copies the record's fields, sets the
    // state (a stored one first) and adds the shortcuts.
    void TakeCommon(ZkElementContext& context);
    void SetState(int32_t state);
    void ReleaseCommon();

    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    int32_t elementIndex_ = 0;
    ControlServices* services_ = nullptr;

private:
    int32_t persistenceSet_ = 0;
    bool dragDrop_ = false;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
    std::unique_ptr<EngineControlServices> ownServices_;
};

}  // namespace kv::skin
