#include "content/skin/UniDialogPictures.h"

namespace kv::content {

std::vector<std::pair<std::string, Picture>> UniDialogPictures() {
    // The same at every level: the chooser stretches them to its parts.
    return {
        {"unidialog/frame.bmp", paint(Look::Panel, State::Passive, 48, 48)},
        {"unidialog/caption.bmp", paint(Look::Frame, State::Passive, 48, 20)},
        {"unidialog/button.bmp", paint(Look::Button, State::Passive, 48, 24)},
        {"unidialog/field.bmp", paint(Look::Display, State::Passive, 48, 24)},
    };
}

}  // namespace kv::content
