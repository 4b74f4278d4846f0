#pragma once
// A window's menu bar: drop-down menus by title along the top of a
// top-level window. A click on a title opens its menu below it (a child
// window of the same top-level window, above its other children); a click
// on an enabled item closes the menu and reports the item's identifier; a
// click elsewhere, Escape or a second click on the title closes it. Texts are
// UTF-8; '&' marks the mnemonic letter (not drawn), and a tab separates the
// item's text from its shortcut text, drawn at the right.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Form.h"

namespace kv::forms {

struct MenuItem {
    int32_t id = 0;  // 0: a separator line
    std::string text;
    bool enabled = true;
    bool checked = false;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

class MenuBar : public Form {
public:
    MenuBar(window::WindowLayer& layer, window::FontLibrary& fonts);
    ~MenuBar() override;

    // The menu opening (index): the owner sets its items' states now.
    std::function<void(int32_t menu)> OnOpening;
    // An enabled item was chosen.
    std::function<void(int32_t id)> OnCommand;

    void SetMenus(std::vector<Menu> menus);
    int32_t MenuCount() const { return static_cast<int32_t>(menus_.size()); }
    const Menu& GetMenu(int32_t index) const { return menus_.at(static_cast<std::size_t>(index)); }
    // The item with this identifier in any menu; null when there is none.
    MenuItem* FindItem(int32_t id);
    // The bar's height for its font.
    int32_t BarHeight();
    // A title's place in the bar's pixels.
    Rect TitleRect(int32_t index);

    void OpenMenu(int32_t index);
    void CloseMenu();
    // The open menu's index, -1 when none is open.
    int32_t OpenIndex() const { return open_; }
    // The open menu's window (kNoWindow when none is open) and an item's
    // place in it.
    WindowId MenuWindow() const;
    Rect ItemRect(int32_t item);
    // Chooses an item of the open menu as a click on it does.
    void ChooseItem(int32_t item);

    // A '&'-marked text without its marks, and the text before and after a tab.
    static std::string Label(const std::string& text);
    static std::string ShortcutText(const std::string& text);

    void OnMouseDown(const window::MouseEvent& e) override;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;

private:
    class DropDown;
    int32_t RowHeight();
    int32_t TitleAt(int32_t x);

    std::vector<Menu> menus_;
    int32_t open_ = -1;
    std::unique_ptr<DropDown> drop_;
};

}  // namespace kv::forms
