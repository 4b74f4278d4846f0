/*
 * Shows a Chooser as a window made of child controls and hand-painted parts. Clicks and keys
 * change chooser_, and Sync then copies its items, selection, name and type back into the controls
 * and puts up or takes down the replace question. While syncing_ is set, a change of the name box
 * is not taken as typing. keys_ remembers the part that last had the focus, so that KeepKeys can
 * give it back when the parent window takes it. The caller's extra controls are bound to their
 * CntlDesc entries, which SyncExtras reads again at each paint.
 */
#include "activex/filedialog/ChooserWindow.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/FileKind.h"
#include "platform/forms/Frames.h"
#include "platform/forms/Utf8.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::filedialog {

namespace {

// The flat colours for a skin that gives none. kShade serves with a skin's colours too: it
// outlines the flat boxes and fills pressed ones.
constexpr gfx2d::Color kFace = 0xFFD4D0C8;
constexpr gfx2d::Color kField = 0xFFFFFFFF;
constexpr gfx2d::Color kText = 0xFF000000;
constexpr gfx2d::Color kShade = 0xFF808080;
constexpr gfx2d::Color kCaption = 0xFF0A246A;
constexpr gfx2d::Color kCaptionText = 0xFFFFFFFF;
constexpr int kPlaceRowHeight = 22;
constexpr const char* kLookInText = "Look in:";
constexpr const char* kNameText = "File name:";
constexpr const char* kTypeText = "Files of type:";

// File-system bytes shown as text: bytes that are not UTF-8 become U+FFFD.
std::string Printable(const std::string& bytes) { return forms::EncodeUtf8(forms::DecodeUtf8(bytes)); }

// a with `part` (0..256) of b mixed in, opaque.
gfx2d::Color Mix(gfx2d::Color a, gfx2d::Color b, uint32_t part) {
    // Mixes one channel and puts it back at its place. The two weights add up to 256, so the
    // result stays within 255 and cannot spill into the next channel: D4 with 24 parts of 00 gives
    // 212 * 232 >> 8 = 192, which is C0.
    auto ch = [&](int shift) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return ((x * (256 - part) + y * part) >> 8) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// A list that tells its owner when it gets or loses the keys.
class KeyedList final : public forms::ListBox {
public:
    using ListBox::ListBox;
    // Empty until the constructor has created the list and set it, hence the test before the call.
    std::function<void(bool gained)> OnKeys;
    void OnFocusChange(bool gained) override {
        if (OnKeys) OnKeys(gained);
    }
};

}  // namespace

// "Replace the existing file?" above the chooser's parts, with Yes and No.
class ChooserWindow::Question final : public forms::Form {
public:
    // Both buttons are placed for the narrowest box, with 60 pixels free on either side; Button
    // moves them for a wider one.
    static constexpr gfx2d::Rect kYes{60, 38, 140, 60};
    static constexpr gfx2d::Rect kNo{160, 38, 240, 60};
    static constexpr int kNarrowest = 300;

    Question(ChooserWindow& owner) : Form(owner.Layer(), owner.Fonts()), owner_(owner) {}
    std::string text;
    // As wide as the question needs (the buttons stay in the middle).
    int width = kNarrowest;
    // The one source of the buttons' places for painting, for clicks and for ReplaceButtonRect. A
    // box 400 wide shifts them by (400 - 300) / 2 = 50, so Yes runs from 110 to 190.
    gfx2d::Rect Button(bool yes) const {
        const gfx2d::Rect b = yes ? kYes : kNo;
        const int shift = (width - kNarrowest) / 2;
        return gfx2d::Rect{b.left + shift, b.top, b.right + shift, b.bottom};
    }

protected:
    void Paint(const gfx2d::SurfaceView& s) override {
        if (!owner_.pictures_.Draw(LookPart::Frame, s, s.GetBounds())) {
            gfx2d::Fill(s, s.GetBounds(), owner_.face_);
            forms::Outline(s, s.GetBounds(), owner_.text_);
        }
        owner_.DrawText(s, 8, 8, text, owner_.text_);
        owner_.DrawBox(s, Button(true), "Yes");
        owner_.DrawBox(s, Button(false), "No");
    }
    void OnMouseDown(const window::MouseEvent& e) override {
        if (e.button != window::kButtonLeft) return;
        const int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
        if (Button(true).Contains(x, y))
            owner_.Answer(true);
        else if (Button(false).Contains(x, y))
            owner_.Answer(false);
    }
    // Enter and Escape are answered in CommonKey, which drops the other keys while the question is
    // up.
    void OnKeyDown(const window::KeyEvent& e) override { owner_.CommonKey(e); }
    void OnFocusChange(bool gained) override {
        // KeepKeys takes the focus back only when the parent window got it, and KeysPart then
        // names this box.
        if (!gained) owner_.KeepKeys();
    }
    // Y and N answer when let go: the letter the key types has gone to this
    // box by then, not to the name field that takes the focus back.
    void OnKeyUp(const window::KeyEvent& e) override {
        if (e.keyCode == 'Y') owner_.Answer(true);
        if (e.keyCode == 'N') owner_.Answer(false);
    }

private:
    ChooserWindow& owner_;
};

// The folders of the places bar: home first, then those of the user's XDG folders that exist. Home
// has to stay at index 0, because Paint labels that row "Home". Without HOME the list is empty,
// since the other entries are built on it.
std::vector<std::string> PlacesFolders() {
    std::vector<std::string> out;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return out;
    out.emplace_back(home);
    // user-dirs.dirs lines: XDG_MUSIC_DIR="$HOME/Music"
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset. When the file cannot be opened the loop below
    // reads nothing and home remains the only place.
    const std::string file =
        (config != nullptr && *config != '\0' ? std::string(config) : std::string(home) + "/.config") +
        "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find("_DIR=\"");
        // The prefix test has to come first: it turns away an empty line before line.back() is
        // called, which needs at least one character. Comment lines fail the same test.
        if (line.rfind("XDG_", 0) != 0 || eq == std::string::npos || line.back() != '"') continue;
        // Skips the six characters of _DIR=" and drops the closing quote. In the line shown above
        // eq is 9 and the size 27, so this takes 11 characters from 15: $HOME/Music.
        std::string value = line.substr(eq + 6, line.size() - eq - 7);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // An entry that points at home itself would only repeat the first place.
        if (value != home && IsDirectory(value)) out.push_back(value);
    }
    return out;
}

