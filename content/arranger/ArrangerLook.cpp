#include "content/arranger/ArrangerLook.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "common/ByteReader.h"
#include "content/assets/Assets.h"
#include "content/skin/CairoPicture.h"
#include "content/skin/Palette.h"
#include "content/skin/Scene.h"

namespace kv::content {

const char* const kArrangerConstantsNames[6] = {"ArrangerConstants_a.txt", "ArrangerConstants_c.txt",
                                                "ArrangerConstants_e.txt", "ArrangerConstants_g.txt",
                                                "ArrangerConstants_i.txt", "ArrangerConstants_k.txt"};
const char* const kArchiveConstantsNames[6] = {"ArchiveConstants_a.txt", "ArchiveConstants_c.txt",
                                               "ArchiveConstants_e.txt", "ArchiveConstants_g.txt",
                                               "ArchiveConstants_i.txt", "ArchiveConstants_k.txt"};

Scene MainScene();

namespace {

// The look's accent, the same orange as the skin's Active state.
constexpr const char* kAccentHex = "#FFA020";

// The keys in the order the view reads them. The clip colour section goes
// where the empty key is; the empty values are the sizes each level scales.
const std::pair<const char*, const char*> kKeys[] = {
    {"RessourcesFolder", "ArrangerRessources\\"},
    {"Mix_SpaceLeftPixel", ""},
    {"Mix_SpaceTopPixel", ""},
    {"Mix_LengthTicks", "4000"},
    {"Mix_Crosses_Size", "0.5"},
    {"Mix_Crosses_ColourRgb", "#8894A8"},
    {"Mix_Crosses_ColourAlpha", "0.7"},
    {"Screen_Marker_Picture", "vimba5logo2.bmp"},
    {"Screen_Marker_Colour", kAccentHex},
    {"Screen_Marker_Alpha", "0.25"},
    {"Screen_Marker_ShowLines", "true"},
    {"Screen_Marker_LinesColour", kAccentHex},
    {"Screen_Marker_LinesAlpha", "0.8"},
    {"Mix_Crosses_Texture_01", "kreuz_01.bmp"},
    {"Mix_Crosses_Texture_02", "kreuz_02.bmp"},
    {"Mix_Crosses_Texture_03", "kreuz_03.bmp"},
    {"Mix_Crosses_Texture_04", "kreuz_04.bmp"},
    {"Mix_Crosses_Texture_05", "kreuz_05.bmp"},
    {"Mix_Crosses_Texture_06", "kreuz_06.bmp"},
    {"Mix_Crosses_Texture_07", "kreuz_07.bmp"},
    {"Mix_Crosses_Texture_08", "kreuz_08.bmp"},
    {"Mix_Crosses_Texture_09", "kreuz_09.bmp"},
    {"Mix_Track_HeightPixel", ""},
    {"Mix_Track_BarLengthPixel", ""},
    // MAIN names the tracks beside the view; a number over the first bars
    // would cover the clips there.
    {"Mix_Track_ShowNumber", "false"},
    {"Mix_Track_Font", kArrangerFontName},
    {"Mix_Track_Clip_BorderWidth", "0.5"},
    {"Mix_Track_Clip_Bigger4Grab", "1.5"},
    {"Mix_Track_Clip_TextDistanceLeft", "0.5"},
    {"Mix_Track_Clip_TextDistanceTop", "0"},
    {"Mix_Track_Clip_MinDistance", "0.75"},
    {"Mix_Track_Clip_MarkFrameDistance", "0.2"},
    {"Mix_Track_Clip_GlowBorderX", "0.5"},
    {"Mix_Track_Clip_GlowBorderY", "2.5"},
    {"Mix_Track_Clip_GlowAlpha", "0.6"},
    {"Mix_Track_Clip_MinLength", "0.75"},
    {"Mix_Track_Clip_HeightPixel", ""},
    {"Mix_Track_Clip_FontHeightPixel", ""},
    {"Mix_Track_Clip_RollOverFactorMid", "1.5"},
    {"Mix_Track_Clip_RollOverFactorGlow", "1.5"},
    {"Mix_Track_Clip_MidAlpha", "0.85"},
    {"Mix_Track_Clip_MarkFrameRgb", kAccentHex},
    {"Mix_Track_Clip_MarkFrameAlpha", "0.6"},
    {"Mix_Track_Clip_GlowingTimeSecs", "1.5"},
    {"Mix_Track_Clip_AlwaysRenderGlow", "false"},
    {"Mix_Track_Clip_Texture_MarkFrame", "Frame3.bmp"},
    {"Mix_Track_Clip_Texture_Left", "diode_vorne_01.bmp"},
    {"Mix_Track_Clip_Texture_Back", "RoundMetal.bmp"},
    {"Mix_Track_Clip_Texture_Front", "farbverlauf_samples_01.bmp"},
    {"Mix_Track_Clip_Texture_Rght", "diode_hinten_01.bmp"},
    {"Mix_Track_Clip_Font", kArrangerFontName},
    {"Mix_Track_Clip_FontTopAlpha", "1"},
    {"Mix_Track_Clip_FontBottomAlpha", "0.55"},
    {"", ""},
    {"Screen_PlayLine_Texture_Wave", "wav3.bmp"},
    {"Screen_PlayLine_ColourAlpha", "0.9"},
    {"Screen_PlayLine_BlendedAdded", "true"},
    {"Screen_PlayLine_WaveWidth", "12"},
    {"Screen_PlayLine_Pos", "20"},
    {"Screen_PlayLine_PosAsPartOfScreen", "0.5"},
    {"Screen_PlayLine_AnotherLineOnTop", "true"},
    {"Screen_PlayLine_AnotherLineColourRgb", kAccentHex},
    {"Screen_PlayLine_AnotherLineAlpha", "0.5"},
    {"Screen_PlayLine_AnotherLineWidth", "0.5"},
    {"Screen_PlayLine_Texture_BackAlphaBmp", "PlayLine_BackAlpha.bmp"},
    {"Screen_PlayLine_BackColourRgb", "#FFFFFF"},
    {"Screen_PlayLine_BackWidth", "16"},
    {"Screen_PlayLine_BackJustOnTracks", "false"},
    {"Screen_PlayLine_WaveExactlyInClips", "true"},
    {"Screen_PlayLine_BackColourAlpha", "0.12"},
    {"Screen_PlayLine_AnotherLineBmp", "PlayLine_Top.bmp"},
    {"Screen_FadeOutSize", "0.1"},
    {"Screen_FadeOutToRgb", "#000000"},
    {"Screen_ScrollBorder", "0.1"},
    {"Screen_QuickTippDelaySecs", "1"},
    {"Screen_FadeOutTex", "randverlauf.bmp"},
    {"Screen_BackGround_Texture_BackPic", "SwimmingPool.bmp"},
    {"Screen_BackGround_BackPicRepeatsX", "2"},
    {"Screen_BackGround_BackPicRepeatsY", "2"},
    {"Screen_BackGround_c1", "0.15"},
    {"Screen_BackGround_c2", "1"},
    {"Screen_BackGround_c3", "0.15"},
    {"Screen_BackGround_c4", "3"},
    {"Screen_BackGround_c5", "1"},
    {"Screen_BackGround_c6", "1.1"},
    // The program draws the arranger only while something in it moves: a
    // background swaying by the clock would jump from one such frame to the
    // next, so the default look's waves stand still.
    {"Screen_BackGround_BackAnimSpeed", "0"},
    {"Camera_Friction", "0.75"},
    {"Camera_Acceleration", "0.2"},
};

using Stops = std::initializer_list<std::pair<double, Rgb>>;

// A linear gradient from (0, 0) to (x, y) as the source.
void LinearStops(cairo_t* cr, double x, double y, Stops stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x, y);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgb(g, at, c.r, c.g, c.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void VerticalStops(cairo_t* cr, double h, Stops stops) { LinearStops(cr, 0, h, stops); }
void HorizontalStops(cairo_t* cr, double w, Stops stops) { LinearStops(cr, w, 0, stops); }

// The clip body: brushed light metal, bright at the top, a soft dark edge at
// the bottom. The clip colour multiplies it, so it stays grey.
Picture Body() {
    return DrawPicture(64, 32, [](cairo_t* cr) {
        VerticalStops(cr, 32, {{0, {0.96, 0.96, 0.96}}, {0.45, {0.80, 0.80, 0.80}}, {1, {0.55, 0.55, 0.55}}});
        cairo_paint(cr);
        // Fine horizontal brushing.
        for (int y = 2; y < 30; y += 3) {
            cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
            cairo_rectangle(cr, 0, y, 64, 1);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 64, 1);
        cairo_fill(cr);
    });
}

// An end cap: a dark rounded end with a small lamp towards the clip body.
Picture Cap(bool left) {
    return DrawPicture(16, 32, [left](cairo_t* cr) {
        const Rgb dark{0.18, 0.19, 0.21}, light{0.42, 0.44, 0.47};
        HorizontalStops(cr, 16, {{0, left ? dark : light}, {1, left ? light : dark}});
        cairo_paint(cr);
        const double cx = left ? 10 : 6;
        cairo_pattern_t* lamp = cairo_pattern_create_radial(cx, 16, 0, cx, 16, 5);
        cairo_pattern_add_color_stop_rgb(lamp, 0, 1.0, 0.85, 0.55);
        cairo_pattern_add_color_stop_rgba(lamp, 1, 1.0, 0.63, 0.13, 0);
        cairo_set_source(cr, lamp);
        cairo_arc(cr, cx, 16, 5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(lamp);
    });
}

// The selection frame, drawn added: a bright rim fading inwards, black
// (nothing added) in the middle.
Picture MarkFrame() {
    return DrawPicture(64, 32, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            const double level = 1.0 - 0.25 * i;
            cairo_set_source_rgb(cr, level, level, level);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, 0.5 + i, 0.5 + i, 63 - 2 * i, 31 - 2 * i);
            cairo_stroke(cr);
        }
    });
}

// The front picture the look names (kept for the text; nothing draws it).
Picture Front() {
    return DrawPicture(64, 32, [](cairo_t* cr) {
        HorizontalStops(cr, 64, {{0, {0.9, 0.9, 0.9}}, {1, {0.3, 0.3, 0.3}}});
        cairo_paint(cr);
    });
}

// Crosses 01..09: the three strips (top, between tracks, bottom), each a
// left end, a bar mark and a right end, as line joints in white on black.
// Black is keyed out when they load; the crosses colour tints the rest.
Picture Cross(int index) {
    const int row = index / 3, column = index % 3;
    return DrawPicture(32, 32, [row, column](cairo_t* cr) {
        // Thick enough to stay visible when the cross is drawn a few pixels
        // wide.
        const double c = 16, arm = 14, w = 6;
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // The horizontal arm reaches left unless this is a left end, right
        // unless a right end; the vertical one up unless on top, down unless
        // at the bottom.
        const double x0 = column == 0 ? c - w / 2 : c - arm, x1 = column == 2 ? c + w / 2 : c + arm;
        const double y0 = row == 0 ? c - w / 2 : c - arm, y1 = row == 2 ? c + w / 2 : c + arm;
        cairo_rectangle(cr, x0, c - w / 2, x1 - x0, w);
        cairo_fill(cr);
        cairo_rectangle(cr, c - w / 2, y0, w, y1 - y0);
        cairo_fill(cr);
    });
}

// The play-line wave: a bright horizontal line with soft falloff up and
// down; the level picks the rows, the clip colour tints it.
Picture Wave() {
    return DrawPicture(32, 64, [](cairo_t* cr) {
        VerticalStops(
            cr, 64,
            {{0, {0, 0, 0}}, {0.42, {0.35, 0.35, 0.35}}, {0.5, {1, 1, 1}}, {0.58, {0.35, 0.35, 0.35}}, {1, {0, 0, 0}}});
        cairo_paint(cr);
    });
}

// Grey rising from black at both sides to the level in the middle: the band
// behind the play position (read as alpha) and the second play line.
Picture BrightCentre(int32_t w, int32_t h, double level) {
    return DrawPicture(w, h, [w, level](cairo_t* cr) {
        HorizontalStops(cr, w, {{0, {0, 0, 0}}, {0.5, {level, level, level}}, {1, {0, 0, 0}}});
        cairo_paint(cr);
    });
}

// The edge fade, read as alpha: clear in the middle, grey towards the edges.

Picture EdgeFade() {
    return DrawPicture(64, 64, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 12, 32, 32, 45);
        cairo_pattern_add_color_stop_rgb(g, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.8, 0.8);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
}

// The position marker: a rounded tag with a downward point.
Picture Marker() {
    return DrawPicture(64, 32, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        Polygon(cr, {{8, 4}, {56, 4}, {56, 20}, {36, 20}, {32, 28}, {28, 20}, {8, 20}});
        cairo_fill(cr);
    });
}

