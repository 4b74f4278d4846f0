#pragma once
// What the list box, the text list box and the combo box share: the specials
// and shortcuts tables, the state written to persistence, the loud state
// change, visibility by state 4, the forwarded drop and the services their
// list window reports through.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/controls/ZkTextEdit.h"
#include "skin/engine/ZkElement.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::skin {

class ControlServices;
class ZkListBoxForm;

// The text settings of a list window as the list specials give them.
struct ListTextSettings {
    std::string alignment, backcolor, font, style, forecolor;
    int32_t fontSize = 0;
    // Takes BACKCOLOR, FONT, STYLE, FontSize (a number; another text is
    // ignored) and ForeColor; false for any other special.
    bool Take(const std::string& name, const std::string& value);
    // An empty setting becomes centred, white, "ARIAL", "STANDARD" (also in
    // place of "NORMAL"), 8 points, black.
    void FillDefaults();
    void WriteTo(ZkListBoxForm& form) const;
};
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
    // The name a state is stored under, or null for a state that is not
    // stored ("passive" and "invisible" here).
    virtual const char* StoredStateName(int32_t state) const;
    void ReleaseCommon();
    // What the element's list window reports through: its command goes where
    // the element's own commands go, keys and scene lookups to the interface
    // object.
    FormServices* ListFormServices() { return &listFormServices_; }
    // The fonts a list window draws with: the interface object's, else a
    // library of the process's own.
    static window::FontLibrary& ListFonts(ZkInterface* interfaceobject);
    // The index of a scene by name, for the list window's reports.
    virtual int32_t SceneIndexOf(const std::string& scene);

    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    int32_t elementIndex_ = 0;
    ControlServices* services_ = nullptr;

private:
    class ListWindowServices : public FormServices {
    public:
        explicit ListWindowServices(ListElementCommon& owner) : owner_(owner) {}
        void command(const std::string& name, const std::string& value, const std::string& element,
                     int32_t elementindex) override;
        void KeyDown(int32_t keyCode, int32_t shift) override;
        void lostFocus(int32_t /*elementindex*/) override {}
        int32_t sceneIndex(const std::string& scene) override;

    private:
        ListElementCommon& owner_;
    };

    ListWindowServices listFormServices_{*this};
    int32_t persistenceSet_ = 0;
    bool dragDrop_ = false;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
    std::unique_ptr<EngineControlServices> ownServices_;
};

}  // namespace kv::skin