// Builds in the order things depend on each other: colours and font, the layout measured with that
// font, the frame, its child controls, and at the end Sync, which needs fileView_, nameBox_ and
// typeList_ to exist.
ChooserWindow::ChooserWindow(window::WindowLayer& layer, window::FontLibrary& fonts, Chooser& chooser,
                             ChooserWindowSetup setup)
    : Form(layer, fonts), chooser_(chooser), setup_(std::move(setup)), pictures_(setup_.look.pictureFolder) {
    if (setup_.placesBar) places_ = PlacesFolders();
    // The skin's colours where it gives them: the fields and the caption are
    // shades of its background and text.
    const KV_UniDialog::Look& skin = setup_.look;
    // A colour with alpha 0 counts as not given. Both are needed, since one skin colour beside one
    // default could leave text that cannot be read on its ground.
    const bool skinColours = (skin.back >> 24) != 0 && (skin.fore >> 24) != 0;
    face_ = skinColours ? skin.back : kFace;
    text_ = skinColours ? skin.fore : kText;
    // The field moves 24/256 of the way from the background to the text, the caption 64/256, a
    // quarter. This works for dark skins as well as light ones, because the direction follows the
    // text colour.
    field_ = skinColours ? Mix(face_, text_, 24) : kField;
    caption_ = skinColours ? Mix(face_, text_, 64) : kCaption;
    captionText_ = skinColours ? text_ : kCaptionText;
    look_.back = face_;
    look_.fore = text_;
    // An empty name or a size of 0 keeps the font that look_ starts with.
    if (!skin.fontName.empty()) look_.font.family = skin.fontName;
    if (skin.fontSize > 0) look_.font.pointSize = skin.fontSize;
    look_.font.bold = skin.fontBold;
    // Copied only after the font is set, so the fields and lists share it and differ from look_ in
    // their colours alone.
    forms::Look fieldLook = look_;
    fieldLook.back = field_;
    fieldLook.selectionBack = caption_;
    fieldLook.selectionFore = captionText_;

    // The labels in the font they are drawn in: a large skin font moves the
    // fields right rather than covering the labels' ends.
    auto textWidth = [this](const char* text) { return fonts_.Measure(look_.font, text).width; };
    area_ = MakeStandardArea(
        setup_.placesBar,
        LabelWidths{.lookIn = textWidth(kLookInText), .name = textWidth(kNameText), .type = textWidth(kTypeText)});
    static const std::vector<CntlDesc> kNone;
    layout_ =
        LayOutExtraControls(AnchorsOf(area_), setup_.controls ? setup_.controls->Entries() : kNone, setup_.placesBar);

    // The areas are laid out without the caption and the status line, so the height adds both
    // here, and Place moves the parts down by the caption.
    const int width = area_.width + layout_.extraWidth;
    const int height = kCaptionHeight + area_.height + layout_.extraHeight + kStatusHeight;
    const gfx2d::Rect parentRect = layer_.GetRect(setup_.parent);
    // Centred in the parent. A parent smaller than the dialog would give a negative offset, as
    // (400 - 500) / 2 = -50, and 0 keeps the top left corner with the caption in view.
    const int x = std::max(0, (parentRect.Width() - width) / 2);
    const int y = std::max(0, (parentRect.Height() - height) / 2);
    Create(setup_.parent, gfx2d::Rect::FromSize(x, y, width, height), "UniDialog");
    layer_.SetTitle(window_, setup_.title);
    // The frame has no text of its own to type into; OnFocusChange hands the focus it gets on to
    // the part that had it.
    layer_.SetFocusOnClick(window_, true);

    // Every part that takes the keys is remembered when it gets them and
    // asks for them back when the host window takes them.
    auto keyed = [this](window::WindowId id, bool gained) {
        // The id matters only on a gain, which is why the text boxes may pass kNoWindow when they
        // lose the focus. The callbacks below hold copies of this lambda, as it is gone when the
        // constructor returns.
        if (gained)
            keys_ = id;
        else
            KeepKeys();
    };
    // The plain pointer keeps the KeyedList type at hand after the move into fileView_, for
    // setting OnKeys once the list has its window.
    auto view = std::make_unique<KeyedList>(layer_, fonts_, chooser_.Settings().multiSelection, false);
    KeyedList* viewKeys = view.get();
    fileView_ = std::move(view);
    fileView_->SetLook(fieldLook);
    auto listBack = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
        return pictures_.Draw(LookPart::List, s, r);
    };
    fileView_->PaintBack = listBack;
    // The lists' scroll bars as wide as the skin's track (flat ones 16).
    auto scrollBar = [this](forms::ListBox& list) {
        const int width = pictures_.PictureWidth(LookPart::ScrollTrack);
        list.SetScrollBar(width > 0 ? width : 16);
        list.PaintScrollTrack = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
            return pictures_.Draw(LookPart::ScrollTrack, s, r);
        };
        list.PaintScrollHead = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
            return pictures_.Draw(LookPart::ScrollHead, s, r);
        };
    };
    scrollBar(*fileView_);
    // Folders and files with the skin's icons in front of their names.
    fileView_->SetRowHeightAtLeast(
        std::max(pictures_.PictureHeight(LookPart::FolderIcon), pictures_.PictureHeight(LookPart::FileIcon)));
    fileView_->PaintRowIcon = [this](const gfx2d::SurfaceView& s, int32_t row, const gfx2d::Rect& r) {
        const auto& items = chooser_.Items();
        // The list's rows follow the chooser's items only at the next Sync, so a row number may
        // lie outside the items for a moment.
        if (row < 0 || static_cast<std::size_t>(row) >= items.size()) return 0;
        const LookPart icon = items[static_cast<std::size_t>(row)].isDir ? LookPart::FolderIcon : LookPart::FileIcon;
        // Two pixels in from the left and centred in the row's height. The result counts that gap:
        // a 16 pixel icon reports 18, no icon reports 0.
        const int width =
            pictures_.DrawIcon(icon, s, r.left + 2, r.top + (r.Height() - pictures_.PictureHeight(icon)) / 2);
        return width > 0 ? width + 2 : 0;
    };
    fileView_->Create(window_, Place(area_.Of(StdId::kFileView)), "UniDialog.FileView");
    fileView_->OnClick = [this] { ListClicked(); };
    // A negative index means there is no current row to activate. Activate may open a folder,
    // close the dialog or bring up the replace question; Sync shows whichever it was.
    fileView_->OnDblClick = [this] {
        if (fileView_->ListIndex() >= 0) chooser_.Activate(static_cast<std::size_t>(fileView_->ListIndex()));
        Sync();
    };
    fileView_->OnKeyPreview = [this](const window::KeyEvent& e) { CommonKey(e); };
    // Moving through the rows by key changes the selection as a click does, so the name field has
    // to follow in the same way.
    fileView_->OnKeyHandled = [this](const window::KeyEvent&, bool moved) {
        if (moved) ListClicked();
    };
    viewKeys->OnKeys = [this, keyed](bool gained) { keyed(fileView_->Window(), gained); };
    fileView_->Show(true);

    nameBox_ = std::make_unique<forms::TextBox>(layer_, fonts_, false);
    nameBox_->SetLook(fieldLook);
    nameBox_->Create(window_, Place(area_.Of(StdId::kNameField)), "UniDialog.Name");
    // The box holds the printable form of the name. If Sync's own SetText passed through here, a
    // file name with bytes that are not UTF-8 would reach the chooser with U+FFFD in their place
    // and no longer name the file.
    nameBox_->OnChange = [this] {
        if (!syncing_) chooser_.SetNameText(nameBox_->Text());
    };
    nameBox_->OnFocus = [this, keyed] { keyed(nameBox_->Window(), true); };
    nameBox_->OnLostFocus = [keyed] { keyed(window::kNoWindow, false); };
    // Backspace edits the text here; CommonKey would take it as the way to the parent folder.
    nameBox_->OnKeyPreview = [this](const window::KeyEvent& e) {
        if (e.keyCode != window::vk::kBack) CommonKey(e);
    };
    nameBox_->Show(Shown(StdId::kNameField));

    // Enter, Escape and Tab answer the dialog from a closed drop-down list
    // and from an extra list.
    auto dialogKeys = [this](const window::KeyEvent& e) {
        // The other keys stay with the control. Backspace above all must not change the folder
        // from here.
        if (e.keyCode == window::vk::kReturn || e.keyCode == window::vk::kEscape || e.keyCode == window::vk::kTab)
            CommonKey(e);
    };
    auto fieldBack = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
        return pictures_.Draw(LookPart::Field, s, r);
    };
    typeList_ = std::make_unique<forms::DropDownList>(layer_, fonts_);
    typeList_->SetLook(fieldLook);
    typeList_->PaintBack = fieldBack;
    typeList_->DropList().PaintBack = listBack;
    scrollBar(typeList_->DropList());
    typeList_->Create(window_, Place(area_.Of(StdId::kTypeCombo)), "UniDialog.Type");
    {
        std::vector<std::string> descriptions;
        for (const FileType& t : chooser_.Types()) descriptions.push_back(t.description);
        typeList_->SetItems(std::move(descriptions));
    }
    // The chooser counts types from 1 and the list its rows from 0, so type 1 is row 0; OnChange
    // below adds the 1 back.
    typeList_->SetListIndex(chooser_.TypeIndex() - 1);
    typeList_->OnChange = [this] {
        chooser_.SetTypeIndex(typeList_->ListIndex() + 1);
        Sync();
    };
    typeList_->OnKeyPreview = dialogKeys;
    typeList_->OnFocus = [this, keyed](bool gained) { keyed(typeList_->Window(), gained); };
    typeList_->Show(Shown(StdId::kTypeCombo));

    if (setup_.controls != nullptr) {
        // Extra::desc and the callbacks below point into this vector, so entries must not be
        // added, removed or moved while the window lives. Changing an entry's values in place is
        // fine.
        auto& entries = setup_.controls->Entries();
        // The controls that take input first among the frame's windows, in
        // the caller's order; the texts that only label them after.
        std::vector<std::size_t> order;
        for (const bool labels : {false, true})
            for (std::size_t i = 0; i < entries.size(); ++i)
                if ((entries[i].type == CntlType::Static) == labels) order.push_back(i);
        for (const std::size_t i : order) {
            CntlDesc& d = entries[i];
            // placed runs parallel to entries, so it takes the caller's index i and not the
            // position in order.
            const Rect& p = layout_.placed[i];
            Extra x;
            x.desc = &d;
            x.rect = gfx2d::Rect{p.left, p.top, p.right, p.bottom};
            // Extra controls are laid out in the same coordinates as the standard parts, from
            // below the caption.
            x.rect.top += kCaptionHeight;
            x.rect.bottom += kCaptionHeight;
            if (d.type == CntlType::Edit) {
                x.edit = std::make_unique<forms::TextBox>(layer_, fonts_, false);
                x.edit->SetLook(fieldLook);
                x.edit->Create(window_, x.rect, d.nameId);
                x.edit->SetText(d.text);
                // The callbacks hold pointers to the entry and to the control itself, never to x,
                // which is a local that is moved into extras_ at the end of the round. The control
                // stays at its address on the heap.
                CntlDesc* desc = &d;
                forms::TextBox* box = x.edit.get();
                x.edit->OnChange = [desc, box] { desc->text = box->Text(); };
                x.edit->OnFocus = [keyed, box] { keyed(box->Window(), true); };
                x.edit->OnLostFocus = [keyed] { keyed(window::kNoWindow, false); };
                // Enter and Escape answer the dialog from its fields too (a
                // click on a check box hands the keys back to the field), and
                // Tab moves on.
                x.edit->OnKeyPreview = [this](const window::KeyEvent& e) {
                    if (e.keyCode == window::vk::kReturn || e.keyCode == window::vk::kEscape ||
                        e.keyCode == window::vk::kTab)
                        CommonKey(e);
                };
                x.edit->Show(true);
            } else if (d.type == CntlType::ListBox) {
                auto made = std::make_unique<KeyedList>(layer_, fonts_, false, false);
                KeyedList* listKeys = made.get();
                x.list = std::move(made);
                x.list->SetLook(fieldLook);
                x.list->PaintBack = listBack;
                scrollBar(*x.list);
                x.list->Create(window_, x.rect, d.nameId);
                listKeys->OnKeys = [keyed, listKeys](bool gained) { keyed(listKeys->Window(), gained); };
                for (const auto& item : d.strings) x.list->AddItem(item);
                CntlDesc* desc = &d;
                forms::ListBox* list = x.list.get();
                x.list->OnClick = [this, desc, list] {
                    // The host's callbacks are optional, and calling an empty std::function would
                    // throw.
                    if (setup_.onSelection) setup_.onSelection(desc->nameId, list->ListIndex());
                };
                x.list->OnKeyPreview = dialogKeys;
                x.list->Show(true);
            } else if (d.type == CntlType::ComboBox) {
                x.combo = std::make_unique<forms::DropDownList>(layer_, fonts_);
                forms::DropDownList* combo = x.combo.get();
                combo->SetLook(fieldLook);
                combo->PaintBack = fieldBack;
                combo->DropList().PaintBack = listBack;
                scrollBar(combo->DropList());
                combo->Create(window_, x.rect, d.nameId);
                // The opened combo box is its entry's height and the extra
                // height together; the list is what lies below the entry.
                combo->SetDropHeight(d.dropDownHeight);
                CntlDesc* desc = &d;
                combo->OnChange = [this, desc, combo] {
                    if (setup_.onSelection) setup_.onSelection(desc->nameId, combo->ListIndex());
                };
                combo->OnKeyPreview = dialogKeys;
                combo->OnFocus = [keyed, combo](bool gained) { keyed(combo->Window(), gained); };
                combo->Show(true);
            } else if (d.type == CntlType::Button || d.type == CntlType::CheckBox) {
                const std::string name = d.nameId;
                forms::Button* button = nullptr;
                if (d.type == CntlType::Button) {
                    x.button = std::make_unique<forms::Button>(layer_, fonts_);
                    button = x.button.get();
                    button->PaintFace = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r, bool pressed) {
                        // The picture shows the button at rest. False while pressed leaves that
                        // state to the button's own drawing, so a press can be seen.
                        return !pressed && pictures_.Draw(LookPart::Button, s, r);
                    };
                    button->OnClick = [this, name] {
                        if (setup_.onButton) setup_.onButton(name);
                    };
                } else {
                    x.check = std::make_unique<forms::CheckBox>(layer_, fonts_);
                    button = x.check.get();
                    // Taken as a copy for the paint callback: PaintFrameBehind needs to know where
                    // in the frame the control lies.
                    const gfx2d::Rect at = x.rect;
                    x.check->PaintBack = [this, at](const gfx2d::SurfaceView& s, const gfx2d::Rect&) {
                        return PaintFrameBehind(s, at);
                    };
                    x.check->PaintBox = [this](const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
                        DrawField(s, r);
                        // True in either case, since DrawField paints flat when the skin has no
                        // field picture.
                        return true;
                    };
                    // The host's control keeps the state and tells the host;
                    // the box shows it again at the frame's next paint.
                    x.check->OnClick = [this, name] {
                        if (setup_.onCheckBox) setup_.onCheckBox(name);
                    };
                }
                // Text, enabled state and tick are not set here: SyncExtras fills them in from the
                // entry when the frame paints.
                button->SetLook(look_);
                // A click leaves the keys with the part that had them (Enter
                // there still answers the dialog); Tab and Space reach it.
                button->SetFocusOnClick(false);
                button->Create(window_, x.rect, d.nameId);
                button->OnKeyPreview = dialogKeys;
                button->OnFocus = [keyed, button](bool gained) { keyed(button->Window(), gained); };
                button->Show(true);
            } else if (d.type == CntlType::Static) {
                x.label = std::make_unique<forms::StaticText>(layer_, fonts_);
                const gfx2d::Rect at = x.rect;
                x.label->PaintBack = [this, at](const gfx2d::SurfaceView& s, const gfx2d::Rect&) {
                    return PaintFrameBehind(s, at);
                };
                x.label->SetLook(look_);
                x.label->Create(window_, x.rect, d.nameId);
                x.label->Show(true);
            }
            extras_.push_back(std::move(x));
        }
    }
    // Before Show, so that the window appears with the chooser's rows, name and type already in
    // it.
    Sync();
    Show(true);
    layer_.Raise(window_, true);
    // A hidden name field cannot take typing, so the files get the keys then.
    layer_.SetFocus(Shown(StdId::kNameField) ? nameBox_->Window() : fileView_->Window());
    // A name the caller offers stands selected: a typed one replaces it.
    nameBox_->Select(0, nameBox_->Length());
}

