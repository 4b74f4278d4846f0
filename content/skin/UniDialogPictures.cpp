#include "content/skin/UniDialogPictures.h"

#include <cairo.h>

#include <cstddef>
#include <memory>

#include "content/skin/Palette.h"

namespace kv::content {

namespace {

constexpr int32_t kIcon = 16;
// The chooser leaves this colour out of an icon (a BMP has no transparency).
constexpr Rgb kIconKey{1, 0, 1};

enum class Icon { Folder, File, Parent };

// Picks between two colours: part 0 is a, 1 is b.
Rgb Mixed(Rgb a, Rgb b, double part) {
    return {a.r + (b.r - a.r) * part, a.g + (b.g - a.g) * part, a.b + (b.b - a.b) * part};
}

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
            SetSource(cr, Mixed(kAccent, kEdgeDark, 0.5));
            cairo_stroke(cr);
            if (icon == Icon::Parent) {
                // An arrow up out of the folder.
                SetSource(cr, kEdgeDark);
                cairo_move_to(cr, 8, 6);
                cairo_line_to(cr, 12, 10);
                cairo_line_to(cr, 4, 10);
                cairo_close_path(cr);
                cairo_fill(cr);
                cairo_rectangle(cr, 7, 10, 2, 3);
                cairo_fill(cr);
            }
            break;
        case Icon::File:
            // A page with its top right corner folded.
            cairo_move_to(cr, 3, 1);
            cairo_line_to(cr, 10, 1);
            cairo_line_to(cr, 13, 4);
            cairo_line_to(cr, 13, 15);
            cairo_line_to(cr, 3, 15);
            cairo_close_path(cr);
            SetSource(cr, kEdgeLight);
            cairo_fill(cr);
            cairo_move_to(cr, 3.5, 1.5);
            cairo_line_to(cr, 9.5, 1.5);
            cairo_line_to(cr, 12.5, 4.5);
            cairo_line_to(cr, 12.5, 14.5);
            cairo_line_to(cr, 3.5, 14.5);
            cairo_close_path(cr);
            SetSource(cr, kEdgeDark);
            cairo_stroke(cr);
            cairo_move_to(cr, 10, 1);
            cairo_line_to(cr, 10, 4);
            cairo_line_to(cr, 13, 4);
            cairo_close_path(cr);
            SetSource(cr, kKey);
            cairo_fill(cr);
            break;
    }
}

Picture IconPicture(Icon icon) {
    Picture p;
    p.width = p.height = kIcon;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kIcon, kIcon), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> ctx(cairo_create(surface.get()), &cairo_destroy);
    DrawIcon(ctx.get(), icon);
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    p.bgr.resize(static_cast<std::size_t>(kIcon) * kIcon * 3);
    for (int32_t y = 0; y < kIcon; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint8_t* out = p.bgr.data() + static_cast<std::size_t>(y) * kIcon * 3;
        for (int32_t x = 0; x < kIcon; ++x) {
            out[x * 3 + 0] = static_cast<uint8_t>(row[x] & 0xFF);
            out[x * 3 + 1] = static_cast<uint8_t>((row[x] >> 8) & 0xFF);
            out[x * 3 + 2] = static_cast<uint8_t>((row[x] >> 16) & 0xFF);
        }
    }
    return p;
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
