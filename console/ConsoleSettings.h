#pragma once
// What the console keeps between runs, under the settings key
// "Software/Kuvo/kvConsole", every value a decimal text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kv/settings/SettingsKey.h"

namespace kv::console {

inline constexpr const char* kSettingsKey = "Software/Kuvo/kvConsole";

struct ConsoleSettings {
    std::string path;       // "path": the export folder of the log
    int32_t active = 1;     // "active": the log adds lines
    int32_t timeInfo = 1;   // "timeinfo": lines begin with the elapsed milliseconds
    int32_t latency = 100;  // "latency": the watch window's refresh period in ms
    int32_t topmost = 0;    // "topmost": the window stays on top
    int32_t enumerate = 0;  // "enum": kept and toggled only
    int32_t view = 0;       // "view": 0 message log, 1 watch window
    int32_t tab1 = 100;     // "tab1".."tab3": the watch window's column stops
    int32_t tab2 = 200;
    int32_t tab3 = 300;
    int32_t x = 50;  // "x", "y", "width", "height": the window's outer rectangle
    int32_t y = 50;
    int32_t width = 400;
    int32_t height = 300;
    friend bool operator==(const ConsoleSettings&, const ConsoleSettings&) = default;
};

// Every digit, in order, makes value * 10 + digit; a '-' anywhere makes the
// result negative; everything else is ignored; no digits give 0. Digits past
// the range of 32 bits wrap instead of overflowing.
int32_t ParseSettingNumber(std::string_view text);

// The settings of a key's values: without a key every default stays; a
// value the key lacks reads as an empty text (0 for numbers). Afterwards a
// negative x or y becomes 0, so the window opens on the screen.
ConsoleSettings SettingsFromValues(const std::optional<settings::SettingsValues>& values);
settings::SettingsValues ValuesOf(const ConsoleSettings& settings);

ConsoleSettings LoadConsoleSettings();
// Silent when the key cannot be written.
void SaveConsoleSettings(const ConsoleSettings& settings);

}  // namespace kv::console
