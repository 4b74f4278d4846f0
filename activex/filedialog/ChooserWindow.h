#pragma once
// The chooser on screen: a frame window of the window layer holding the
// standard area (look-in path, parent-folder button, places bar, file view,
// name field, type field, OK, Cancel), the caller's extra controls and the
// replace question, in the skin's pictures and colours (flat fills where the
// skin has none). The chooser model does the work; this class turns clicks
// and keys into its calls and shows it.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "activex/filedialog/Chooser.h"
#include "activex/filedialog/ChooserLook.h"
#include "activex/filedialog/ControlList.h"
#include "activex/filedialog/DialogLayout.h"
#include "activex/filedialog/TypeAhead.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/DropDownList.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/TextBox.h"

namespace kv::filedialog {

struct ChooserWindowSetup {
    window::WindowId parent = window::kNoWindow;
    std::string title;
    bool placesBar = false;
    std::array<bool, 6> switches{true, true, true, true, true, true};  // StdSwitch order
    ControlList* controls = nullptr;
    // Extra controls' clicks and changes, reported to the control.
    std::function<void(const std::string&)> onButton;
    std::function<void(const std::string&)> onCheckBox;
    std::function<void(const std::string&, int)> onSelection;
    // The skin's pictures, font and colours; unset: flat fills in fixed colours.
    KV_UniDialog::Look look;
};

class ChooserWindow final : public forms::Form {
public:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kStatusHeight = 18;

    ChooserWindow(window::WindowLayer& layer, window::FontLibrary& fonts, Chooser& chooser, ChooserWindowSetup setup);
    ~ChooserWindow() override;

    // Shows the chooser's state again (after a change not made here).
    void Sync();
    window::WindowId FileViewWindow() const;
    // Where a part is, in the frame's client pixels (empty when hidden).
    gfx2d::Rect PartRect(int stdId) const;
    gfx2d::Rect ExtraRect(const std::string& nameId) const;
    // The window of an extra control (kNoWindow: no such control).
    window::WindowId ExtraWindow(const std::string& nameId) const;
    const std::vector<std::string>& Places() const { return places_; }
    gfx2d::Rect PlaceRect(std::size_t index) const;
    gfx2d::Rect ReplaceButtonRect(bool yes) const;
    forms::TextBox& NameBox() { return *nameBox_; }
    // Keys typed before the chooser showed, as if typed into it now.
    void TakeTypedKeys(const TypeAhead& typed);
    forms::ListBox& FileView() { return *fileView_; }
    forms::DropDownList& TypeList() { return *typeList_; }
    // An extra combo box's drop-down list, or null.
    forms::DropDownList* ExtraCombo(const std::string& nameId);

protected:
    void Paint(const gfx2d::SurfaceView& s) override;
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    // The frame itself never keeps the keys: a click on it (the dialog
    // taken up again) hands them to the part that had them.
    void OnFocusChange(bool gained) override;

private:
    class Question;
    struct Extra {
        CntlDesc* desc = nullptr;
        gfx2d::Rect rect;
        std::unique_ptr<forms::TextBox> edit;
        std::unique_ptr<forms::ListBox> list;
        std::unique_ptr<forms::DropDownList> combo;
        std::unique_ptr<forms::Button> button;
        std::unique_ptr<forms::CheckBox> check;
        std::unique_ptr<forms::StaticText> label;
        // Whichever of them the control is (null for a type without one).
        forms::Form* Control() const;
    };

    gfx2d::Rect Place(const Rect& areaRect) const;
    bool Shown(int stdId) const;
    void CommonKey(const window::KeyEvent& e);
    // The parts that take the keys, in Tab order, shown ones only.
    std::vector<window::WindowId> TabOrder() const;
    // The extra controls show their texts, entries, selection and state.
    void SyncExtras();
    // What an extra control covers of the frame's own picture.
    bool PaintFrameBehind(const gfx2d::SurfaceView& s, const gfx2d::Rect& controlRect) const;
    // The part that takes the keys now: the replace question while it asks,
    // else the part that had them last.
    window::WindowId KeysPart() const;
    void KeepKeys();
    void Ok();
    void ListClicked();
    void DrawBox(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, const std::string& text, bool pressed = false);
    void DrawText(const gfx2d::SurfaceView& s, int x, int y, const std::string& text, gfx2d::Color c);

    Chooser& chooser_;
    ChooserWindowSetup setup_;
    StandardArea area_;
    LayoutResult layout_;
    std::unique_ptr<forms::ListBox> fileView_;
    std::unique_ptr<forms::TextBox> nameBox_;
    std::unique_ptr<forms::DropDownList> typeList_;
    std::vector<Extra> extras_;
    std::vector<std::string> places_;
    std::unique_ptr<Question> question_;
    // A question answered from its own input handler goes at the next change.
    std::unique_ptr<Question> answered_;
    bool syncing_ = false;
    // The file view, name field or extra field or list that had the keys last.
    window::WindowId keys_ = window::kNoWindow;

    void UpdateQuestion();
    void Answer(bool yes);

    // The look: the skin's pictures and the colours of the parts.
    ChooserPictures pictures_;
    gfx2d::Color face_, text_, field_, caption_, captionText_;
    void DrawField(const gfx2d::SurfaceView& s, const gfx2d::Rect& r);
};

// Home and the user's XDG folders that exist, home first.
std::vector<std::string> PlacesFolders();

}  // namespace kv::filedialog
