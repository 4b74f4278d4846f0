#pragma once
// The skin's cursor shapes. The shape is application-wide: the window layer
// shows the current one over every window of the program, overriding each
// window's own cursor, until another shape is chosen; the default shape hands
// each window its own cursor back.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv::skin {

enum class CursorShape { Default, Hourglass, Custom };

// A two-colour cursor picture, 32 x 32 pixels, rows top to bottom.
struct CursorPicture {
    static constexpr int kSize = 32;
    enum class Pixel : uint8_t { Transparent, Black, White };
    std::array<std::array<Pixel, kSize>, kSize> pixels{};
    int hotX = 0;
    int hotY = 0;
};

// A pointing hand, index finger up, hot spot at the fingertip.
const CursorPicture& HandCursorPicture();
// All pixels transparent.
const CursorPicture& NullCursorPicture();

// What the window layer shows; Custom comes with its picture.
struct CursorState {
    CursorShape shape = CursorShape::Default;
    const CursorPicture* picture = nullptr;
};

// The application-wide cursor setting that the window layer reads, and an
// optional listener it installs to apply changes at once.
CursorState CurrentCursor();
void SetCursorListener(std::function<void(const CursorState&)> listener);

class ZkCursor {
public:
    void MausUhr();
    void MausZeiger();
    void MausHand();
    void NullMaus();
    void UnloadAll() {}

    // Members of the common set every skin object answers; they do nothing.
    std::monostate GetValue(std::string_view) const { return {}; }
    void SetValue(std::string_view, std::string_view) {}
    std::monostate UniversalObjectBefehl(std::string_view, const std::vector<std::string>& = {}) { return {}; }
};

}  // namespace kv::skin