// The background: deep graphite with a faint diagonal weave, repeated
// across the view.
Picture Background() {
    return DrawPicture(128, 128, [](cairo_t* cr) {
        VerticalStops(cr, 128, {{0, {0.10, 0.11, 0.12}}, {1, {0.06, 0.07, 0.08}}});
        cairo_paint(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 0.30, 0.32, 0.36, 0.25);
        for (int k = -128; k < 128; k += 16) {
            cairo_move_to(cr, k, 0);
            cairo_line_to(cr, k + 128, 128);
        }
        cairo_stroke(cr);
    });
}

}  // namespace

const std::vector<int32_t>& ArrangerClipColours() {
    static const std::vector<int32_t> colours = {
        0xE05A4F, 0xF08C3A, 0xF2C14E, 0xA8C256, 0x4FB477, 0x3AAFA9, 0x45A5D8, 0x4F7FE0,
        0x7A6FE0, 0xA45FD6, 0xD45FA8, 0xE07A8F, 0xB08A64, 0x8E9AA6, 0xC8CDD2, 0x6FC2B0,
    };
    return colours;
}

namespace {

// The view's sizes in skin units (the 1280 level); a level scales them.
struct ViewSizes {
    double spaceLeft = 0, spaceTop = 0, trackHeight = 0, barLength = 0;
};

// A clip is this high in a row of MAIN's 38 units (its grab area half as
// high again, within the row), and its name so high in it.
constexpr double kClipHeight = 24, kClipFontHeight = 15.75;
// The bar the pool lays its archive clips out on.
constexpr double kArchiveBarLength = 60;

// Where MAIN puts the song view, its track-name rows and its ruler's cells.
ViewSizes MainRows() {
    const Scene main = MainScene();
    auto rect = [&](const char* name) {
        for (const Element& e : main.elements)
            if (e.name == name) return e.rect;
        return Rect{};
    };
    const Rect view = rect("MA_TRACKWINDOW"), row1 = rect("MA_TEXT_TRACK01"), row2 = rect("MA_TEXT_TRACK02");
    const Rect bar1 = rect("MA_TAKT_01"), bar2 = rect("MA_TAKT_02");
    return {double(bar1.left - view.left), double(row1.top - view.top), double(row2.top - row1.top),
            double(bar2.left - bar1.left)};
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ConstantsText(const ViewSizes& sizes, int32_t levelFactor) {
    const double scale = double(levelFactor) / 40.0;
    const std::pair<const char*, double> scaled[] = {
        {"Mix_SpaceLeftPixel", sizes.spaceLeft},      {"Mix_SpaceTopPixel", sizes.spaceTop},
        {"Mix_Track_HeightPixel", sizes.trackHeight}, {"Mix_Track_BarLengthPixel", sizes.barLength},
        {"Mix_Track_Clip_HeightPixel", kClipHeight},  {"Mix_Track_Clip_FontHeightPixel", kClipFontHeight},
    };
    std::string out;
    char line[128];
    for (const auto& [key, fixed] : kKeys) {
        std::string value = fixed;
        for (const auto& [name, units] : scaled)
            if (std::string(key) == name) value = Number(units * scale);
        if (*key == '\0') {
            out += "#begin_ Mix_Track_Clip_Colours\r\n";
            const auto& colours = ArrangerClipColours();
            for (size_t i = 0; i < colours.size(); ++i) {
                // Two-digit keys keep the section's key order the index order.
                std::snprintf(line, sizeof line, "c%02zu = #%06X\r\n", i + 1, unsigned(colours[i]));
                out += line;
            }
            out += "#end\r\n";
            continue;
        }
        out += key;
        out += " = ";
        out += value;
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string ArrangerConstantsText(int32_t levelFactor) { return ConstantsText(MainRows(), levelFactor); }

std::string ArchiveConstantsText(int32_t levelFactor) {
    ViewSizes sizes = MainRows();
    // The pool centres its clips itself: the view starts at its corner.
    sizes.spaceLeft = sizes.spaceTop = 0;
    sizes.barLength = kArchiveBarLength;
    return ConstantsText(sizes, levelFactor);
}

std::vector<NamedPicture> ArrangerPictures() {
    std::vector<NamedPicture> pictures = {
        {"RoundMetal.bmp", Body()},
        {"diode_vorne_01.bmp", Cap(true)},
        {"diode_hinten_01.bmp", Cap(false)},
        {"Frame3.bmp", MarkFrame()},
        {"farbverlauf_samples_01.bmp", Front()},
        {"wav3.bmp", Wave()},
        {"PlayLine_BackAlpha.bmp", BrightCentre(32, 8, 0.75)},
        {"PlayLine_Top.bmp", BrightCentre(16, 4, 1.0)},
        {"randverlauf.bmp", EdgeFade()},
        {"vimba5logo2.bmp", Marker()},
        {"SwimmingPool.bmp", Background()},
    };
    for (int i = 0; i < 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "kreuz_%02d.bmp", i + 1);
        pictures.push_back({name, Cross(i)});
    }
    return pictures;
}

namespace {

// A glyph file's 16-bit fields (the height, each record's width) are little-endian.
const unsigned char* BytesOf(const std::string& file) { return reinterpret_cast<const unsigned char*>(file.data()); }

// The glyph-file writer gives a code without a glyph no room (width 0); the
// view's font reader wants every record at least one column wide, so such
// a code becomes one blank column. Empty when the file is cut short.
std::string WidenEmptyGlyphs(const std::string& file) {
    if (file.size() < 2) return {};
    const size_t height = kv::LeU16(BytesOf(file));
    std::string out = file.substr(0, 2);
    for (size_t at = 2; at < file.size();) {
        if (at + 2 > file.size()) return {};
        const size_t width = kv::LeU16(BytesOf(file) + at);
        const size_t cells = width * height;
        if (at + 2 + cells > file.size()) return {};
        if (width == 0) {
            out += '\x01';
            out += '\0';
            out.append(height, '\0');
        } else {
            out.append(file, at, 2 + cells);
        }
        at += 2 + cells;
    }
    return out;
}

// The view maps a glyph's texture one pixel short of its cell (Part of the
// reader's contract): ink in a glyph's last row is barely drawn, and an
// underscore, which lies there, would not show. Such a glyph moves up a row
// when its first row is free (only '_' and '|' reach the last row).
std::string LiftLastRows(std::string file) {
    if (file.size() < 2) return {};
    const size_t height = kv::LeU16(BytesOf(file));
    for (size_t at = 2; at + 2 <= file.size();) {
        const size_t width = kv::LeU16(BytesOf(file) + at);
        const size_t cells = at + 2, size = width * height;
        if (cells + size > file.size()) return {};
        auto row = [&](size_t r) { return file.begin() + std::ptrdiff_t(cells + r * width); };
        auto inked = [&](size_t r) {
            return std::any_of(row(r), row(r) + std::ptrdiff_t(width), [](char c) { return c != 0; });
        };
        if (height > 1 && width > 0 && inked(height - 1) && !inked(0)) {
            std::copy(row(1), row(height), row(0));
            std::fill(row(height - 1), row(height), '\0');
        }
        at = cells + size;
    }
    return file;
}

}  // namespace

std::string ArrangerFontFile() {
    const std::string face = DejaVuSansPath();
    // The glyph height is ascent plus descent, rounded up each; search the
    // pixel size that gives the height the look is drawn for.
    for (int size = kArrangerFontHeight * 3 / 4; size <= kArrangerFontHeight; ++size) {
        std::string file = BitmapFontFile(face, size);
        if (file.size() < 2) return {};
        const int height = kv::LeU16(BytesOf(file));
        if (height == kArrangerFontHeight) return LiftLastRows(WidenEmptyGlyphs(file));
        if (height > kArrangerFontHeight) break;
    }
    return {};
}

bool WriteArrangerLook(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::path resources = folder / kArrangerResourceFolder;
    std::filesystem::create_directories(resources, ec);
    if (ec) {
        error = "cannot make " + resources.string() + ": " + ec.message();
        return false;
    }
    for (size_t level = 0; level < 6; ++level) {
        const std::pair<const char*, std::string> texts[] = {
            {kArrangerConstantsNames[level], ArrangerConstantsText(kArrangerLevelFactors[level])},
            {kArchiveConstantsNames[level], ArchiveConstantsText(kArrangerLevelFactors[level])},
        };
        for (const auto& [name, text] : texts) {
            if (!WriteIfChanged(folder / name, text)) {
                error = "cannot write " + (folder / name).string();
                return false;
            }
        }
    }
    for (const NamedPicture& p : ArrangerPictures()) {
        if (!WriteIfChanged(resources / p.name, EncodeBmp(p.picture))) {
            error = "cannot write " + (resources / p.name).string();
            return false;
        }
    }
    const std::string font = ArrangerFontFile();
    if (font.empty()) {
        error = "cannot draw the arranger font from " + DejaVuSansPath();
        return false;
    }
    if (!WriteIfChanged(resources / kArrangerFontName, font)) {
        error = "cannot write " + (resources / kArrangerFontName).string();
        return false;
    }
    return true;
}

}  // namespace kv::content
