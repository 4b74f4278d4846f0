/*
 * Paints a small fixed set of named box pictures from the shared looks.
 */
#include "content/skin/ModalBoxPictures.h"

namespace kv::content {

// The two button pictures share one size, as do the two check pictures, so either of a pair fits
// the same place.
std::vector<std::pair<std::string, Picture>> ModalBoxPictures() {
    return {
        {"face.bmp", Paint(Look::Panel, State::Passive, 48, 48)},
        {"button.bmp", Paint(Look::Button, State::Passive, 48, 24)},
        {"button_pointed.bmp", Paint(Look::Button, State::PassiveRollover, 48, 24)},
        {"check.bmp", Paint(Look::Display, State::Passive, 16, 16)},
        {"check_ticked.bmp", Paint(Look::Led, State::Active, 16, 16)},
        {"field.bmp", Paint(Look::Frame, State::Passive, 32, 16)},
    };
}

}  // namespace kv::content
