/*
 * Draws a look in a given state at an exact pixel size with cairo, encodes such a picture as BMP
 * bytes and writes bytes to disk when they differ from what is there. Paint raises sizes to at
 * least one and passes the cairo context that DrawPicture supplies to PaintLook, which picks the
 * painter. The painters here cover the whole area first and then draw on top, so the order of
 * their steps is the stacking order. They share no state but that context, where the colour
 * source, line width and path carry over from one step to the next.
 */
#include "content/skin/Paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/ByteWriter.h"
#include "content/skin/CairoPicture.h"
#include "content/skin/ComboBox.h"
#include "content/skin/ControlPictures.h"
#include "content/skin/MoversStrips.h"
#include "content/skin/Palette.h"
#include "content/skin/StepMatrix.h"

namespace kv::content {
namespace {

// Only sets the source; the caller still has to paint or fill. The context holds its own reference
// to the pattern, so it can be destroyed at once. Beyond y0 and y1 the end colours continue.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// The face colour of a five-state picture.
Rgb FaceColour(State s) {
    switch (s) {
        case State::PassiveRollover:
            return kKeyRollover;
        case State::Active:
            return kAccent;
        case State::ActiveRollover:
            return kAccentRollover;
        case State::Invisible:
            return kPanelBottom;
        // Leaves the switch for the plain key colour below, which a value outside the enum would
        // get too.
        case State::Passive:
            break;
    }
    return kKey;
}

// A thin light line at the top edge and a dark one at the bottom give the
// panel its edge without a texture.
void PaintPanelRows(cairo_t* cr, double w, double h, double top, double panelHeight);

// A whole panel is the slice that starts at row 0, so slices and full backgrounds come from the
// same code and their shades line up.
void PaintPanel(cairo_t* cr, double w, double h) { PaintPanelRows(cr, w, h, 0, h); }

// Panel row y lands on picture row y - top. With top 100 and panelHeight 600 the gradient runs
// from -100 to 500, so the slice's first row is already a sixth of the way to the bottom colour.
void PaintPanelRows(cairo_t* cr, double w, double h, double top, double panelHeight) {
    VerticalGradient(cr, -top, panelHeight - top, kPanelTop, kPanelBottom);
    cairo_paint(cr);
    // The light line belongs to panel row 0, so a slice that starts further down must not show it.
    if (top <= 0) {
        SetSource(cr, kEdgeLight);
        cairo_rectangle(cr, 0, -top, w, 1);
        cairo_fill(cr);
    }
    // Only a slice that reaches the panel's last row gets the dark line: with panelHeight 600, top
    // 580 and h 20 it falls on picture row 19.
    if (top + h >= panelHeight) {
        SetSource(cr, kEdgeDark);
        cairo_rectangle(cr, 0, panelHeight - top - 1, w, 1);
        cairo_fill(cr);
    }
}

void PaintFrame(cairo_t* cr, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kEdgeDark);
    // The half-pixel offset centres the one-pixel stroke on a pixel row or column. On whole
    // coordinates it would smear over two at half strength.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    SetSource(cr, kEdgeLight);
    // One open path along the bottom and right, one pixel inside the dark frame, which makes the
    // field look sunken.
    cairo_move_to(cr, 1.5, h - 1.5);
    cairo_line_to(cr, w - 1.5, h - 1.5);
    cairo_line_to(cr, w - 1.5, 1.5);
    cairo_stroke(cr);
}

void PaintButton(cairo_t* cr, State s, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    // Stops before the outline, which would otherwise still show the key's shape on the
    // background.
    if (s == State::Invisible) return;
    const double r = std::min(w, h) * 0.18;
    const Rgb c = FaceColour(s);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    VerticalGradient(cr, 0, h, Blend(c, {1, 1, 1}, 0.12), Blend(c, {0, 0, 0}, 0.18));
    // Keeps the path so that the stroke below can outline the same shape; a plain fill would clear
    // it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kEdgeDark);
    cairo_stroke(cr);
}

void PaintLed(cairo_t* cr, State s, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    if (s == State::Invisible) return;
    const bool lit = s == State::Active || s == State::ActiveRollover;
    const bool over = s == State::PassiveRollover || s == State::ActiveRollover;
    Rgb c = lit ? kAccent : kKey;
    if (over) c = Blend(c, {1, 1, 1}, 0.2);
    // The pixel taken off leaves room for the outline: at 16 x 16 the radius is 7 and the stroke
    // reaches 7.5 of the 8 available. The lower bound keeps tiny sizes from giving a zero or
    // negative radius.
    const double rad = std::max(1.0, std::min(w, h) / 2 - 1);
    cairo_arc(cr, w / 2, h / 2, rad, 0, 2 * M_PI);
    SetSource(cr, c);
    cairo_fill_preserve(cr);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintDisplay(cairo_t* cr, double w, double h) {
    SetSource(cr, kDisplay);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kEdgeDark);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

void PaintTrack(cairo_t* cr, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    const bool horizontal = w >= h;
    // The groove takes a third of the shorter side, at least 2 pixels: 18 gives 6. Half of that as
    // the corner radius makes the ends round.
    const double t = std::max(2.0, std::min(w, h) / 3);
    SetSource(cr, kDisplay);
    if (horizontal)
        RoundedRect(cr, 0, (h - t) / 2, w, t, t / 2);
    else
        RoundedRect(cr, (w - t) / 2, 0, t, h, t / 2);
    cairo_fill(cr);
}

void PaintHead(cairo_t* cr, State s, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    // A resting head uses the light edge tone instead of the key colour, so it stands out from the
    // dark track.
    const Rgb c = s == State::Passive ? kEdgeLight : FaceColour(s);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.25);
    VerticalGradient(cr, 0, h, Blend(c, {1, 1, 1}, 0.15), Blend(c, {0, 0, 0}, 0.2));
    cairo_fill_preserve(cr);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintMeter(cairo_t* cr, double w, double h, int32_t phases) {
    SetSource(cr, kDisplay);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = RowTop(i, phases, h), y1 = RowTop(i + 1, phases, h);
        // Frame 0 is empty and the last is full: five phases give 0, 0.25, 0.5, 0.75 and 1. A
        // single frame is drawn full, which also avoids dividing by zero.
        const double level = phases > 1 ? double(i) / (phases - 1) : 1.0;
        // The direction follows the shape of one row, not of the strip: 100 x 400 with 20 phases
        // has rows 20 high, so its bars run sideways.
        const bool horizontal = w >= (y1 - y0);
        // The gradient spans the full row rather than the filled part, so a given spot keeps its
        // colour at any level and the high colour shows only near full.
        cairo_pattern_t* g =
            horizontal ? cairo_pattern_create_linear(0, 0, w, 0) : cairo_pattern_create_linear(0, y1, 0, y0);
        cairo_pattern_add_color_stop_rgb(g, 0, kMeterLow.r, kMeterLow.g, kMeterLow.b);
        cairo_pattern_add_color_stop_rgb(g, 0.7, kAccent.r, kAccent.g, kAccent.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kMeterHigh.r, kMeterHigh.g, kMeterHigh.b);
        cairo_set_source(cr, g);
        if (horizontal)
            cairo_rectangle(cr, 0, y0, std::round(w * level), y1 - y0);
        else {
            // Measured up from the row's lower edge, because y grows downwards.
            const double fill = std::round((y1 - y0) * level);
            cairo_rectangle(cr, 0, y1 - fill, w, fill);
        }
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void PaintKnob(cairo_t* cr, double w, double h, int32_t phases) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = RowTop(i, phases, h), y1 = RowTop(i + 1, phases, h);
        const double cx = w / 2, cy = (y0 + y1) / 2;
        const double rad = std::max(1.0, std::min(w, y1 - y0) / 2 - 1);
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        // Changing the source leaves the current path alone, so the circle set up above is what
        // gets filled.
        VerticalGradient(cr, y0, y1, kKeyRollover, kKey);
        cairo_fill(cr);
        // The pointer sweeps 270 degrees from lower left to lower right.
        const double t = phases > 1 ? double(i) / (phases - 1) : 0.0;
        // Cairo's angles grow clockwise on screen from the right. The first frame points to 135
        // degrees (lower left), the middle to 270 (straight up) and the last to 405, which is 45
        // (lower right).
        const double a = M_PI * 0.75 + t * M_PI * 1.5;
        SetSource(cr, kAccent);
        cairo_set_line_width(cr, std::max(1.0, rad / 5));
        cairo_move_to(cr, cx + std::cos(a) * rad * 0.3, cy + std::sin(a) * rad * 0.3);
        cairo_line_to(cr, cx + std::cos(a) * rad * 0.9, cy + std::sin(a) * rad * 0.9);
        cairo_stroke(cr);
    }
}

void PaintCell(cairo_t* cr, State s, double w, double h) {
    // A passive cell takes the panel's top tone, not the key colour FaceColour would give.
    const Rgb c = s == State::Passive ? kPanelTop : FaceColour(s);
    SetSource(cr, c);
    cairo_paint(cr);
    SetSource(cr, kEdgeDark);
    // One dark column at the right edge divides the cell from its neighbour.
    cairo_rectangle(cr, w - 1, 0, 1, h);
    cairo_fill(cr);
}

void PaintMask(cairo_t* cr, double w, double h) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Hard edges: a mask pixel is either in the window or not.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The corner radius is 8% of the shorter side, so a 200 x 100 window gets 8 pixels.
    // Antialiasing has to be off before the fill, or the corners would hold greys.
    RoundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.08);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Passes each painter only the arguments it uses. There is no default label, so a new Look needs
