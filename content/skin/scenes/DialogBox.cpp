// DIALOGBOX: the program's message box. A free window that stays on top,
// rounded by its mask. The program writes the title, the texts and the
// button captions each time it shows the box, and hides what it does not use.
#include "content/skin/Builders.h"

namespace kv::content {
namespace {

// A text the program writes; it sits on the plain background.
Element BoxLabel(std::string name, Rect r, std::string alignment = "left") {
    Element e = TextField(std::move(name), r, "T_BLANK", std::move(alignment));
    // The box hides the labels a question does not use.
    e.subtyp += " invisible";
    e.look = Look::Plain;
    e.captionSize = 10;
    e.specials.push_back({"multiLineText", "TRUE"});
    return e;
}

}  // namespace

Scene DialogBoxScene() {
    Scene s = BoxScene("DIALOGBOX", "dialogbox.xml", "DIALOGSCENE", "Message", {440, 332, 400, 200}, "DB_");
    auto& el = s.elements;
    el.push_back(BoxLabel("DB_LABEL2", {16, 36, 368, 60}));
    el.push_back(BoxLabel("DB_LABEL1", {16, 98, 368, 24}));
    {
        Element e;
        e.kind = "BUTTON";
        e.name = "DB_TEXTEDIT";
        e.subtyp = "TEXTEDIT";
        e.rect = {16, 126, 368, 24};
        e.look = Look::Display;
        e.pictures = Pictures::Single;
        e.command = "DB_TEXTEDIT";
        el.push_back(std::move(e));
    }
    el.push_back(Button("DB_CHECKBOX", {16, 128, 20, 20}, "BUTTON invisible", "", "", Look::Led));
    el.push_back(BoxLabel("DB_LABEL3", {42, 126, 342, 24}));
    el.push_back(Button("DB_BUTTON1", {196, 158, 90, 30}, "BUTTON push invisible", "M_OK", ""));
    el.push_back(Button("DB_BUTTON2", {294, 158, 90, 30}, "BUTTON push invisible", "M_NO", ""));

    s.requiredNames = {"DB_BUTTON1", "DB_BUTTON2", "DB_CHECKBOX", "DB_BACKGROUND", "DB_LABEL1",
                       "DB_LABEL2",  "DB_LABEL3",  "DB_TEXTEDIT", "DB_TITLEMOVER"};
    return s;
}

}  // namespace kv::content
