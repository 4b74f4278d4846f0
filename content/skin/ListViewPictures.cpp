/*
 * Draws the list pictures with cairo and returns them as finished file bytes paired with their
 * names. ListViewFiles sends the tile and the header strip through DrawPicture and EncodeBmp, then
 * runs each icon drawer through DrawIcon, which yields straight-alpha pixels, and EncodeIco, which
 * wraps them with a mask. The drawers and the names from ListIconFiles are separate lists joined
 * by index, so their order and length must agree.
 */
#include "content/skin/ListViewPictures.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>

#include "content/skin/CairoPicture.h"
#include "content/skin/Palette.h"

namespace kv::content {

namespace {
// The icon drawers use fixed coordinates on a 16 by 16 grid, so changing this resizes the canvas
// but not the drawings.
constexpr int32_t kIconSide = 16;
constexpr int32_t kTileSide = 32;
// The gallery's list view states the same 1280 and 20 as its header picture's size; keep them in
// step.
constexpr int32_t kHeaderWidth = 1280, kHeaderHeight = 20;

// Appends the low bytes of v, lowest first, whatever the machine's byte order: 1128 (0x468) in
// four bytes becomes 68 04 00 00. At most four bytes make sense for a 32-bit v.
void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 16 x 16 picture with alpha drawn by draw.
std::vector<uint8_t> DrawIcon(const std::function<void(cairo_t*)>& draw) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSide, kIconSide), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    draw(cr.get());
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<uint8_t> bgra(static_cast<std::size_t>(kIconSide) * kIconSide * 4);
    for (int32_t y = 0; y < kIconSide; ++y) {
        // The stride counts bytes, so the row is found before the cast. Read as whole 32-bit
        // values, a pixel has alpha in its top byte on either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < kIconSide; ++x) {
            // Cairo keeps premultiplied colour; icons keep it straight.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Divides by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
            // = 128. Alpha 0 must not reach the division, and the cap keeps the result within a
            // byte.
            const auto straight = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            uint8_t* out = bgra.data() + (static_cast<std::size_t>(y) * kIconSide + x) * 4;
            out[0] = static_cast<uint8_t>(straight(p & 0xFF));
            out[1] = static_cast<uint8_t>(straight((p >> 8) & 0xFF));
            out[2] = static_cast<uint8_t>(straight((p >> 16) & 0xFF));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return bgra;
}

// Adds a closed path for the caller to fill or stroke. The arcs run clockwise from the top right
// corner, and cairo joins each to the next with the straight side; the new sub-path stops a line
// being drawn from an earlier point.
void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The half-pixel coordinates let a line of width 1 cover whole pixels: centred on 1.5, it spans 1
// to 2. When open, the box turns into the brighter back and a slanted flap is laid over it.
void Folder(cairo_t* cr, bool open) {
    SetSource(cr, kAccent);
    cairo_rectangle(cr, 1.5, 3.5, 6, 2);
    cairo_fill(cr);
    RoundedBox(cr, 1.5, 4.5, 13, 9, 1);
    SetSource(cr, open ? kAccentRollover : kAccent);
    cairo_fill_preserve(cr);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (open) {
        cairo_move_to(cr, 3.5, 13.5);
        cairo_line_to(cr, 5.5, 7.5);
        cairo_line_to(cr, 15.5, 7.5);
        cairo_line_to(cr, 13.5, 13.5);
        cairo_close_path(cr);
        SetSource(cr, kAccent);
        cairo_fill_preserve(cr);
        SetSource(cr, kEdgeDark);
        cairo_stroke(cr);
    }
}

// A sheet with a folded corner, and the mark draw puts on it.
void Sheet(cairo_t* cr, Rgb mark, const std::function<void(cairo_t*)>& draw) {
    cairo_move_to(cr, 3.5, 1.5);
    cairo_line_to(cr, 10.5, 1.5);
    cairo_line_to(cr, 13.5, 4.5);
    cairo_line_to(cr, 13.5, 14.5);
    cairo_line_to(cr, 3.5, 14.5);
    cairo_close_path(cr);
    SetSource(cr, kEdgeLight);
    cairo_fill_preserve(cr);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Set before draw runs, so a mark need not choose its own colour.
    SetSource(cr, mark);
    draw(cr);
}

void WaveMark(cairo_t* cr) {
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 4.5, 9);
    // The step at i = 0 lands on the starting point; the rest trace 1.6 waves around y = 9,
    // reaching up to 3 either way.
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, 4.5 + i, 9 - 3 * std::sin(i * M_PI / 2.5));
    cairo_stroke(cr);
}

void Bars(cairo_t* cr, int count) {
    // Heights cycle through 2, 4 and 6 on a common base at y = 12. Four bars end at x = 13, just
    // inside the sheet's right edge.
    for (int i = 0; i < count; ++i) cairo_rectangle(cr, 5 + i * 2.2, 12 - (i % 3 + 1) * 2, 1.4, (i % 3 + 1) * 2);
    cairo_fill(cr);
}
}  // namespace