// The child controls go first, while the frame and the members that their callbacks reach through
// this, such as pictures_ and setup_, are still alive.
ChooserWindow::~ChooserWindow() {
    question_.reset();
    answered_.reset();
    extras_.clear();
    typeList_.reset();
    nameBox_.reset();
    fileView_.reset();
}

// From the layout's coordinates, which begin below the caption, to the window's own.
gfx2d::Rect ChooserWindow::Place(const Rect& r) const {
    return gfx2d::Rect{r.left, r.top + kCaptionHeight, r.right, r.bottom + kCaptionHeight};
}

// A label and its field hang on the same switch, so neither is left without the other. Parts
// without a switch, such as the file view, show in every case.
bool ChooserWindow::Shown(int id) const {
    auto on = [this](StdSwitch s) { return setup_.switches[static_cast<std::size_t>(s)]; };
    switch (id) {
        case StdId::kNameField:
        case StdId::kNameLabel:
            return on(StdSwitch::FileName);
        case StdId::kTypeCombo:
        case StdId::kTypeLabel:
            return on(StdSwitch::FileType);
        case StdId::kOk:
            return on(StdSwitch::Ok);
        case StdId::kCancel:
            return on(StdSwitch::Cancel);
        case StdId::kLookInLabel:
        case StdId::kLookInCombo:
            return on(StdSwitch::SearchPath);
        case StdId::kParentFolder:
            return on(StdSwitch::DirNavigate);
        default:
            return true;
    }
}