// its own case here or its picture stays undrawn.
void PaintLook(cairo_t* cr, Look look, State state, double w, double h, int32_t phases, Sweep sweep, Grid grid) {
    switch (look) {
        case Look::Panel:
            PaintPanel(cr, w, h);
            break;
        case Look::Plain:
            SetSource(cr, kPanelBottom);
            cairo_paint(cr);
            break;
        case Look::Frame:
            PaintFrame(cr, w, h);
            break;
        case Look::Button:
            PaintButton(cr, state, w, h);
            break;
        case Look::Led:
            PaintLed(cr, state, w, h);
            break;
        case Look::Display:
            PaintDisplay(cr, w, h);
            break;
        case Look::Track:
            PaintTrack(cr, w, h);
            break;
        case Look::Head:
            PaintHead(cr, state, w, h);
            break;
        case Look::Meter:
            PaintMeter(cr, w, h, phases);
            break;
        case Look::Knob:
            PaintKnob(cr, w, h, phases);
            break;
        case Look::Cell:
            PaintCell(cr, state, w, h);
            break;
        case Look::Mask:
            PaintMask(cr, w, h);
            break;
        case Look::Combo:
            PaintComboBox(cr, state, w, h);
            break;
        case Look::Mover:
            PaintMover(cr, state, w, h);
            break;
        case Look::LedStrip:
            PaintLedStrip(cr, w, h, phases);
            break;
        case Look::SwitchStrip:
            PaintSwitchStrip(cr, w, h, phases);
            break;
        case Look::Rail:
            PaintRail(cr, state, w, h);
            break;
        case Look::Grip:
            PaintGrip(cr, state, w, h);
            break;
        case Look::Dial:
            PaintDial(cr, w, h, phases, sweep);
            break;
        case Look::Matrix:
            PaintMatrix(cr, state, w, h, grid);
            break;
        case Look::AccentMark:
        case Look::TieEnd:
        case Look::SlideUpMark:
        case Look::SlideDownMark:
            // The four marks share one painter, so it needs the look to choose the shape.
            PaintMatrixMark(cr, look, state, w, h);
            break;
    }
}

}  // namespace

