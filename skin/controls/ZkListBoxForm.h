#pragma once
// The list window of a list box and of a combo box's drop-down list: a list
// control of the forms library that the owner element creates hidden in a
// parent window, fills, places and shows. Its owner fills the settings from
// its record and calls CreateElement; afterwards the owner works the list
// through List1. Our list control draws no frame and no scroll bar of its own,
// so the window is the list's whole rectangle: the owner's place and size
// moved and grown by the offsets. Clicks reach the owner as "ListClick" or
// the host as the command "ListClicked", double clicks and keys the owner as
// "ListDblClick" and "ListKeyDown"; every key goes to the program first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/ListBox.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkListBoxForm {
public:
    ZkListBoxForm(window::WindowLayer& layer, window::FontLibrary& fonts);
    ~ZkListBoxForm();
    ZkListBoxForm(const ZkListBoxForm&) = delete;
    ZkListBoxForm& operator=(const ZkListBoxForm&) = delete;

    // ---- settings, written by the owner before CreateElement
    // A combo box's list: moving by the navigation keys reports no click.
    bool comboBoxListe = false;
    std::string TEAlignment;  // kept only
    std::string TEBackcolor;
    std::string TEFont;
    std::string TEStyle;
    int32_t TEFontSize = 0;
    std::string TEForeColor;
    bool MultiSelect = false;
    bool FullHeight = false;
    // Clicks go to the owner's UniversalObjectBefehl ("ListClick") instead
    // of the host.
    bool SendEventsToParent = false;
    // Rows that fit, set by CreateElement.
    int32_t elementsvisible = 0;

    // A hidden list in parentWindow at the owner's place plus the offsets,
    // its size the owner's plus the size offsets. twipsPerPixelY scales the
    // font size (15 at 96 pixels per inch).
    void CreateElement(ZkElement& owner, ZkInterface* interfaceobject, FormServices* services, int32_t elementindex,
                       window::WindowId parentWindow, int32_t xOffset = 0, int32_t yOffset = 0, int32_t wOffset = 0,
                       int32_t hOffset = 0, int32_t twipsPerPixelY = 15);
    // Colours, style, the font without the installed-font check and the size
    // unscaled, again.
    void RefreshLB();
    // Selects a row; with sendevent false its click is reported to nobody.
    void SetSelectedIndex(int32_t Index, bool sendevent);
    // Forgets the owner and its services; the list stays.
    void UnloadAll();

    forms::ListBox* List1() const { return list_.get(); }
    // The font size the list was given, in points (fractions kept).
    double ListFontSize() const { return fontSize_; }
    bool ClickSuppressed() const { return suppressClick_; }

private:
    void ApplyLook(bool checkFont, double size);
    std::vector<ZkValue> OwnerValues();

    window::WindowLayer& layer_;
    window::FontLibrary& fonts_;
    std::unique_ptr<forms::ListBox> list_;
    ZkElement* owner_ = nullptr;
    ZkInterface* interface_ = nullptr;
    FormServices* services_ = nullptr;
    std::string ownerName_, ownerFunction_;
    int32_t ownerIndex_ = 0;
    bool suppressClick_ = false;
    // A selection the owner makes, not the user.
    bool selecting_ = false;
    double fontSize_ = 0;
};

}  // namespace kv::skin
