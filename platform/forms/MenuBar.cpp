/*
 * Draws a row of titles and shows the open menu in a DropDown window, made as a child of the bar's
 * own parent. The bar holds the state, menus_ and open_, and the drop-down reads both through its
 * reference to the bar, using ItemRect for painting and hit-testing alike. A title click leads to
 * OpenMenu or CloseMenu, an item click to ChooseItem, which closes the menu before it reports the
 * command. Closing only hides the drop-down, so the next opening uses it again. A non-negative
 * open_ indexes menus_ directly, so the two must change together.
 */
#include "platform/forms/MenuBar.h"

#include <algorithm>

#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms {
namespace {

constexpr gfx2d::Color kBarBack = 0xFFECE9D8;
constexpr gfx2d::Color kGrey = 0xFF808080;
constexpr gfx2d::Color kHighlight = 0xFF316AC5;
constexpr int32_t kTitlePadding = 8;  // each side of a title
constexpr int32_t kItemLeft = 20;     // room for the tick
constexpr int32_t kShortcutGap = 24;
constexpr int32_t kSeparatorHeight = 7;

}  // namespace

// The open menu's items, a child of the bar's top-level window.
class MenuBar::DropDown final : public Form {
public:
    explicit DropDown(MenuBar& bar) : Form(bar.Layer(), bar.Fonts()), bar_(bar) { SetFocusOnClick(true); }

    void OnMouseDown(const window::MouseEvent& e) override {
        if (e.button != window::kButtonLeft) return;
        const int32_t y = static_cast<int32_t>(e.y);
        for (int32_t i = 0; i < ItemCount(); ++i) {
            if (bar_.ItemRect(i).Contains(static_cast<int32_t>(e.x), y)) {
                // Separators and disabled items come here too; ChooseItem ignores them, and the
                // menu stays open.
                bar_.ChooseItem(i);
                return;
            }
        }
    }
    void OnKeyDown(const window::KeyEvent& e) override {
        if (e.keyCode == window::vk::kEscape) bar_.CloseMenu();
    }
    void OnFocusChange(bool gained) override {
        // A click anywhere else takes the keys away: the menu closes. A
        // click on the bar leaves it to the bar, which closes the menu or
        // opens another.
        if (gained) return;
        // Closing here on a bar click would set open_ to -1 before the bar sees the press, and a
        // second click on the title would then reopen the menu instead of closing it.
        if (Layer().WindowAt(Layer().CursorPos()) == bar_.Window()) return;
        bar_.CloseMenu();
    }
    void Refresh() { Repaint(); }

protected:
    void Paint(const gfx2d::SurfaceView& s) override {
        gfx2d::Fill(s, s.GetBounds(), kBarBack);
        Outline(s, s.GetBounds(), kGrey);
        if (bar_.open_ < 0) return;
        const Menu& menu = bar_.menus_[static_cast<std::size_t>(bar_.open_)];
        for (int32_t i = 0; i < ItemCount(); ++i) {
            const MenuItem& item = menu.items[static_cast<std::size_t>(i)];
            const Rect r = bar_.ItemRect(i);
            if (item.id == 0) {
                // A one-pixel line in the middle of the 7-pixel separator, with three pixels above
                // and three below.
                gfx2d::Fill(s, Rect{r.left + 2, r.top + 3, r.right - 2, r.top + 4}, kGrey);
                continue;
            }
            const gfx2d::Color ink = item.enabled ? look_.fore : kGrey;
            if (item.checked) fonts_.Draw(s, r.left + 6, r.top + 2, look_.font, "\xE2\x9C\x93", ink);
            fonts_.Draw(s, r.left + kItemLeft, r.top + 2, look_.font, Label(item.text), ink);
            const std::string shortcut = ShortcutText(item.text);
            if (!shortcut.empty()) {
                // Measured first so that shortcuts end on a common line, 8 pixels before the
                // item's right edge.
                const int32_t w = fonts_.Measure(look_.font, shortcut).width;
                fonts_.Draw(s, r.right - 8 - w, r.top + 2, look_.font, shortcut, ink);
            }
        }
    }

private:
    int32_t ItemCount() const {
        return bar_.open_ < 0 ? 0
                              : static_cast<int32_t>(bar_.menus_[static_cast<std::size_t>(bar_.open_)].items.size());
    }
    MenuBar& bar_;
};

MenuBar::MenuBar(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {
    look_.back = kBarBack;
    // The bar does not take the keys on a click, since the open drop-down closes itself when it
    // loses them to another window.
    SetFocusOnClick(false);
}

// Defined here because the unique_ptr can delete a DropDown only where that class is complete; the
// header just declares it.
MenuBar::~MenuBar() = default;

std::string MenuBar::Label(const std::string& text) {
    std::string out;
    const std::string before = text.substr(0, text.find('\t'));
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Skips the mark and keeps the next character: "&File" gives "File" and "A&&B" gives
        // "A&B". A lone '&' at the very end has nothing to mark and is kept.
        if (before[i] == '&' && i + 1 < before.size()) ++i;  // "&&" draws one '&'
        out += before[i];
    }
    return out;
}

