// The SDL backend's text input, clipboard and pointer warp.
#include <SDL.h>

#include "platform/window/SdlBackend.h"

namespace kv::window {

// SDL's text input stays on for the program's whole life, because key events
// take their typed character from it; switching it on for a window only
// places the input method's window at the caret.
void SdlBackend::SetTextInput(WindowId topLevel, bool on, const Rect& caret) {
    if (!on || natives_.count(topLevel) == 0) return;
    SDL_Rect r{caret.left, caret.top, caret.Width(), caret.Height()};
    SDL_SetTextInputRect(&r);
}

void SdlBackend::SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

std::string SdlBackend::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlBackend::WarpPointer(Point screen) { SDL_WarpMouseGlobal(screen.x, screen.y); }

}  // namespace kv::window
