// PROGRESSBOX: the box a long operation shows while it runs: the operation's
// title, a bar that fills from left to right and a button that cancels.
#include "content/skin/Builders.h"

namespace kv::content {

Scene ProgressBoxScene() {
    Scene s = BoxScene("PROGRESSBOX", "progressbox.xml", "PROGRESSSCENE", "Progress", {490, 377, 300, 110}, "PB_");
    s.elements.push_back(Meter("PB_BAR", {16, 40, 268, 18}, 50));
    s.elements.push_back(Button("PB_CANCEL", {194, 70, 90, 30}, "BUTTON push", "M_CANCEL", ""));
    s.requiredNames = {"PB_BACKGROUND", "PB_BAR", "PB_CANCEL", "PB_TITLEMOVER"};
    return s;
}

}  // namespace kv::content