// An empty rectangle for a hidden part leaves nothing to hit, which is why OnMouseDown can test a
// part without asking Shown first.
gfx2d::Rect ChooserWindow::PartRect(int id) const { return Shown(id) ? Place(area_.Of(id)) : gfx2d::Rect{}; }

// The first match wins. As extras_ holds the input controls before the texts, an id shared by a
// field and its label finds the field. An unknown id gives an empty rectangle.
gfx2d::Rect ChooserWindow::ExtraRect(const std::string& nameId) const {
    for (const auto& x : extras_)
        if (x.desc->nameId == nameId) return x.rect;
    return {};
}

// At most one of the pointers is set, so the order of the tests does not matter. The result is
// null for an entry whose type the constructor builds no control for.
forms::Form* ChooserWindow::Extra::Control() const {
    if (edit) return edit.get();
    if (list) return list.get();
    if (combo) return combo.get();
    if (check) return check.get();
    if (button) return button.get();
    return label.get();
}

// kNoWindow both for an unknown id and for an entry without a control.
window::WindowId ChooserWindow::ExtraWindow(const std::string& nameId) const {
    for (const auto& x : extras_) {
        if (x.desc->nameId != nameId) continue;
        const forms::Form* control = x.Control();
        return control != nullptr ? control->Window() : window::kNoWindow;
    }
    return window::kNoWindow;
}

