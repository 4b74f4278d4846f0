// The per-scene lists of mouse-active elements in hit-test order (the top
// layer first), built once after the element factory so that a mouse move
// compares no type keyword.
#include "skin/engine/ActiveElementLists.h"

#include <algorithm>

#include "common/CaseFolding.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

bool IsMouseActiveElement(const ZkElement& e) {
    if (e.ActiveElement && cp1252::ContainsNoCase(e.BSubTyp, "BUTTON")) return true;
    if (cp1252::ContainsNoCase(e.BSubTyp, "scroller")) return true;
    static constexpr const char* kAlwaysActive[] = {"TURNER",    "TURNTABLE",  "STRIP",     "WINDOWMOVER",
                                                    "COMBOBOX",  "SAMPLEPOOL", "ANIMATION", "EQUALIZER",
                                                    "WAVEGRAPH", "drummatrix"};
    return std::ranges::any_of(kAlwaysActive, [&](const char* k) { return cp1252::EqualNoCase(e.BSubTyp, k); });
}

void ZkAppMaster2::BuildActiveElementLists() {
    Step("BuildActiveElementLists");
    ActiveElementLists.assign(SceneRecords.size(), {});
    for (size_t s = 1; s < SceneRecords.size(); ++s) {
        const ZkTransferScene* scene = SceneRecords[s].get();
        if (scene == nullptr) continue;
        std::vector<int32_t>& list = ActiveElementLists[s];
        auto take = [&](const std::string& name) {
            if (name.empty() || !ElementIndexByName.Has(name)) return;
            const int32_t i = ElementIndexByName.Get(name);
            const ZkElement* e = Element(i);
            // One entry per name: the index a name resolves to is always the same.
            if (e == nullptr || !IsMouseActiveElement(*e) || std::ranges::count(list, i) != 0) return;
            list.push_back(i);
        };
        for (int32_t k = 1; k <= scene->GetLastElementNumber(); ++k) take(scene->GetLastElement(k));
        for (int32_t k = 1; k <= scene->GetSecondElementNumber(); ++k) take(scene->GetSecondElement(k));
        for (int32_t k = 1; k <= scene->GetFirstElementNumber(); ++k) take(scene->GetFirstElement(k));
    }
}

}  // namespace kv::skin
