// PROGRESSBOX: the box a long operation shows while it runs. A free window
// that stays on top, with the operation's title, a bar that fills from left
// to right and a button that cancels.
#include "content/skin/Builders.h"

namespace kv::content {

Scene ProgressBoxScene() {
    Scene s;
    s.name = "PROGRESSBOX";
    s.file = "progressbox.xml";
    s.rootNode = "PROGRESSSCENE";
    s.window = {490, 377, 300, 110};
    s.windowName = "Progress";
    s.specials = {{"PARENT", "FALSE"}, {"AlwaysOnTop", "true"}};
    s.masked = true;

    auto& el = s.elements;
    el.push_back(surface("PB_BACKGROUND", {0, 0, 300, 110}, Look::Plain));
    {
        Element e = Button("PB_TITLEMOVER", {0, 0, 300, 28}, "WINDOWMOVER", "M_TITLE", "", Look::Frame);
        e.pictures = Pictures::Single;
        e.command.clear();
        e.commandValue.clear();
        e.captionAlignment = "left";
        el.push_back(std::move(e));
    }
    el.push_back(Meter("PB_BAR", {16, 40, 268, 18}, 50));
    el.push_back(Button("PB_CANCEL", {194, 70, 90, 30}, "BUTTON push", "M_CANCEL", ""));

    s.requiredNames = {"PB_BACKGROUND", "PB_BAR", "PB_CANCEL", "PB_TITLEMOVER"};
    return s;
}

}  // namespace kv::content
