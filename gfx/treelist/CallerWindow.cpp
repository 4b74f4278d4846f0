/*
 * Passes the view's messages and questions to the caller through its callbacks, and computes the
 * numbers those messages carry. Points and mouse state are packed without stored state, while key
 * flag words also depend on which keys are held. Down and Up must therefore both see the key
 * events, or a first press is reported as a repeat.
 */
#include "gfx/treelist/CallerWindow.h"

#include "platform/window/KeyCodes.h"

namespace kv::treelist {

// Without a message callback the message is dropped silently.
void CallerWindow::Send(uint32_t message, uint32_t wParam, uint32_t lParam) const {
    if (parent_.message != nullptr) parent_.message(parent_.context, message, wParam, lParam);
}

// The callback's answer is returned unchanged. It gets a pointer into text, which it must not keep
// after the call.
int32_t CallerWindow::Ask(const std::string& text, int32_t kind) const {
    if (parent_.ask == nullptr) return 0;
    return parent_.ask(parent_.context, kAskCaption, text.c_str(), kind);
}

uint32_t PackPoint(int32_t x, int32_t y) {
    // Masking x stops the sign bits of a negative value from overwriting y: (-2, 5) packs to
    // 0x0005FFFE.
    return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

uint32_t MouseFlags(int32_t pressedButton, int32_t shift) {
    uint32_t flags = 0;
    if (pressedButton & window::kButtonLeft) flags |= kKuvoMkLButton;
    if (pressedButton & window::kButtonRight) flags |= kKuvoMkRButton;
    if (pressedButton & window::kButtonMiddle) flags |= kKuvoMkMButton;
    if (shift & window::kModShift) flags |= kKuvoMkShift;
    if (shift & window::kModCtrl) flags |= kKuvoMkControl;
    return flags;
}

// Letters match in upper case only, as virtual keys use those codes. The place in the row gives
// the scan code: 'D' is third in its row, so 0x1E + 2 = 0x20.
uint32_t ScanCodeOf(int32_t keyCode) {
    namespace vk = window::vk;
    constexpr uint32_t kExtended = 0x100;
    // Letters in keyboard rows, as the scan codes run.
    static constexpr char kRow1[] = "QWERTYUIOP", kRow2[] = "ASDFGHJKL", kRow3[] = "ZXCVBNM";
    for (int i = 0; kRow1[i] != 0; ++i)
        if (keyCode == kRow1[i]) return 0x10u + static_cast<uint32_t>(i);
    for (int i = 0; kRow2[i] != 0; ++i)
        if (keyCode == kRow2[i]) return 0x1Eu + static_cast<uint32_t>(i);
    for (int i = 0; kRow3[i] != 0; ++i)
        if (keyCode == kRow3[i]) return 0x2Cu + static_cast<uint32_t>(i);
    if (keyCode >= '1' && keyCode <= '9') return 0x02u + static_cast<uint32_t>(keyCode - '1');
    // On the keyboard 0 comes after 9, so it follows 9's 0x0A and cannot join the range above.
    if (keyCode == '0') return 0x0B;
    if (keyCode >= vk::kF1 && keyCode <= vk::kF1 + 9) return 0x3Bu + static_cast<uint32_t>(keyCode - vk::kF1);
    switch (keyCode) {
        // F11 and F12 do not continue the run of F1 to F10, which ends at 0x44.
        case vk::kF1 + 10:
            return 0x57;
        case vk::kF1 + 11:
            return 0x58;
        case vk::kEscape:
            return 0x01;
        case vk::kBack:
            return 0x0E;
        case vk::kTab:
            return 0x0F;
        case vk::kReturn:
            return 0x1C;
        case vk::kControl:
            return 0x1D;
        case vk::kShift:
            return 0x2A;
        case vk::kMenu:
            return 0x38;
        case vk::kSpace:
            return 0x39;
        // The numeric keypad shares these low bytes; the extended bit marks the separate
        // navigation keys.
        case vk::kHome:
            return kExtended | 0x47;
        case vk::kUp:
            return kExtended | 0x48;
        case vk::kPrior:
            return kExtended | 0x49;
        case vk::kLeft:
            return kExtended | 0x4B;
        case vk::kRight:
            return kExtended | 0x4D;
        case vk::kEnd:
            return kExtended | 0x4F;
        case vk::kDown:
            return kExtended | 0x50;
        case vk::kNext:
            return kExtended | 0x51;
        case vk::kInsert:
            return kExtended | 0x52;
        case vk::kDelete:
            return kExtended | 0x53;
        default:
            return 0;
    }
}

uint32_t KeyFlags::Down(int32_t keyCode) {
    constexpr uint32_t kPreviouslyDown = 0x4000;
    uint32_t flags = ScanCodeOf(keyCode);
    if (keyCode >= 0 && keyCode < 256) {
        bool& held = held_[static_cast<std::size_t>(keyCode)];
        // The old state is read before it is set: the first 'A' gives 0x1E, a repeat 0x401E. Codes
        // outside the table never count as repeats.
        if (held) flags |= kPreviouslyDown;
        held = true;
    }
    return flags;
}

uint32_t KeyFlags::Up(int32_t keyCode) {
    // A release sets both the previous-state and the transition bit, so 'A' gives 0xC01E.
    constexpr uint32_t kReleased = 0xC000;
    if (keyCode >= 0 && keyCode < 256) held_[static_cast<std::size_t>(keyCode)] = false;
    return ScanCodeOf(keyCode) | kReleased;
}

}  // namespace kv::treelist
