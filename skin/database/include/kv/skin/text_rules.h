#pragma once
// Text rules shared by the skin readers: case-insensitive names, the number
// and scaling rules, colour texts and the backslash path joins of skin data.
// Texts are Windows-1252 bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv::skin {

// Name -> 1-based index; keys compare without regard to case (the Windows-1252
// rule of common/CaseFolding.h) and the first entry of a name keeps it.
class NameCollection {
public:
    // False when the key was already present (nothing changes then).
    bool Add(std::string_view key, int32_t index);
    std::optional<int32_t> Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).has_value(); }
    void Clear() { map_.clear(); }
    std::size_t size() const { return map_.size(); }

private:
    std::unordered_map<std::string, int32_t> map_;
};

// A decimal text (optional sign, optional fraction, surrounding blanks) as a
// signed 32-bit number, a fraction rounded to nearest with halves to even;
// nullopt for anything else or a value outside 32 bits.
std::optional<int32_t> ParseSkinNumber(std::string_view text);

// (value * factor + 18) / 40 truncated toward zero; nullopt when a step leaves
// the signed 32-bit range.
std::optional<int32_t> ScaleCoordinate(int32_t value, int32_t factor);

// "&H" or "0x" prefix dropped, padded to six digits, returned behind "&H".
std::string RgbHexen(std::string_view colour);

// The folder with "\" appended when missing, then the relative path without
// one leading "\".
std::string AddPaths(std::string_view folder, std::string_view relative);
// "\" appended when missing; every "\.." removed with the component before it.
std::string NormalizePath(std::string_view path);
// 1-based position of the last occurrence (case ignored), 0 when none.
int32_t FindLast(std::string_view text, std::string_view searched);

// Path rule of the application XML: a value not ending in "\" gets one in
// front; so an empty value becomes "\".
std::string LeadingBackslashUnlessTrailing(std::string_view value);
// The graphics folder inserted behind the last "\" (or in front).
std::string InsertGraphicsFolder(std::string_view path, std::string_view graphicsFolder);

}  // namespace kv::skin
