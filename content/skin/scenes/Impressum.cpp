// IMPRESSUM: the credits, laid over the work scene. Everything it shows comes
// from the skin: the project's name and the free packages the program and
// its content are made with, with their licences.
#include "content/skin/Builders.h"

namespace kv::content {

Scene ImpressumScene() {
    Scene s;
    s.name = "IMPRESSUM";
    s.file = "impressum.xml";
    s.rootNode = "IMPRESSUMSCENE";
    s.window = {320, 160, 640, 520};
    s.windowName = "Credits";

    auto& el = s.elements;
    el.push_back(Surface("IM_BACKGROUND_OBEN", {0, 0, 640, 464}, Look::Plain));
    el.push_back(Surface("IM_BACKGROUND_UNTEN", {0, 464, 640, 56}, Look::Frame));
    {
        Element e = TextField("IM_TEXT_OBEN", {24, 20, 592, 432}, "T_IMPRESSUM_TEXT");
        e.look = Look::Plain;
        e.captionSize = 10;
        e.specials.push_back({"multiLineText", "TRUE"});
        el.push_back(std::move(e));
    }
    {
        Element e = TextField("IM_VERSION", {24, 476, 592, 32}, "T_VERSION");
        e.look = Look::Frame;
        e.captionColour = colours::kTextDim;
        el.push_back(std::move(e));
    }
    s.requiredNames = {"IM_TEXT_OBEN", "IM_BACKGROUND_OBEN", "IM_BACKGROUND_UNTEN", "IM_VERSION"};
    return s;
}

}  // namespace kv::content