// bgra must hold width * height * 4 bytes, since the loops below read by those bounds. A 16 by 16
// icon has 1024 pixel bytes and 64 mask bytes, 1128 with the info header, and 1150 in the whole
// file.
std::string EncodeIco(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    // Mask rows hold one bit a pixel, padded to a multiple of four bytes: 16 pixels need two bytes
    // but take four.
    const int32_t maskStride = ((width + 31) / 32) * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
    const uint32_t maskBytes = static_cast<uint32_t>(maskStride * height);
    const uint32_t imageBytes = 40 + pixelBytes + maskBytes;
    std::string out;
    PutLe(out, 0, 2);  // reserved
    PutLe(out, 1, 2);  // an icon
    PutLe(out, 1, 2);  // one picture
    // The size fields are single bytes; 256 wraps to 0, which the icon format reads as 256.
    out.push_back(static_cast<char>(width & 0xFF));
    out.push_back(static_cast<char>(height & 0xFF));
    PutLe(out, 0, 2);   // no palette, reserved
    PutLe(out, 1, 2);   // planes
    PutLe(out, 32, 2);  // bits
    PutLe(out, imageBytes, 4);
    // The offset is the 6-byte file header plus the 16-byte entry.
    PutLe(out, 22, 4);  // the picture follows the one entry
    // The picture: an info header of twice the height (colour and mask).
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height * 2), 4);
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, 0, 4);
    PutLe(out, pixelBytes + maskBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The format stores rows bottom first, while bgra starts at the top.
    for (int32_t y = height - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(bgra.data()) + static_cast<std::size_t>(y) * width * 4,
                   static_cast<std::size_t>(width) * 4);
    // A set bit marks a fully transparent pixel, with the leftmost pixel in the highest bit: x =
    // 10 sets 0x20 in byte 1. Partly transparent pixels stay clear and rely on their alpha.
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskStride), '\0');
        for (int32_t x = 0; x < width; ++x)
            if (bgra[(static_cast<std::size_t>(y) * width + x) * 4 + 3] == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

// The gallery's list view cuts the 5-character prefix and 4-character extension off these names to
// get its icon names, so a new entry must keep that shape.
std::vector<std::string> ListIconFiles() {
    return {"icon_folder.ico", "icon_folder_open.ico", "icon_wave.ico",  "icon_mp3.ico",
            "icon_packed.ico", "icon_song.ico",        "icon_other.ico", "icon_link.ico"};
}

std::vector<std::pair<std::string, std::string>> ListViewFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(kListTileFile, EncodeBmp(DrawPicture(kTileSide, kTileSide, [](cairo_t* cr) {
                           // The panel's graphite with a faint diagonal weave.
                           SetSource(cr, kPanelBottom);
                           cairo_paint(cr);
                           SetSource(cr, Blend(kPanelBottom, kPanelTop, 0.5));
                           cairo_set_line_width(cr, 1);
                           // Starting a tile's width to the left fills the lower left half too. As
                           // 8 divides 32, the lines meet across tiles: the one from x = 8 leaves
                           // the right edge at y = 24, where the one from -24 enters on the left.
                           for (int i = -kTileSide; i < kTileSide; i += 8) {
                               cairo_move_to(cr, i, 0);
                               cairo_line_to(cr, i + kTileSide, kTileSide);
                           }
                           cairo_stroke(cr);
                       })));
    files.emplace_back(kListHeaderFile, EncodeBmp(DrawPicture(kHeaderWidth, kHeaderHeight, [](cairo_t* cr) {
                           cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeaderHeight);
                           cairo_pattern_add_color_stop_rgb(g, 0, kKeyRollover.r, kKeyRollover.g, kKeyRollover.b);
                           cairo_pattern_add_color_stop_rgb(g, 1, kKey.r, kKey.g, kKey.b);
                           cairo_set_source(cr, g);
                           cairo_paint(cr);
                           // The context holds its own reference to the gradient, so this only
                           // gives up the one made here.
                           cairo_pattern_destroy(g);
                           SetSource(cr, kEdgeDark);
                           cairo_rectangle(cr, 0, kHeaderHeight - 1, kHeaderWidth, 1);
                           cairo_fill(cr);
                       })));
    const std::vector<std::function<void(cairo_t*)>> icons = {
        [](cairo_t* cr) { Folder(cr, false); },
        [](cairo_t* cr) { Folder(cr, true); },
        [](cairo_t* cr) { Sheet(cr, kMeterLow, WaveMark); },
        [](cairo_t* cr) { Sheet(cr, kAccent, [](cairo_t* c) { Bars(c, 4); }); },
        [](cairo_t* cr) {
            Sheet(cr, kKey, [](cairo_t* c) {
                cairo_rectangle(c, 5.5, 6.5, 6, 6);
                cairo_fill(c);
            });
        },
        [](cairo_t* cr) {
            Sheet(cr, kMeterHigh, [](cairo_t* c) {
                cairo_arc(c, 7, 11, 1.6, 0, 2 * M_PI);
                cairo_fill(c);
                // The stem overlaps the right side of the note's head, which reaches x = 8.6.
                cairo_rectangle(c, 8.2, 5, 1, 6);
                cairo_fill(c);
            });
        },
        [](cairo_t* cr) { Sheet(cr, kEdgeDark, [](cairo_t*) {}); },
        [](cairo_t* cr) {
            // An arrow in the lower left corner, to lie over another icon.
            SetSource(cr, kEdgeLight);
            // The rest of the canvas is left untouched and so fully transparent, letting the icon
            // underneath show.
            cairo_rectangle(cr, 0, 9, 7, 7);
            cairo_fill(cr);
            SetSource(cr, kEdgeDark);
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, 1.5, 14.5);
            cairo_line_to(cr, 5.5, 10.5);
            cairo_move_to(cr, 2.5, 10.5);
            cairo_line_to(cr, 5.5, 10.5);
            cairo_line_to(cr, 5.5, 13.5);
            cairo_stroke(cr);
        },
    };
    const std::vector<std::string> names = ListIconFiles();
    for (std::size_t i = 0; i < icons.size(); ++i)
        files.emplace_back(names[i], EncodeIco(kIconSide, kIconSide, DrawIcon(icons[i])));
    return files;
}

}  // namespace kv::content
