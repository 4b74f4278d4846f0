#pragma once
// The console's small dialogs (the export box, the Modules dialog, the
// notice box) share their window: a top-level window of the dialog colour,
// centred on the console window and owned by it, focused by a click, its
// events going to the dialog.
#include <cstdint>
#include <string>

#include "console/windows/ViewLook.h"
#include "platform/window/WindowLayer.h"

namespace kv::console {

inline constexpr gfx2d::Color kDialogBack = 0xFFECE9D8;

inline window::WindowId OpenDialogWindow(window::WindowLayer& layer, window::WindowId owner, int32_t width,
                                         int32_t height, const std::string& title, window::WindowHandler* handler) {
    const Rect ownerRect = layer.GetRect(owner);
    const window::WindowId id =
        layer.Create(window::kNoWindow,
                     Rect::FromSize(ownerRect.left + (ownerRect.Width() - width) / 2,
                                    ownerRect.top + (ownerRect.Height() - height) / 2, width, height),
                     title, kDialogBack);
    layer.SetTitle(id, title);
    layer.SetOwner(id, owner);
    layer.SetFocusOnClick(id, true);
    layer.SetHandler(id, handler);
    return id;
}

}  // namespace kv::console
