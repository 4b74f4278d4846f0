/*
 * Ranks two sample texts, giving 0 only when they are identical byte for byte.
 */
#include "shell/state/SampleText.h"

namespace kv::shell {

int CompareSampleText(std::string_view a, std::string_view b) {
    if (const int folded = cp1252::CompareNoCase(a, b); folded != 0) return folded;
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

}  // namespace kv::shell
