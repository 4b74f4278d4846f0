#pragma once
// The element record a test makes one element from: an element of the scene
// MAIN with its name, type, rectangle and command; every other field as the
// skin database leaves it, for the test to set what its case is about.
#include <cstdint>
#include <string>

#include "kv/skin/transfer.h"

namespace kv::test {

struct ElementPlace {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

inline skin::ZkTransferbutton ElementRecord(const std::string& name, const std::string& subtyp, ElementPlace place,
                                            const std::string& function, const std::string& value = {}) {
    skin::ZkTransferbutton r;
    r.buttonname = name;
    r.Buttonsubtyp = subtyp;
    r.scene = "MAIN";
    r.left = place.left, r.top = place.top, r.width = place.width, r.height = place.height;
    r.FunctionName = function;
    r.FunctionValue = value;
    return r;
}

}  // namespace kv::test
