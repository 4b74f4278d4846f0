// Fuzz target: one input read as the chooser's localeset, its grid placed
// and hit at a few points. A grid read must hold exactly columns x rows
// cells, and a hit cell must have a flag and contain the point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/language/LocaleSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<kv::setup::LocaleSet> set =
        kv::setup::ParseLocaleSet(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!set) return 0;
    if (!set->cells.empty() && set->cells.size() != std::size_t(set->columns) * std::size_t(set->rows)) std::abort();
    set->PlaceCells();
    for (int32_t p : {0, 1, 25, 130, 1000, -5}) {
        const kv::setup::FlagCell* hit = set->HitCell(p, p);
        if (hit && (hit->flag.empty() || !(hit->x1 < p && p < hit->x2 && hit->y1 < p && p < hit->y2))) std::abort();
    }
    return 0;
}