// Null for an unknown id and also for an entry that is not a combo box.
forms::DropDownList* ChooserWindow::ExtraCombo(const std::string& nameId) {
    for (auto& x : extras_)
        if (x.desc->nameId == nameId) return x.combo.get();
    return nullptr;
}

// Paint and OnMouseDown both use this, so a click lands on the row that was drawn. Rows repeat
// every 22 pixels and are 20 high: index 2 starts 44 below the top of the bar, with a gap of 2
// after it.
gfx2d::Rect ChooserWindow::PlaceRect(std::size_t index) const {
    const Rect bar = area_.Of(StdId::kPlacesBar);
    const int top = bar.top + kCaptionHeight + static_cast<int>(index) * kPlaceRowHeight;
    return gfx2d::Rect{bar.left, top, bar.right, top + kPlaceRowHeight - 2};
}

// Moves the button from the question's coordinates into those of its parent; empty while no
// question is up.
gfx2d::Rect ChooserWindow::ReplaceButtonRect(bool yes) const {
    if (!question_) return {};
    const gfx2d::Rect at = question_->GetRect();
    const gfx2d::Rect b = question_->Button(yes);
    return gfx2d::Rect{at.left + b.left, at.top + b.top, at.left + b.right, at.top + b.bottom};
}

// Reached from inside the question's own mouse and key handlers, so nothing called from here may
// destroy the question; UpdateQuestion and Sync take care of that.
void ChooserWindow::Answer(bool yes) {
    chooser_.AnswerReplace(yes);
    Sync();
}

