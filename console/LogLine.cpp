/*
 * Builds the texts of the log's lines and of the values shown beside them. Numbers go through
 * std::to_chars, which ignores the locale and writes no terminator, so each result is cut at the
 * returned end pointer. BuildLogLine puts the finished pieces together.
 */
#include "console/LogLine.h"

#include <charconv>
#include <system_error>

namespace kv::console {

std::string NarrowUtf16(const char16_t* text) {
    std::string out;
    if (text == nullptr) return out;
    // One byte per code unit: U+20AC becomes 0xAC, and a surrogate pair becomes two bytes.
    for (; *text != 0; ++text) out += static_cast<char>(static_cast<unsigned char>(*text & 0xFF));
    return out;
}

std::string NarrowUtf16(const char16_t* text, std::size_t limit) {
    std::string out;
    if (text == nullptr) return out;
    // The limit is tested before the unit is read, so text[limit] is never touched.
    for (std::size_t i = 0; i < limit && text[i] != 0; ++i)
        out += static_cast<char>(static_cast<unsigned char>(text[i] & 0xFF));
    return out;
}

std::string IntegerText(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatText(double value) {
    // Six decimals as printf's "%f" writes them, without the locale's comma;
    // the largest double needs some 320 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

std::string PointerText(uintptr_t value) {
    char buffer[24];
    // One byte is held back for the 'h' appended next.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, 16);
    *result.ptr++ = 'h';
    return std::string(buffer, result.ptr);
}

// With 1500 ms, module "Net" and text "up" the line is "1500 Net: up". Only a null moduleName
// drops the prefix; an empty name still writes ": ".
std::string BuildLogLine(bool timeInfo, uint32_t elapsedMs, const std::string* moduleName, std::string_view text) {
    std::string line;
    if (timeInfo) {
        line += IntegerText(static_cast<int32_t>(elapsedMs));
        line += ' ';
    }
    if (moduleName != nullptr) {
        line += *moduleName;
        line += ": ";
    }
    line += text;
    return line;
}

}  // namespace kv::console
