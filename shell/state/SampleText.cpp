#include "shell/state/SampleText.h"

#include <algorithm>

namespace kv::shell {

unsigned char FoldSampleByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Latin-1 small letters, but not the division sign, and y with diaeresis,
    // whose capital lies in the 0x80 row.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A:  // s caron
            return 0x8A;
        case 0x9C:  // oe
            return 0x8C;
        case 0x9E:  // z caron
            return 0x8E;
        case 0xFF:  // y diaeresis
            return 0x9F;
        default:
            return c;
    }
}

int CompareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = FoldSampleByte(static_cast<unsigned char>(a[i]));
        const int y = FoldSampleByte(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareSampleText(std::string_view a, std::string_view b) {
    if (const int folded = CompareFolded(a, b); folded != 0) return folded;
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

bool ContainsFolded(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (CompareFolded(text.substr(i, needle.size()), needle) == 0) return true;
    return false;
}

}  // namespace kv::shell
