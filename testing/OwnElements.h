#pragma once
// The element factory of a test that makes its elements itself. The engine
// treats each element as the skin library's keyword table treats its
// keyword's row (the lists its CreateElement is given, the fade list, the
// interface, the type lists, the class the animator and step queries look
// for), but creates every one, gives it its scene's canvas, files it in its
// layer whatever its keyword and hands it the animation lists, so a test's
// stand-in sees all the engine would ever give it.
#include <functional>
#include <memory>
#include <utility>

#include "kv/skin/transfer.h"
#include "skin/engine/ElementTreatment.h"
#include "skin/library/ElementFactory.h"

namespace kv::test {

using ElementMakerOfTest = std::function<std::unique_ptr<skin::ZkElement>(const skin::ZkTransferbutton&)>;

inline skin::ElementMaker OwnElements(ElementMakerOfTest make) {
    return [make = std::move(make)](const skin::ZkTransferbutton& record) {
        skin::ElementTreatment how;
        if (const skin::ElementKind* kind = skin::FindElementKind(record.Buttonsubtyp)) {
            how = skin::TreatmentOf(*kind);
            if (how.args == skin::ElementArgs::NoCreate) how.args = skin::ElementArgs::A;
        }
        how.canvas = true;
        how.layer = true;
        how.animationColls = true;
        return skin::MadeElement{make(record), how};
    };
}

}  // namespace kv::test
