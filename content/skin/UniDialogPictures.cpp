#include "content/skin/UniDialogPictures.h"

#include <cairo.h>

#include "content/skin/CairoPicture.h"
#include "content/skin/Palette.h"

namespace kv::content {

namespace {

constexpr int32_t kIcon = 16;
// The chooser leaves this colour out of an icon (a BMP has no transparency).
constexpr Rgb kIconKey{1, 0, 1};

enum class Icon { Folder, File, Parent };

void DrawIcon(cairo_t* cr, Icon icon) {
    // Hard edges: a blend with the key colour would show as a pink fringe.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, kIconKey);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    switch (icon) {
        case Icon::Folder:
        case Icon::Parent:
            cairo_rectangle(cr, 1, 3, 6, 2);
            cairo_rectangle(cr, 1, 5, 14, 9);
            SetSource(cr, kAccent);
            cairo_fill(cr);
            cairo_rectangle(cr, 1.5, 5.5, 13, 8);
            SetSource(cr, Blend(kAccent, kEdgeDark, 0.5));
            cairo_stroke(cr);
            if (icon == Icon::Parent) {
                // An arrow up out of the folder.
                SetSource(cr, kEdgeDark);
                Polygon(cr, {{8, 6}, {12, 10}, {4, 10}});
                cairo_fill(cr);
                cairo_rectangle(cr, 7, 10, 2, 3);
                cairo_fill(cr);
            }
            break;
        case Icon::File:
            // A page with its top right corner folded.
            Polygon(cr, {{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
            SetSource(cr, kEdgeLight);
            cairo_fill(cr);
            Polygon(cr, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}});
            SetSource(cr, kEdgeDark);
            cairo_stroke(cr);
            Polygon(cr, {{10, 1}, {10, 4}, {13, 4}});
            SetSource(cr, kKey);
            cairo_fill(cr);
            break;
    }
}

Picture IconPicture(Icon icon) {
    return DrawPicture(kIcon, kIcon, [icon](cairo_t* cr) { DrawIcon(cr, icon); });
}

}  // namespace

std::vector<std::pair<std::string, Picture>> UniDialogPictures() {
    // The same at every level: the chooser stretches them to its parts and
    // draws the icons as they are.
    return {
        {"unidialog/frame.bmp", Paint(Look::Panel, State::Passive, 48, 48)},
        {"unidialog/caption.bmp", Paint(Look::Frame, State::Passive, 48, 20)},
        {"unidialog/button.bmp", Paint(Look::Button, State::Passive, 48, 24)},
        {"unidialog/field.bmp", Paint(Look::Display, State::Passive, 48, 24)},
        {"unidialog/list.bmp", Paint(Look::Display, State::Passive, 48, 48)},
        {"unidialog/scrolltrack.bmp", Paint(Look::Track, State::Passive, 16, 48)},
        {"unidialog/scrollhead.bmp", Paint(Look::Head, State::Passive, 16, 32)},
        {"unidialog/folder.bmp", IconPicture(Icon::Folder)},
        {"unidialog/file.bmp", IconPicture(Icon::File)},
        {"unidialog/parent.bmp", IconPicture(Icon::Parent)},
    };
}

}  // namespace kv::content
