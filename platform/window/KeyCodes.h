#pragma once
// Virtual key codes as the skin and its hosts expect them (the values of the
// classic desktop key codes: letters and digits are their upper-case ASCII
// codes). Backends translate their own key symbols into these.
#include <cstdint>

namespace kv::window::vk {

inline constexpr int32_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
                         kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22,
                         kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                         kInsert = 0x2D, kDelete = 0x2E, kDigit0 = 0x30, kLetterA = 0x41, kNumpad0 = 0x60,
                         kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70,
                         kNumLock = 0x90, kScroll = 0x91, kOemSemicolon = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC,
                         kOemMinus = 0xBD, kOemPeriod = 0xBE, kOemSlash = 0xBF, kOemTilde = 0xC0,
                         kOemOpenBracket = 0xDB, kOemBackslash = 0xDC, kOemCloseBracket = 0xDD, kOemQuote = 0xDE;

// Highest code a key state table has to hold.
inline constexpr int32_t kMaxCode = 0xFF;

}  // namespace kv::window::vk