std::string MenuBar::ShortcutText(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

void MenuBar::SetMenus(std::vector<Menu> menus) {
    // Must come before the replacement, because open_ could otherwise point past the end of the
    // new menus.
    CloseMenu();
    menus_ = std::move(menus);
    Repaint();
}

// Identifier 0 finds nothing, since all separators share it; with duplicates the first wins. The
// pointer leads into menus_ and must not be kept across SetMenus.
MenuItem* MenuBar::FindItem(int32_t id) {
    for (Menu& m : menus_)
        for (MenuItem& item : m.items)
            if (item.id == id && id != 0) return &item;
    return nullptr;
}

// The 4 extra pixels leave two above and two below the text, which is drawn at top + 2.
int32_t MenuBar::RowHeight() { return fonts_.Measure(look_.font, "Ag").height + 4; }

int32_t MenuBar::BarHeight() { return RowHeight() + 2; }

// Titles lie side by side from x = 0, each its text plus 16 pixels: texts 20 and 30 wide give 0 to
// 36 and 36 to 82. An index that names no title gives an empty rectangle.
Rect MenuBar::TitleRect(int32_t index) {
    int32_t x = 0;
    for (int32_t i = 0; i < MenuCount(); ++i) {
        const int32_t w =
            fonts_.Measure(look_.font, Label(menus_[static_cast<std::size_t>(i)].title)).width + 2 * kTitlePadding;
        if (i == index) return Rect{x, 0, x + w, BarHeight()};
        x += w;
    }
    return {};
}

int32_t MenuBar::TitleAt(int32_t x) {
    for (int32_t i = 0; i < MenuCount(); ++i) {
        const Rect r = TitleRect(i);
        if (x >= r.left && x < r.right) return i;
    }
    return -1;
}

Rect MenuBar::ItemRect(int32_t item) {
    if (open_ < 0) return {};
    const Menu& menu = menus_[static_cast<std::size_t>(open_)];
    int32_t width = 0;
    for (const MenuItem& i : menu.items) {
        const int32_t shortcut = fonts_.Measure(look_.font, ShortcutText(i.text)).width;
        // The widest item sets the width: a label of 60 with a shortcut of 40 needs 20 + 60 + 24 +
        // 40 + 16 = 160, and each item then spans 2 to 158.
        width = std::max(width, kItemLeft + fonts_.Measure(look_.font, Label(i.text)).width +
                                    (shortcut > 0 ? kShortcutGap + shortcut : 0) + 16);
    }
    int32_t y = 2;
    for (int32_t i = 0; i < static_cast<int32_t>(menu.items.size()); ++i) {
        const int32_t h = menu.items[static_cast<std::size_t>(i)].id == 0 ? kSeparatorHeight : RowHeight();
        if (i == item) return Rect{2, y, width - 2, y + h};
        y += h;
    }
    return Rect{0, 0, width, y + 2};  // past the last item: the whole menu
}

void MenuBar::OpenMenu(int32_t index) {
    if (!Exists() || index < 0 || index >= MenuCount()) return;
    CloseMenu();
    // Called before anything is measured, so texts the owner changes now count towards the menu's
    // size.
    if (OnOpening) OnOpening(index);
    // Has to be set before ItemRect, which returns an empty rectangle while no menu is open.
    open_ = index;
    if (!drop_) {
        drop_ = std::make_unique<DropDown>(*this);
        drop_->SetLook(look_);
    }
    const Rect title = TitleRect(index);
    // The item count is one past the last index, which makes ItemRect answer the size of the whole
    // menu.
    const Rect all = ItemRect(static_cast<int32_t>(menus_[static_cast<std::size_t>(index)].items.size()));
    const Rect bar = GetRect();
    // The drop-down shares the bar's parent, so the title's place is shifted by the bar's own.
    // Creating it again moves the existing window under the new title.
    drop_->Create(layer_.Parent(window_),
                  Rect::FromSize(bar.left + title.left, bar.top + title.bottom, all.Width(), all.Height()),
                  "MenuBar.Menu");
    drop_->Refresh();
    drop_->Show(true);
    layer_.Raise(drop_->Window());
    // With the keys the drop-down hears Escape, and losing them later is what closes it on a click
    // elsewhere.
    layer_.SetFocus(drop_->Window());
    Repaint();
}

void MenuBar::CloseMenu() {
    if (open_ < 0) return;
    // Cleared before hiding: if hiding takes the keys away, OnFocusChange may call CloseMenu
    // again, and that call then returns at once.
    open_ = -1;
    if (drop_) drop_->Show(false);
    Repaint();
}

WindowId MenuBar::MenuWindow() const { return open_ >= 0 && drop_ ? drop_->Window() : window::kNoWindow; }

void MenuBar::ChooseItem(int32_t item) {
    if (open_ < 0) return;
    const Menu& menu = menus_[static_cast<std::size_t>(open_)];
    if (item < 0 || item >= static_cast<int32_t>(menu.items.size())) return;
    const MenuItem chosen = menu.items[static_cast<std::size_t>(item)];
    if (chosen.id == 0 || !chosen.enabled) return;
    // The handler finds no menu open and may itself call OpenMenu or SetMenus; chosen is a copy
    // and does not depend on menus_.
    CloseMenu();
    if (OnCommand) OnCommand(chosen.id);
}

void MenuBar::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    const int32_t index = TitleAt(static_cast<int32_t>(e.x));
    // A press right of the last title gives -1 and closes the menu, as does one on the title
    // already open.
    if (index < 0 || index == open_)
        CloseMenu();
    else
        OpenMenu(index);
}

void MenuBar::Paint(const gfx2d::SurfaceView& s) {
    gfx2d::Fill(s, s.GetBounds(), look_.back);
    for (int32_t i = 0; i < MenuCount(); ++i) {
        const Rect r = TitleRect(i);
        const bool open = i == open_;
        if (open) gfx2d::Fill(s, r, kHighlight);
        fonts_.Draw(s, r.left + kTitlePadding, r.top + 3, look_.font, Label(menus_[static_cast<std::size_t>(i)].title),
                    open ? look_.selectionFore : look_.fore);
    }
}

}  // namespace kv::forms
