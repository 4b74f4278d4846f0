/*
 * Drives a display backend through create, initialise, level and mode, falling back step by step
 * and turning the outcome into a result code. Both start calls go through Open, which sets open_;
 * the change and exit calls depend on that flag. A mode that is refused at the asked depth is
 * tried again at 32 bits.
 */
#include "tools/DisplayMode.h"

namespace kv::tools {

// Sizes from 1 to 16384 pass. A refused mode leaves lastWidth_ as it was, so ClientWidth still
// tells of the last accepted one.
bool DisplayBackend::SetMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    const bool known = bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !known) return false;
    lastWidth_ = width;
    return true;
}

int32_t DisplayModeSwitch::Open() {
    // A second try stands for the one after initialising the thread's COM.
    if (!backend_.Create() && !backend_.Create()) return -1;
    if (!backend_.Initialise()) return -2;
    open_ = true;
    return 0;
}

int32_t DisplayModeSwitch::ScreenMode(int32_t w, int32_t h, int32_t bpp) {
    if (const int32_t r = Open(); r != 0) return r;
    if (!backend_.SetNormalLevel() && !backend_.SetExclusiveLevel(false)) {
        open_ = false;
        return -3;
    }
    if (Mode(w, h, bpp)) return 0;
    // At the exclusive level the asked depth gets a second chance before 32 bits: a refused 16-bit
    // mode is tried at 16, then at 32.
    if (backend_.SetExclusiveLevel(false)) {
        if (Mode(w, h, bpp) || Mode(w, h, 32)) return 0;
        open_ = false;
        return -4;
    }
    // The object stays open.
    return Mode(w, h, 32) ? 0 : -4;
}

int32_t DisplayModeSwitch::ScreenMode98(int32_t w, int32_t h, int32_t bpp) {
    if (const int32_t r = Open(); r != 0) return r;
    if (!backend_.SetNormalLevel() && !backend_.SetExclusiveLevel(true)) {
        open_ = false;
        return -3;
    }
    // An accepted mode is not enough here: the client width must also equal w, else the exclusive
    // level is tried.
    if (Mode(w, h, bpp) && backend_.ClientWidth() == w) return 0;
    if (backend_.SetExclusiveLevel(true)) {
        if (Mode(w, h, bpp) || Mode(w, h, 32)) return 0;
        open_ = false;
        return -4;
    }
    if (Mode(w, h, 32)) return 0;
    if (!backend_.SetExclusiveLevel(true)) return -4;
    Mode(w, h, 32);
    return 0;
}

int32_t DisplayModeSwitch::ScreenChange(int32_t w, int32_t h, int32_t bpp) {
    if (!open_) {
        ScreenMode(w, h, bpp);
        return 1;
    }
    if (Mode(w, h, bpp)) return 0;
    if (!backend_.SetExclusiveLevel(true)) return -4;
    return Mode(w, h, 32) ? 0 : -4;
}

int32_t DisplayModeSwitch::ScreenExit() {
    if (!open_) return 0;
    open_ = false;
    return 1;
}

}  // namespace kv::tools