// A size or phase count of zero or less becomes 1, so the result has at least one pixel and a
// strip at least one frame.
Picture Paint(Look look, State state, int32_t width, int32_t height, int32_t phases, Sweep sweep, Grid grid) {
    width = std::max<int32_t>(width, 1);
    height = std::max<int32_t>(height, 1);
    phases = std::max<int32_t>(phases, 1);
    return DrawPicture(width, height,
                       [&](cairo_t* cr) { PaintLook(cr, look, state, width, height, phases, sweep, grid); });
}

// Only the slice's own size is clamped; top and panelHeight go through as given and decide which
// edge lines appear.
Picture PaintPanelSlice(int32_t width, int32_t height, int32_t top, int32_t panelHeight) {
    width = std::max<int32_t>(width, 1);
    height = std::max<int32_t>(height, 1);
    return DrawPicture(width, height, [&](cairo_t* cr) { PaintPanelRows(cr, width, height, top, panelHeight); });
}

std::string EncodeBmp(const Picture& p) {
    // Rounds the row up to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(p.height);
    std::string s;
    s.reserve(54 + dataBytes);
    s += "BM";
    // The pixels start after 54 bytes: a 14-byte file header and a 40-byte info header. The fields
    // must be appended in exactly this order.
    kv::AppendLeU32(s, 54 + dataBytes);
    kv::AppendLeU32(s, 0);
    kv::AppendLeU32(s, 54);
    kv::AppendLeU32(s, 40);
    kv::AppendLeU32(s, static_cast<uint32_t>(p.width));
    // A positive height tells readers that the rows are stored bottom-up, which the loop below
    // must match.
    kv::AppendLeU32(s, static_cast<uint32_t>(p.height));
    kv::AppendLeU16(s, 1);
    kv::AppendLeU16(s, 24);
    kv::AppendLeU32(s, 0);
    kv::AppendLeU32(s, dataBytes);
    kv::AppendLeU32(s, 2835);  // 72 dpi
    kv::AppendLeU32(s, 2835);
    kv::AppendLeU32(s, 0);
    kv::AppendLeU32(s, 0);
    // Starts at the last row and ends when y reaches -1, so y has to be signed. Pixels are already
    // blue, green, red as BMP stores them, so rows are copied unchanged; p.bgr must hold width *
    // height * 3 bytes.
    for (int32_t y = p.height - 1; y >= 0; --y) {
        const auto* row = p.bgr.data() + static_cast<std::size_t>(y) * p.width * 3;
        s.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(p.width) * 3);
        s.append(rowBytes - static_cast<uint32_t>(p.width) * 3, '\0');
    }
    return s;
}

bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
    {
        // The inner block closes the stream before the file is replaced; Windows can refuse to
        // replace a file that is still open. A file that cannot be opened counts as changed.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at: if the folder is missing, the
    // write below fails and returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Build output: made again by the next build, so no syncs.
    return WriteFileAtomically(path.string(), bytes, SavePolicy::Cache);
}

}  // namespace kv::content
