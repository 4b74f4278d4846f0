#pragma once
// A chooser's definition as the dialogs file gives it: the kind, the switches
// of the standard area and the extra controls. Read apart from the control so
// a definition from any file can be checked without a window.

#include <array>
#include <string>
#include <string_view>

#include "activex/filedialog/ControlList.h"
#include "kv/xml/document.h"

namespace kv::filedialog {

struct DialogDefinition {
    bool open = false;
    bool multiSelection = false;
    // In StdSwitch order; a switch is off only where the file says "NO".
    std::array<bool, 6> switches{true, true, true, true, true, true};
};

// Reads the dialog named `id` (a child of any "Dialogs" element) into
// `definition`, appending its extra controls to `controls` (those past the
// list's capacity are dropped, as AddCntl drops them). On failure returns
// false with the reason in `error`; `definition` and `controls` may then hold
// part of the dialog and are the caller's to throw away.
bool ReadDialogDefinition(const kv::xml::Document& document, std::string_view id, DialogDefinition& definition,
                          ControlList& controls, std::string& error);

}  // namespace kv::filedialog
