#pragma once
// The display-mode switch of the full-screen animator: the result codes of
// the three start and change calls over a display whose mode can be asked
// for. The desktop's display is never switched (the animator's window covers
// the screen as it is), so the default display only checks that the mode is
// one a screen has.
#include <cstdint>

namespace kv::tools {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual bool Create() { return true; }
    virtual bool Initialise() { return true; }
    virtual bool SetNormalLevel() { return true; }
    // Level A is the NT family's exclusive full-screen level, B the older one's.
    virtual bool SetExclusiveLevel(bool /*levelB*/) { return true; }
    virtual bool SetMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    // The full-screen client width after a mode was set.
    virtual int32_t ClientWidth() { return lastWidth_; }

protected:
    int32_t lastWidth_ = 0;
};

class DisplayModeSwitch {
public:
    explicit DisplayModeSwitch(DisplayBackend& backend) : backend_(backend) {}
    // 0 set; -1 no object; -2 not initialised; -3 no level; -4 no mode.
    int32_t ScreenMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    // As ScreenMode, with the older family's level and the width read back.
    int32_t ScreenMode98(int32_t width, int32_t height, int32_t bitsPerPixel);
    // 0 set; 1 there was no object (ScreenMode ran); -4 no exclusive level,
    // else the last attempt's result (here -4).
    int32_t ScreenChange(int32_t width, int32_t height, int32_t bitsPerPixel);
    // 1 an object was released, 0 there was none.
    int32_t ScreenExit();
    bool IsOpen() const { return open_; }

private:
    int32_t Open();
    bool Mode(int32_t w, int32_t h, int32_t bpp) { return backend_.SetMode(w, h, bpp); }

    DisplayBackend& backend_;
    bool open_ = false;
};

}  // namespace kv::tools