// Brings the question box in line with the chooser: creates it when one is asked, puts it away
// when it is answered, and leaves one that is already up as it is.
void ChooserWindow::UpdateQuestion() {
    if (!chooser_.AskingReplace()) {
        if (question_) {
            question_->Show(false);
            // The question's handler may still be running further up the call stack, so the object
            // is parked here instead of being destroyed. It goes when the next question comes up
            // or with the window.
            answered_ = std::move(question_);
            // Only after question_ has been emptied: KeysPart would otherwise still name the
            // hidden box as the part that should have the keys.
            layer_.SetFocus(nameBox_->Window());
        }
        return;
    }
    answered_.reset();
    if (question_) return;
    question_ = std::make_unique<Question>(*this);
    // The message can contain a file name, whose bytes need not be UTF-8.
    question_->text = Printable(chooser_.Message());
    // The whole question shows, as far as the chooser is wide.
    const int textWidth = fonts_.Measure(look_.font, question_->text).width + 16;
    // The 16 leaves 8 pixels on each side of the text. In a chooser 420 wide, a question that
    // needs 500 gets 404. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow: a chooser 200 wide would give 184 against 300.
    question_->width = std::clamp(textWidth, Question::kNarrowest, std::max(Question::kNarrowest, Width() - 16));
    const int w = question_->width, h = 68;
    question_->Create(window_, gfx2d::Rect::FromSize((Width() - w) / 2, (Height() - h) / 2, w, h), "UniDialog.Replace");
    layer_.SetFocusOnClick(question_->Window(), true);
    question_->Show(true);
    layer_.Raise(question_->Window());
    layer_.SetFocus(question_->Window());
}

// An open question comes before the part remembered in keys_, so the focus cannot be handed back
// to a field behind it.
window::WindowId ChooserWindow::KeysPart() const { return question_ ? question_->Window() : keys_; }

// Runs whenever a part loses the focus, but acts only if the parent window now has it. Going from
// one part to another with Tab or a click is therefore not undone.
void ChooserWindow::KeepKeys() {
    // The dialog holds the program's keyboard while it runs: the host window
    // taking the focus back (a song finishing its load, a scene change) would
    // send the rest of a typed name, or the arrows meant for the file view,
    // to the program's shortcuts. Another window of the user's choice keeps it.
    if (chooser_.Closed() || layer_.Focus() != setup_.parent) return;
    const window::WindowId to = KeysPart();
    if (to != window::kNoWindow && layer_.Exists(to)) layer_.SetFocus(to);
}

// Passes on the focus that the frame itself receives. If the remembered part is hidden the frame
// keeps it, and OnKeyDown still answers the dialog's keys.
void ChooserWindow::OnFocusChange(bool gained) {
    if (!gained || chooser_.Closed()) return;
    const window::WindowId to = KeysPart();
    if (to != window::kNoWindow && layer_.IsShown(to)) layer_.SetFocus(to);
}

void ChooserWindow::TakeTypedKeys(const TypeAhead& typed) {
    // Each key to the part that has the keys by then (a typed Tab moves on to
    // the file view); none once a typed Enter or Escape has ended the dialog.
    typed.Replay([this]() -> window::WindowHandler* {
        // Null ends the delivery to the parts, and the focus is asked for anew at each key,
        // because the key before may have moved it or closed the dialog.
        if (chooser_.Closed()) return nullptr;
        const window::WindowId focus = layer_.Focus();
        if (question_ && focus == question_->Window()) return question_.get();
        for (auto& x : extras_)
            if (forms::Form* control = x.Control(); control != nullptr && focus == control->Window()) return control;
        if (focus == fileView_->Window()) return fileView_.get();
        if (focus == typeList_->Window()) return typeList_.get();
        // With the focus on none of the parts, the keys go to the name field, or to the files when
        // that is hidden. The cast gives both arms of the condition one type.
        return Shown(StdId::kNameField) ? static_cast<window::WindowHandler*>(nameBox_.get()) : fileView_.get();
    });
}

window::WindowId ChooserWindow::FileViewWindow() const { return fileView_->Window(); }

// Copies the chooser's state into the controls, never the other way, and has to follow each call
// that may change the folder, items, type or name.
void ChooserWindow::Sync() {
    if (chooser_.Closed()) {
        // Hidden but not destroyed, because the answer that closed the chooser may have come from
        // the question's own handler.
        if (question_) question_->Show(false);
        return;
    }
    // Set for as long as the controls are being written, so that nameBox_'s OnChange does not send
    // the text back as typed.
    syncing_ = true;
    std::vector<std::string> rows;
    rows.reserve(chooser_.Items().size());
    // One row for each item in the same order, with none left out: clicks, selection and icons use
    // the row number as the index into Items().
    for (const auto& e : chooser_.Items()) {
        std::string row = Printable(e.name);
        // Without a folder icon brackets tell the folders from the files.
        if (e.isDir && !pictures_.Has(LookPart::FolderIcon)) {
            row.insert(row.begin(), '[');
            row.push_back(']');
        }
        rows.push_back(std::move(row));
    }
    fileView_->SetItems(std::move(rows));
    // The selection is put on after the new rows are in, since its indexes count in them.
    for (auto i : chooser_.Selection()) fileView_->SetSelected(static_cast<int32_t>(i), true);
    // Compared first, so that a Sync that does not change the name leaves the field alone.
    if (nameBox_->Text() != Printable(chooser_.NameText())) nameBox_->SetText(Printable(chooser_.NameText()));
    typeList_->SetListIndex(chooser_.TypeIndex() - 1);
    syncing_ = false;
    UpdateQuestion();
    Repaint();
}

