#pragma once
// What the list box, the text list box and the combo box share beyond the
// controls' common part: the loud state change, visibility by state 4 and the
// services their list window reports through.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/controls/ControlElement.h"
#include "skin/controls/ZkTextEdit.h"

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

class ListElementCommon : public ControlElement {
public:
    // The fonts a control's form draws with: the interface object's, else a
    // library of the process's own.
    static window::FontLibrary& ListFonts(ZkInterface* interfaceobject);
    ListElementCommon();
    ~ListElementCommon() override;

    void SetElementVisible(bool visiblestate) override;
    void SetElementState(int32_t& State, bool Paintforceflag = true, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = true) override;

    void SetServices(ControlServices* services) { services_ = services; }

protected:
    // Keeps the context's objects, copies the record's fields, sets the
    // state (a stored one first) and adds the shortcuts.
    void TakeCommon(ZkElementContext& context);
    void ReleaseCommon();
    // What the element's list window reports through: its command goes where
    // the element's own commands go, keys and scene lookups to the interface
    // object.
    FormServices* ListFormServices() { return &listFormServices_; }
    // The index of a scene by name, for the list window's reports.
    virtual int32_t SceneIndexOf(const std::string& scene);

    ControlServices* services_ = nullptr;

private:
    class ListWindowServices : public FormServices {
    public:
        explicit ListWindowServices(ListElementCommon& owner) : owner_(owner) {}
        void Command(const std::string& name, const std::string& value, const std::string& element,
                     int32_t elementindex) override;
        void KeyDown(int32_t keyCode, int32_t shift) override;
        void LostFocus(int32_t /*elementindex*/) override {}
        int32_t SceneIndex(const std::string& scene) override;

    private:
        ListElementCommon& owner_;
    };

    ListWindowServices listFormServices_{*this};
    std::unique_ptr<EngineControlServices> ownServices_;
};

}  // namespace kv::skin
