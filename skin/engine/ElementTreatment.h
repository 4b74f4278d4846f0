#pragma once
// What the element factory hands the engine for each element record: the
// element object and how the engine's start-up step treats it (what its
// CreateElement is given, what it is handed afterwards, whether it gets its
// scene window as canvas, joins one of the engine's type lists and its
// scene's layer). The engine knows no element class; the factory that does
// (the skin library's keyword table, or a test's own maker) is handed in
// through the engine's platform.
#include <cstdint>
#include <functional>
#include <memory>

#include "kv/skin/transfer.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

// The argument lists of CreateElement. Every class reads what its list names
// from the context; the lists with extras get the engine's collections too.
enum class ElementArgs : uint8_t {
    NoCreate,  // the object is made and filed but never created
    A,
    AOpenLists,
    AAnimationLists,
    ATextMaster,
    B,
    C,
    E,
    F,
    G,
    H,
    J,
    K,
    L,
};

enum class AfterCreate : uint8_t { Nothing, FadeCollection, Interface };
enum class TypeList : uint8_t { None, ComboBoxes, BarRulers, DrumMatrices };

struct ElementTreatment {
    // The class the element was made as, for the queries by kind (the animator
    // by name, the bar ruler's step buttons); null: none of them. A literal:
    // the engine keeps a copy.
    const char* className = nullptr;
    ElementArgs args = ElementArgs::A;
    AfterCreate after = AfterCreate::Nothing;
    bool canvas = true;  // given its scene window once created
    TypeList list = TypeList::None;
    bool layer = true;  // filed in its scene's layer by its record's Order
    // Handed the switch-on and switch-off animation lists after creation.
    bool animationColls = false;
};

struct MadeElement {
    std::unique_ptr<ZkElement> element;  // null: the record gets no element
    ElementTreatment treatment;
};

using ElementMaker = std::function<MadeElement(const ZkTransferbutton&)>;

}  // namespace kv::skin