// Hands the list's whole selection to the chooser and shows the name it makes of it. The rows are
// not built again as in Sync, since a click changes neither the folder nor the type.
void ChooserWindow::ListClicked() {
    std::vector<std::size_t> sel;
    for (int32_t i = 0; i < fileView_->ListCount(); ++i)
        if (fileView_->Selected(i)) sel.push_back(static_cast<std::size_t>(i));
    chooser_.SetSelection(std::move(sel));
    syncing_ = true;
    // Written under syncing_ for the same reason as in Sync: sent back as typed text, the name
    // would lose the exact bytes the chooser holds.
    nameBox_->SetText(Printable(chooser_.NameText()));
    syncing_ = false;
    Repaint();
}

// The result of PressOk is not needed, because Sync reads the outcome from the chooser: closed, a
// question, another folder or a message.
void ChooserWindow::Ok() {
    chooser_.PressOk();
    Sync();
}

// The keys that mean the same wherever the focus is. The frame, the question and the file view
// pass on each key, the name field leaves out Backspace, and the other controls send only Enter,
// Escape and Tab.
void ChooserWindow::CommonKey(const window::KeyEvent& e) {
    if (chooser_.Closed()) return;
    // While the question is up Escape answers no instead of cancelling the dialog, and the other
    // keys, Tab among them, do nothing, so the focus stays in the box.
    if (chooser_.AskingReplace()) {
        if (e.keyCode == window::vk::kReturn) Answer(true);
        if (e.keyCode == window::vk::kEscape) Answer(false);
        return;
    }
    switch (e.keyCode) {
        case window::vk::kReturn:
            // Enter on a single chosen folder opens it. Its name is never in the name field, so Ok
            // would act on whatever text stands there instead. The size test also guards front()
            // against an empty selection.
            if (layer_.Focus() == fileView_->Window() && chooser_.Selection().size() == 1 &&
                chooser_.Items()[chooser_.Selection().front()].isDir) {
                chooser_.Activate(chooser_.Selection().front());
                Sync();
            } else {
                Ok();
            }
            break;
        case window::vk::kEscape:
            chooser_.Cancel();
            break;
        case window::vk::kTab: {
            const std::vector<window::WindowId> order = TabOrder();
            if (order.empty()) break;
            const auto at = std::find(order.begin(), order.end(), layer_.Focus());
            const std::size_t n = order.size();
            // Used when the focus is on none of the parts in the order: Tab then starts at the
            // first.
            std::size_t next = 0;
            if (at != order.end()) {
                const std::size_t i = static_cast<std::size_t>(at - order.begin());
                // Adding n before taking 1 away keeps the unsigned index from wrapping: with three
                // parts, Shift+Tab from index 0 gives (0 + 3 - 1) % 3 = 2, the last.
                next = (e.shift & window::kModShift) != 0 ? (i + n - 1) % n : (i + 1) % n;
            }
            layer_.SetFocus(order[next]);
            break;
        }
        case window::vk::kBack:
            if (chooser_.GoUp()) Sync();
            break;
        default:
            break;
    }
}

// Serves the case where the frame has kept the focus because OnFocusChange found no shown part to
// give it to.
void ChooserWindow::OnKeyDown(const window::KeyEvent& e) { CommonKey(e); }

// Worked out at each Tab rather than kept, because the host may enable or disable its controls
// while the dialog is open.
std::vector<window::WindowId> ChooserWindow::TabOrder() const {
    // The standard parts first, then the extra ones in the caller's order.
    // From the name field, where the chooser starts, Tab goes to the files.
    std::vector<window::WindowId> order{nameBox_->Window(), fileView_->Window(), typeList_->Window()};
    for (const auto& x : extras_) {
        if (x.edit) order.push_back(x.edit->Window());
        if (x.list) order.push_back(x.list->Window());
        // Disabled ones take no keys; a static text never does.
        if ((x.combo || x.button || x.check) && x.desc->enabled) order.push_back(x.Control()->Window());
    }
    // The name field and the type list are created even when their switches are off, so the hidden
    // ones have to be dropped here or Tab would stop at a part nobody can see.
    std::erase_if(order, [this](window::WindowId id) { return !layer_.IsShown(id); });
    return order;
}

// Brings the host's entries into the controls. As it runs at each paint of the frame, a host that
// changes an entry needs only a repaint to show it.
void ChooserWindow::SyncExtras() {
    for (auto& x : extras_) {
        const CntlDesc& d = *x.desc;
        // The field copies the user's typing into its description as it goes,
        // so a difference here is the host's own text.
        if (x.edit && x.edit->Text() != d.text) x.edit->SetText(d.text);
        if (x.combo) {
            // The rows are compared first so that an unchanged list is not built again at each
            // paint. The selection comes after them, as it is an index into the new rows.
            if (x.combo->Items() != d.strings) x.combo->SetItems(d.strings);
            x.combo->SetListIndex(d.selection);
            x.combo->SetEnabled(d.enabled);
        }
        // A check box takes its text and enabled state the way a button does; its tick is set
        // apart below, where any state other than 0 shows as checked.
        forms::Button* button = x.check ? x.check.get() : x.button.get();
        if (button != nullptr) {
            button->SetText(d.text);
            button->SetEnabled(d.enabled);
        }
        if (x.check) x.check->SetChecked(d.checkState != 0);
        if (x.label) {
            x.label->SetText(d.text);
            x.label->SetEnabled(d.enabled);
            x.label->SetSunken(d.staticStyle == kSunkenStaticStyle);
        }
    }
}

