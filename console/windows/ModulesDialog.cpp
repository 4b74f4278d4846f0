/*
 * Shows the console's modules in a list and switches them on and off. rows_ is a sorted copy of
 * the console's entries in the same order as the list's items, so a list index is also an index
 * into rows_. "All" and "None" change the console and then rebuild both through Fill, while the
 * check box changes one row in place. Close hides the window and posts the closed call.
 */
#include "console/windows/ModulesDialog.h"

#include <algorithm>

#include "common/CaseFolding.h"
#include "console/windows/DialogWindow.h"
#include "console/windows/ViewLook.h"
#include "platform/window/KeyCodes.h"

namespace kv::console {
namespace {

// The dialog's layout in pixels: dialog units of the 8-point dialog font
// (a horizontal unit 1.5 pixels, a vertical one 1.625).
constexpr int32_t Dx(int32_t units) { return units * 3 / 2; }
// Integer division drops the fraction: 95 units are 1235 / 8 = 154 pixels.
constexpr int32_t Dy(int32_t units) { return units * 13 / 8; }
constexpr Rect Du(int32_t x, int32_t y, int32_t w, int32_t h) { return Rect::FromSize(Dx(x), Dy(y), Dx(w), Dy(h)); }

// The tab parts the name from the state, which starts at the tab stop set on the list, 60 units or
// 90 pixels in.
std::string EntryText(const ModuleEntry& m) {
    return window::FontLibrary::Cp1252ToUtf8(m.name) + '\t' + (m.enabled ? "enabled" : "disabled");
}

}  // namespace

ModulesDialog::ModulesDialog(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts,
                             window::WindowId owner, std::function<void()> closed)
    : console_(console),
      layer_(layer),
      closed_(std::move(closed)),
      list_(layer, fonts, false, false),
      enabled_(layer, fonts),
      all_(layer, fonts),
      none_(layer, fonts),
      close_(layer, fonts) {
    const int32_t w = Dx(169), h = Dy(147);
    window_ = OpenDialogWindow(layer, owner, w, h, "Modules", this);

    forms::Look look;
    look.font = ConsoleFont();
    forms::Look dialogLook = look;
    dialogLook.back = kDialogBack;
    list_.SetLook(look);
    list_.SetScrollBar(14);
    list_.SetTabStop(Dx(60));
    list_.Create(window_, Du(5, 5, 160, 95), "Modules.List");
    enabled_.SetLook(dialogLook);
    enabled_.SetText("Enabled");
    enabled_.Create(window_, Du(10, 105, 42, 10), "Modules.Enabled");
    all_.SetLook(dialogLook);
    all_.SetText("All");
    all_.Create(window_, Du(10, 125, 20, 14), "Modules.All");
    none_.SetLook(dialogLook);
    none_.SetText("None");
    none_.Create(window_, Du(40, 125, 35, 14), "Modules.None");
    close_.SetLook(dialogLook);
    close_.SetText("Close");
    close_.Create(window_, Du(110, 125, 50, 14), "Modules.Close");
    for (forms::Form* f : std::initializer_list<forms::Form*>{&list_, &enabled_, &all_, &none_, &close_}) f->Show(true);

    list_.OnClick = [this] { SelectionChanged(); };
    enabled_.OnClick = [this] { CheckClicked(); };
    all_.OnClick = [this] {
        // Taken before Fill, which replaces the rows that Selected looks in.
        ConsoleModule* keep = Selected();
        console_.SetAllModulesEnabled(true);
        Fill(keep);
    };
    none_.OnClick = [this] {
        ConsoleModule* keep = Selected();
        console_.SetAllModulesEnabled(false);
        Fill(keep);
    };
    close_.OnClick = [this] { Close(); };
    // Escape closes the dialog from whichever control has the keys.
    const auto escape = [this](const window::KeyEvent& k) {
        if (k.keyCode == window::vk::kEscape) Close();
    };
    list_.OnKeyPreview = escape;
    enabled_.OnKeyPreview = escape;
    all_.OnKeyPreview = escape;
    none_.OnKeyPreview = escape;
    close_.OnKeyPreview = escape;
    Fill(nullptr);
    layer.Show(window_, true);
    layer.Raise(window_, true);
    layer.SetFocus(list_.Window());
}

ModulesDialog::~ModulesDialog() {
    if (layer_.Exists(window_)) {
        // Cut the link first, so that destroying the window sends nothing to an object already
        // being taken down.
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void ModulesDialog::Fill(ConsoleModule* select) {
    rows_ = console_.Modules();
    // Sorted as a sorted list box keeps its entries: by text, case aside.
    std::stable_sort(rows_.begin(), rows_.end(), [](const ModuleEntry& a, const ModuleEntry& b) {
        // Only the name is compared, so switching a module never moves its row; names that differ
        // in case alone keep the console's order.
        return cp1252::CompareNoCase(a.name, b.name) < 0;
    });
    // While the list is rebuilt its items and rows_ do not match, so a selection call in between
    // must be ignored; SelectionChanged runs once at the end instead.
    filling_ = true;
    list_.Clear();
    // -1 selects nothing in an empty list; otherwise the first row stands until the wanted module
    // is found.
    int32_t at = rows_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        list_.AddItem(EntryText(rows_[i]));
        if (rows_[i].module == select) at = static_cast<int32_t>(i);
    }
    list_.SetListIndex(at);
    filling_ = false;
    SelectionChanged();
}

ConsoleModule* ModulesDialog::Selected() const {
    const int32_t i = list_.ListIndex();
    // A list index of -1, or one past the rows, gives a null module, which Fill takes as no wish
    // for a particular row.
    return i >= 0 && i < static_cast<int32_t>(rows_.size()) ? rows_[static_cast<std::size_t>(i)].module : nullptr;
}

void ModulesDialog::SelectionChanged() {
    if (filling_) return;
    const int32_t i = list_.ListIndex();
    // With no row selected the range test fails first, so the box is cleared and rows_ is not
    // read.
    enabled_.SetChecked(i >= 0 && i < static_cast<int32_t>(rows_.size()) && rows_[static_cast<std::size_t>(i)].enabled);
}

void ModulesDialog::CheckClicked() {
    const int32_t i = list_.ListIndex();
    if (i < 0 || i >= static_cast<int32_t>(rows_.size())) return;
    ModuleEntry& row = rows_[static_cast<std::size_t>(i)];
    // The box agrees with the row already, as after SelectionChanged has set it, so there is
    // nothing to pass on to the console.
    if (enabled_.Checked() == row.enabled) return;
    row.enabled = enabled_.Checked();
    console_.SetModuleEnabled(row.module, row.enabled);
    // The row, the console and the list text change together; no new sort or Fill is needed, and
    // the selection stays.
    list_.SetList(i, EntryText(row));
}

void ModulesDialog::OnKeyDown(const window::KeyEvent& e) {
    if (e.keyCode == window::vk::kEscape) Close();
}

void ModulesDialog::Close() {
    // A second close, say Escape after a click on "Close", must not post closed_ again.
    if (closing_) return;
    closing_ = true;
    layer_.Show(window_, false);
    // The owner destroys the dialog, which must not happen inside its own
    // handler: the call waits for the layer's next pass.
    if (closed_) layer_.Post(closed_);
}

}  // namespace kv::console
