// libFuzzer target: any bytes as a dialogs file; every dialog it names is
// read, and the extra controls of each one that reads are laid out around the
// standard area with and without the places bar. Nothing read may leave the
// list's capacity or the screen's coordinate range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "activex/filedialog/DialogDefinition.h"
#include "activex/filedialog/DialogLayout.h"

using namespace kv::filedialog;

namespace {

bool InRange(int v) { return v >= -kMaxControlCoordinate && v <= kMaxControlCoordinate; }

void ReadAndLayOut(const kv::xml::Document& document, const std::string& id) {
    DialogDefinition definition;
    ControlList controls;
    std::string error;
    if (!ReadDialogDefinition(document, id, definition, controls, error)) {
        if (error.empty()) __builtin_trap();
        return;
    }
    if (controls.Entries().size() > ControlList::kCapacity) __builtin_trap();
    for (const CntlDesc& e : controls.Entries())
        if (!InRange(e.rect.left) || !InRange(e.rect.top) || !InRange(e.rect.right) || !InRange(e.rect.bottom))
            __builtin_trap();
    for (const bool placesBar : {false, true}) {
        const LayoutResult laid =
            LayOutExtraControls(AnchorsOf(MakeStandardArea(placesBar)), controls.Entries(), placesBar);
        if (laid.placed.size() != controls.Entries().size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::xml::Document document;
    if (!document.LoadString(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    for (const auto& container : document.ElementsByTagName("Dialogs"))
        for (const auto& dialog : container.ChildNodes()) ReadAndLayOut(document, dialog.BaseName());
    // A name no dialog has is refused with its reason.
    ReadAndLayOut(document, "NoSuchDialog");
    return 0;
}