// Lets a check box or text look transparent. For a control at (50, 80) in a 400 by 300 frame the
// picture goes to (-50, -80, 350, 220), so the control's own (0, 0) shows the frame's pixel at
// (50, 80). False without a frame picture.
bool ChooserWindow::PaintFrameBehind(const gfx2d::SurfaceView& s, const gfx2d::Rect& at) const {
    // The frame's picture as it lies under the control: stretched over the
    // whole frame, seen from the control's corner.
    const gfx2d::Rect frame = GetRect();
    return pictures_.Draw(LookPart::Frame, s,
                          gfx2d::Rect{-at.left, -at.top, frame.Width() - at.left, frame.Height() - at.top});
}

// Handles the parts that are painted and have no window of their own: OK, Cancel, the parent
// folder button and the places. They act on the press, not on the release.
void ChooserWindow::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft || chooser_.Closed()) return;
    const int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
    // The parts behind an open question stay dead until it is answered.
    if (chooser_.AskingReplace()) return;
    if (PartRect(StdId::kOk).Contains(x, y)) return Ok();
    if (PartRect(StdId::kCancel).Contains(x, y)) return chooser_.Cancel();
    if (PartRect(StdId::kParentFolder).Contains(x, y)) {
        chooser_.GoUp();
        return Sync();
    }
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (PlaceRect(i).Contains(x, y)) {
            chooser_.EnterFolder(places_[i]);
            return Sync();
        }
    }
}

void ChooserWindow::DrawText(const gfx2d::SurfaceView& s, int x, int y, const std::string& text, gfx2d::Color c) {
    fonts_.Draw(s, x, y, look_.font, text, c);
}

// A pressed box is drawn flat even with a skin, since the button picture shows it at rest. The
// text is centred by its measured size.
void ChooserWindow::DrawBox(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, const std::string& text, bool pressed) {
    if (pressed || !pictures_.Draw(LookPart::Button, s, r)) {
        gfx2d::Fill(s, r, pressed ? kShade : face_);
        forms::Outline(s, r, kShade);
    }
    const auto ext = fonts_.Measure(look_.font, text);
    DrawText(s, r.left + (r.Width() - ext.width) / 2, r.top + (r.Height() - ext.height) / 2, text, text_);
}

// The ground of the folder field and of the check boxes; what stands in it is drawn over it by the
// caller.
void ChooserWindow::DrawField(const gfx2d::SurfaceView& s, const gfx2d::Rect& r) {
    if (pictures_.Draw(LookPart::Field, s, r)) return;
    gfx2d::Fill(s, r, field_);
    forms::Outline(s, r, kShade);
}

// Paints from back to front: frame, caption, labels, fields and buttons, and the message last.
void ChooserWindow::Paint(const gfx2d::SurfaceView& s) {
    // The caller's texts, strings, selection and state may have changed since.
    SyncExtras();
    if (!pictures_.Draw(LookPart::Frame, s, s.GetBounds())) {
        gfx2d::Fill(s, s.GetBounds(), face_);
        forms::Outline(s, s.GetBounds(), kShade);
    }
    // One pixel in from the left, top and right, so that the flat frame's outline stays visible
    // around it.
    const gfx2d::Rect caption{1, 1, s.width - 1, kCaptionHeight};
    if (!pictures_.Draw(LookPart::Caption, s, caption)) gfx2d::Fill(s, caption, caption_);
    DrawText(s, 6, 3, setup_.title, captionText_);

    auto label = [&](int id, const char* text) {
        if (Shown(id)) {
            const auto r = PartRect(id);
            DrawText(s, r.left, r.top, text, text_);
        }
    };
    label(StdId::kLookInLabel, kLookInText);
    label(StdId::kNameLabel, kNameText);
    label(StdId::kTypeLabel, kTypeText);
    if (Shown(StdId::kLookInCombo)) {
        const auto r = PartRect(StdId::kLookInCombo);
        DrawField(s, r);
        DrawText(s, r.left + 3, r.top + 3, Printable(chooser_.Folder()), text_);
    }
    if (Shown(StdId::kParentFolder)) {
        const gfx2d::Rect r = PartRect(StdId::kParentFolder);
        if (pictures_.Has(LookPart::ParentIcon)) {
            // An empty text draws just the button's face, and the icon goes over it. In a 24 by 22
            // button a 16 by 16 icon starts at (4, 3).
            DrawBox(s, r, "");
            const int h = pictures_.PictureHeight(LookPart::ParentIcon);
            const int w = pictures_.PictureWidth(LookPart::ParentIcon);
            pictures_.DrawIcon(LookPart::ParentIcon, s, r.left + (r.Width() - w) / 2, r.top + (r.Height() - h) / 2);
        } else {
            DrawBox(s, r, "Up");
        }
    }
    if (Shown(StdId::kOk)) DrawBox(s, PartRect(StdId::kOk), chooser_.Settings().open ? "Open" : "Save");
    if (Shown(StdId::kCancel)) DrawBox(s, PartRect(StdId::kCancel), "Cancel");
    for (std::size_t i = 0; i < places_.size(); ++i) {
        const std::string& p = places_[i];
        // Index 0 is the home folder that PlacesFolders puts first. The others show the last part
        // of their path, "/data/Music" as "Music"; without a slash rfind gives npos, and npos + 1
        // is 0, so the whole text shows.
        DrawBox(s, PlaceRect(i), i == 0 ? "Home" : Printable(p.substr(p.rfind('/') + 1)));
    }
    const std::string& message = chooser_.Message();
    // While a question is up the message is its text and stands in the box, so the status line
    // does not repeat it.
    if (!message.empty() && !chooser_.AskingReplace())
        DrawText(s, 6, s.height - kStatusHeight + 2, Printable(message), text_);
}

}  // namespace kv::filedialog
