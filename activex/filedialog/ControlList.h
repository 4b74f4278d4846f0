#pragma once
// The caller's extra controls around the chooser's standard area: a table of
// at most 20 entries with ids 1424 + position, looked up by exact name.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::filedialog {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

enum class CntlType { Button = 0, Edit = 1, CheckBox = 2, Static = 3, ComboBox = 4, ListBox = 5 };

// Where a control is anchored: beside the standard area, or below the file
// type row (under its label, its field, stretched to the field's right edge)
// or below the Cancel button.
enum class CntlAlign { RightColumn = 0, B2 = 1, B2S = 2, B1 = 3, B3 = 4 };

inline constexpr int kSunkenStaticStyle = 0x1000;

// A control's place as a definition (or AddCntl) gives it, every edge clamped
// to this many pixels either way: no screen is larger, and the layout's sums
// of edges and anchors then stay far inside an int.
inline constexpr long kMaxControlCoordinate = 16384;
inline Rect ControlRect(long left, long top, long width, long height) {
    const auto clamp = [](long v) {
        return int(v < -kMaxControlCoordinate  ? -kMaxControlCoordinate
                   : v > kMaxControlCoordinate ? kMaxControlCoordinate
                                               : v);
    };
    const int l = clamp(left), t = clamp(top);
    return Rect{l, t, clamp(long(l) + clamp(width)), clamp(long(t) + clamp(height))};
}

struct CntlDesc {
    std::string nameId;
    Rect rect;  // relative to the anchor until laid out
    CntlAlign alignment = CntlAlign::RightColumn;
    std::string text = "NO TEXT!!";
    CntlType type = CntlType::Static;
    int controlId = 0;
    bool autoSize = false;
    int checkState = 0;
    bool enabled = true;
    int staticStyle = 0;
    std::vector<std::string> strings;
    int dropDownHeight = 0;
    int selection = -1;
};

// Upper-cased type, alignment and style words to their codes.
CntlType ParseCntlType(std::string_view word);
CntlAlign ParseCntlAlign(std::string_view word);

class ControlList {
public:
    static constexpr std::size_t kCapacity = 20;
    static constexpr int kFirstControlId = 1424;

    // Entries never move: the chooser's window keeps pointers to them.
    ControlList() { entries_.reserve(kCapacity); }

    // False (and nothing added) once the table is full.
    bool Add(CntlType type, Rect rect, std::string nameId, CntlAlign alignment, bool autoSize, std::string_view style);

    // The first entry with exactly this name, or null.
    CntlDesc* Find(std::string_view nameId);
    const CntlDesc* Find(std::string_view nameId) const;

    bool SetText(std::string_view nameId, std::string text);
    std::string GetText(std::string_view nameId) const;
    void SetCheck(std::string_view nameId, bool checked);
    int GetCheck(std::string_view nameId) const;
    void AddString(std::string_view nameId, std::string text);
    void SetDropDownHeight(std::string_view nameId, int height);
    void SetSelection(std::string_view nameId, int index);
    int GetSelection(std::string_view nameId) const;
    void Enable(std::string_view nameId, bool enabled);

    std::vector<CntlDesc>& Entries() { return entries_; }
    const std::vector<CntlDesc>& Entries() const { return entries_; }

private:
    std::vector<CntlDesc> entries_;
};

}  // namespace kv::filedialog
