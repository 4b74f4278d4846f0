#pragma once
// The hidden form that carries the list control of the skin's list box and
// of a combo box's drop-down list. Its owner fills the settings from its
// record and calls CreateElement; afterwards the owner works the list
// directly through List1 and places and shows the form. The list is larger
// than the form by its frame (one pixel above and left, 30 wider, 3 taller),
// so its frame and scroll bar lie outside. Clicks reach the owner as
// "ListClick" or as the command "ListClicked", double clicks and keys as
// "ListDblClick" and "ListKeyDown"; every key goes to the program first.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/forms/ListBox.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkListBoxForm : public forms::Form {
public:
    ZkListBoxForm(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {}
    ~ZkListBoxForm() override;

    // ---- settings, written by the owner before CreateElement
    bool comboBoxListe = false;
    std::string TEAlignment;
    std::string TEBackcolor;
    std::string TEFont;
    std::string TEStyle;
    int32_t TEFontSize = 0;
    std::string TEForeColor;
    bool MultiSelect = false;
    bool FullHeight = false;
    bool SendEventsToParent = false;
    // Rows that fit, set by CreateElement.
    int32_t elementsvisible = 0;

    // A hidden child of parentWindow at the owner's place plus the offsets.
    // twipsPerPixelY scales the font size (15 at 96 pixels per inch).
    void CreateElement(ZkElement& owner, ZkInterface* interfaceobject, FormServices* services, int32_t elementindex,
                       window::WindowId parentWindow, int32_t xOffset = 0, int32_t yOffset = 0, int32_t wOffset = 0,
                       int32_t hOffset = 0, int32_t twipsPerPixelY = 15);
    // Colours, style, the font without the installed-font check and the size
    // unscaled, again.
    void RefreshLB();
    // Selects a row; with sendevent false its click is reported to nobody.
    void SetSelectedIndex(int32_t Index, bool sendevent);
    void UnloadAll();

    forms::ListBox* List1() const { return list_.get(); }
    // The font size the list was given, in points (fractions kept).
    double ListFontSize() const { return fontSize_; }
    bool ClickSuppressed() const { return suppressClick_; }

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;

private:
    void ApplyLook(bool checkFont, double size);
    std::vector<ZkValue> OwnerValues(int32_t first);

    std::unique_ptr<forms::ListBox> list_;
    ZkElement* owner_ = nullptr;
    ZkInterface* interface_ = nullptr;
    FormServices* services_ = nullptr;
    std::string ownerName_, ownerFunction_;
    int32_t ownerIndex_ = 0;
    bool suppressClick_ = false;
    double fontSize_ = 0;
};

}  // namespace kv::skin
