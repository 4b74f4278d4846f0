#pragma once
// The view's side of the caller's window: messages sent to it (mouse button
// flags and packed points, virtual keys with their flag words) and questions
// it shows the user.
#include <array>
#include <cstdint>
#include <string>

#include "gfx/treelist/KuvoTreeList.h"
#include "platform/window/Types.h"

namespace kv::treelist {

class CallerWindow {
public:
    CallerWindow() = default;
    explicit CallerWindow(const KuvoParentWindow& parent) : parent_(parent) {}
    const KuvoParentWindow& Parent() const { return parent_; }
    void Send(uint32_t message, uint32_t wParam, uint32_t lParam) const;
    // The user's answer: 1 for Yes or OK; 0 when nobody can be asked.
    int32_t Ask(const std::string& text, int32_t kind) const;

private:
    KuvoParentWindow parent_{};
};

// Caption of every question the views ask.
inline constexpr const char* kAskCaption = "KuvoTree";

// x in the low and y in the high 16 bits (each as a signed 16-bit value).
uint32_t PackPoint(int32_t x, int32_t y);
// The wParam of a mouse message: the pressed button's flag (none for a
// release) and the held modifier keys.
uint32_t MouseFlags(int32_t pressedButton, int32_t shift);

// Flag words of key messages (scan code in bits 0-7, extended bit 8,
// previous state bit 14, transition bit 15), with auto-repeat told apart by
// the keys still held down.
class KeyFlags {
public:
    uint32_t Down(int32_t keyCode);
    uint32_t Up(int32_t keyCode);

private:
    std::array<bool, 256> held_{};
};

// The set-1 scan code of a virtual key with the extended bit (0x100); 0 for
// keys without one.
uint32_t ScanCodeOf(int32_t keyCode);

}  // namespace kv::treelist
