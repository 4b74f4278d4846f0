#pragma once
// The combo box of the default skin: a dark text field with the start button,
// a square key with a down arrow, at its right end; opened, its list drops
// below it in the display colours. The element places the text field, the
// start button and the list rectangle as the combo box's specials.
#include <algorithm>
#include <string>
#include <utility>

#include "content/skin/Scene.h"

typedef struct _cairo cairo_t;

namespace kv::content {

// Draws the combo box in state at w x h; the start button is the square at
// the right end (the key lit in the active states, nothing but the panel in
// the invisible one).
void PaintComboBox(cairo_t* cr, State state, double w, double h);

// A combo box at r whose list opens below it, listHeight high and as wide as
// the box; listScroller names a slider that scrolls the list (empty: none).
// The caption the program writes is left-aligned in the text field.
inline Element ComboBox(std::string name, Rect r, int32_t listHeight, std::string listScroller = {}) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "COMBOBOX";
    e.rect = r;
    e.look = Look::Combo;
    e.caption = "T_BLANK";
    e.captionAlignment = "left";
    e.command = name;
    e.name = std::move(name);
    const int32_t button = std::min(r.height, r.width);
    const auto n = [](int32_t v) { return std::to_string(v); };
    e.specials = {{"TextFieldLeft", "0"},
                  {"TextFieldTop", "0"},
                  {"TextFieldWidth", n(r.width - button)},
                  {"TextFieldHeight", n(r.height)},
                  {"StartButtonLeft", n(r.width - button)},
                  {"StartButtonTop", "0"},
                  {"StartButtonWidth", n(button)},
                  {"StartButtonHeight", n(r.height)},
                  {"ListLeft", "0"},
                  {"ListTop", n(r.height)},
                  {"ListWidth", n(r.width)},
                  {"ListHeight", n(listHeight)},
                  {"FONT", "DejaVu Sans"},
                  {"FontSize", n(std::clamp(r.height * 2 / 5, 7, 12))},
                  {"BACKCOLOR", "&H171412"},
                  {"ForeColor", colours::kText}};
    if (!listScroller.empty()) e.specials.push_back({"ListScroller", std::move(listScroller)});
    return e;
}

}  // namespace kv::content
