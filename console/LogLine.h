#pragma once
// How the message log writes its lines: the elapsed time, the module's name
// and the text, and the texts of the integer, float and pointer messages.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::console {

// One line of the log, in the colour of its module.
struct LogLine {
    std::string text;
    uint32_t colour = 0;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// UTF-16 narrowed to 8-bit text by keeping the low byte of each code unit;
// a null text gives the empty text.
std::string NarrowUtf16(const char16_t* text);
// At most limit code units are read.
std::string NarrowUtf16(const char16_t* text, std::size_t limit);

// The number texts every locale writes the same: "-5", "0.500000", "1234abcdh".
std::string IntegerText(int32_t value);
std::string FloatText(double value);
std::string PointerText(uintptr_t value);

// "[elapsed ]" when timeInfo, "[name: ]" when there is a module, then text.
std::string BuildLogLine(bool timeInfo, uint32_t elapsedMs, const std::string* moduleName, std::string_view text);

}  // namespace kv::console
