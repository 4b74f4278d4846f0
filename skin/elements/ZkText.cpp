/*
 * Turns a caption from a record into drawn text. CreateText translates the record's words into
 * alignment, style, colour and font values, and SetMultilineText and SetText adjust them later.
 * Paint and PartialPaint both lead to Draw, which updates the font kept for the canvas, shortens
 * the text with dots until it fits, and passes it to DrawText to be split, aligned and drawn.
 * Ampersands are doubled when a text is stored and reduced again when it is shown. All measuring
 * goes through one TextMeasurer, and without one nothing is drawn.
 */
#include "skin/elements/ZkText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {
namespace {

constexpr double kTpp = kTwipsPerPixel;
// Font sizes past this many pixels come only from damaged records.
constexpr int32_t kMaxFontPixels = 1000;

// The number a colour text "&H..." spells; 0 when it spells none.
uint32_t ColourNumber(const std::string& text) {
    // The first two characters are skipped unread as the prefix. Reading stops at the first
    // character that is no hex digit, so "&H0000FF&" gives 0xFF.
    if (text.size() < 3) return 0;
    uint32_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = uint32_t(c - 'A' + 10);
        else
            break;
        v = (v << 4) | d;
    }
    return v & 0xFFFFFF;
}

// The text as shown: "&&" is one "&", "&x" shows x as the prefix character
// (its position in the shown text, or -1).
std::string StripPrefixes(std::string_view s, int32_t& prefixAt) {
    std::string out;
    prefixAt = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            // A lone ampersand at the very end marks nothing and is dropped.
            if (i + 1 >= s.size()) break;
            ++i;
            // The length of out before the append is the index of the marked character: "Save &As"
            // becomes "Save As" with prefixAt 5, while "R&&D" becomes "R&D" with -1. Only the
            // first mark counts.
            if (s[i] != '&' && prefixAt < 0) prefixAt = int32_t(out.size());
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> SplitLines(TextMeasurer& m, const window::FontSpec& spec, const std::string& text,
                                    int32_t flags, int32_t width) {
    std::vector<std::string> lines;
    if (flags & kDtSingleLine) {
        lines.push_back(text);
        return lines;
    }
    // Starting with one empty paragraph makes an empty text count as one line.
    std::vector<std::string> paragraphs{""};
    for (char c : text) {
        // Dropping the carriage return makes a CR LF pair a single break.
        if (c == '\r') continue;
        if (c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back() += c;
    }
    for (const std::string& p : paragraphs) {
        if (!(flags & kDtWordBreak)) {
            lines.push_back(p);
            continue;
        }
        // Greedy filling by words; a word wider than the rectangle (a path
        // has no spaces) is broken where it reaches the right edge, so no
        // line runs past it.
        auto breakWide = [&](std::string word) {
            // Each round removes at least one character, so this ends even when width is zero or
            // negative.
            while (word.size() > 1 && m.Measure(spec, word).width > width) {
                // The longest head that fits, at least one character.
                size_t fits = 1, over = word.size();
                // Binary search between a head taken as fitting and a length taken as too wide.
                // With ten characters of which four fit, (1, 10) narrows to (1, 5), (3, 5) and (4,
                // 5), and four characters go out as a line.
                while (over - fits > 1) {
                    const size_t mid = (fits + over) / 2;
                    (m.Measure(spec, std::string_view(word).substr(0, mid)).width <= width ? fits : over) = mid;
                }
                lines.push_back(word.substr(0, fits));
                word.erase(0, fits);
            }
            return word;
        };
        std::string line;
        size_t i = 0;
        bool any = false;
        // Running up to and including p.size() gives an empty paragraph one pass, and so one empty
        // line. When no space is left, j is p.size() and i moves past it, which ends the loop.
        while (i <= p.size()) {
            size_t j = p.find(' ', i);
            if (j == std::string::npos) j = p.size();
            const std::string word = p.substr(i, j - i);
            // The flag any, not an empty line, tells the first word: a leading space yields an
            // empty first word, and the next word must still get its space in front.
            const std::string candidate = line.empty() && !any ? word : line + " " + word;
            if (any && m.Measure(spec, candidate).width > width) {
                lines.push_back(line);
                // The space at the break is dropped. What breakWide returns is the unfinished
                // tail, and the next words continue on that line.
                line = breakWide(word);
            } else {
                line = any ? candidate : breakWide(candidate);
            }
            any = true;
            i = j + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

window::TextExtent FontLibraryMeasurer::Measure(const window::FontSpec& spec, std::string_view text) {
    if (text.empty()) {
        // An empty text still has a line height, which DrawText asks for with ""; measuring a
        // space supplies it.
        window::TextExtent e = fonts_.Measure(spec, " ");
        e.width = 0;
        return e;
    }
    return fonts_.Measure(spec, window::FontLibrary::Cp1252ToUtf8(text));
}

void FontLibraryMeasurer::Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const window::FontSpec& spec,
                               std::string_view text, gfx2d::Color color) {
    fonts_.Draw(dst, x, y, spec, window::FontLibrary::Cp1252ToUtf8(text), color);
}

double CanvasFont::Points() const { return pixels * kTpp / 20.0; }
// The size is held in whole pixels, so Points may not return what was set. At 15 twips to the
// pixel, 10 points become 13 pixels, which read back as 9.75.
void CanvasFont::SetPoints(double pt) { pixels = std::clamp(RoundHalfEven(pt * 20.0 / kTpp), 0, kMaxFontPixels); }

namespace {
std::map<std::pair<const window::WindowLayer*, window::WindowId>, CanvasFont>& CanvasFonts() {
    static std::map<std::pair<const window::WindowLayer*, window::WindowId>, CanvasFont> fonts;
    return fonts;
}
}  // namespace

// The first request for a canvas creates its entry. The reference stays valid while other canvases
// are added, until ForgetCanvasFonts empties the map.
CanvasFont& CanvasFontOf(const Canvas& canvas) { return CanvasFonts()[{canvas.layer, canvas.id}]; }
void ForgetCanvasFonts() { CanvasFonts().clear(); }

int32_t DrawText(TextMeasurer& m, const gfx2d::SurfaceView* dst, const window::FontSpec& spec, std::string_view s,
                 gfx2d::Rect& r, int32_t flags, gfx2d::Color color) {
    int32_t prefixAt = -1;
    const std::string shown = StripPrefixes(s, prefixAt);
    const std::vector<std::string> lines = SplitLines(m, spec, shown, flags, r.Width());
    const int32_t lineHeight = m.Measure(spec, "").height;
    int32_t widest = 0;
    std::vector<int32_t> widths;
    for (const std::string& l : lines) {
        widths.push_back(m.Measure(spec, l).width);
        widest = std::max(widest, widths.back());
    }
    const int32_t height = lineHeight * int32_t(lines.size());
    if (flags & kDtCalcRect) {
        // With word breaking the right edge is the wrapping width the caller gave, so it stays as
        // it was.
        if (flags & kDtSingleLine || !(flags & kDtWordBreak)) r.right = r.left + widest;
        r.bottom = r.top + height;
        return height;
    }
    if (dst == nullptr || !dst->Valid()) return height;
    const gfx2d::Rect clip = r.Intersect(dst->GetBounds());
    if (clip.empty()) return height;
    // Drawing goes into a view of the visible part, so positions are taken relative to clip from
    // here on. Text that begins left of the surface gets a negative x and is cut, not shifted.
    const gfx2d::SurfaceView view = dst->Sub(clip);
    int32_t y = r.top;
    // Vertical alignment applies to single-line text alone; Draw centres multi-line text by moving
    // the rectangle beforehand.
    if (flags & kDtSingleLine) {
        if (flags & kDtVCenter)
            y = r.top + (r.Height() - lineHeight) / 2;
        else if (flags & kDtBottom)
            y = r.bottom - lineHeight;
    }
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int32_t x = r.left;
        if (flags & kDtCenter)
            x = r.left + (r.Width() - widths[i]) / 2;
        else if (flags & kDtRight)
            x = r.right - widths[i];
        m.Draw(view, x - clip.left, y - clip.top, spec, lines[i], color);
        // The prefix character is underlined on a one-line text.
        if (prefixAt >= 0 && lines.size() == 1) {
            // The underline spans the difference between the widths of the text up to and
            // including the prefix character. prefixAt counts in the unsplit text, so it would
            // point to the wrong place after wrapping.
            const int32_t from = x + m.Measure(spec, shown.substr(0, size_t(prefixAt))).width;
            const int32_t to = x + m.Measure(spec, shown.substr(0, size_t(prefixAt) + 1)).width;
            for (int32_t px = from; px < to; ++px) view.SetPixel(px - clip.left, y + lineHeight - 2 - clip.top, color);
        }
    }
    return height;
}

// ---------------------------------------------------------------- tables

int32_t ZkText::AlignmentOf(const std::string& k) {
    // The numbers index the flag table in CalcDT_Flags, so both tables must change together. An
    // unknown word gives 0, centred both ways.
    static const std::pair<const char*, int32_t> table[] = {{"CenterCenter", 0}, {"Center", 0},     {"CenterTop", 1},
                                                            {"CenterBottom", 2}, {"LeftTop", 3},    {"LeftCenter", 4},
                                                            {"Left", 4},         {"LeftBottom", 5}, {"RightTop", 6},
                                                            {"RightCenter", 7},  {"Right", 7},      {"RightBottom", 8}};
    for (const auto& [word, n] : table)
        if (cp1252::EqualNoCase(k, word)) return n;
    return 0;
}

int32_t ZkText::StyleOf(const std::string& k, int32_t* weight, bool* italic, bool* underline) {
    struct Row {
        const char* word;
        int32_t style, weight, italic, underline;  // -1: unchanged
    };
    static const Row table[] = {{"Normal", 0, 400, -1, -1},       {"", 0, 400, -1, -1},
                                {"Bold", 1, 700, -1, -1},         {"Italic", 2, 400, 1, -1},
                                {"Underline", 3, 400, -1, 1},     {"BoldItalic", 4, 700, 1, -1},
                                {"BoldUnderline", 5, 700, -1, 1}, {"BoldItalicUnderline", 6, 700, 1, 1},
                                {"ItalicUnderline", 7, 400, 1, 1}};
    for (const Row& row : table) {
        if (!cp1252::EqualNoCase(k, row.word)) continue;
        // Null outputs are skipped, and a -1 in the row leaves the caller's flag alone, so the
        // caller has to clear italic and underline first, as CreateText does.
        if (weight) *weight = row.weight;
        if (italic && row.italic >= 0) *italic = row.italic != 0;
        if (underline && row.underline >= 0) *underline = row.underline != 0;
        return row.style;
    }
    // A word outside the table: the platform's default weight.
    if (weight) *weight = 0;
    return 0;
}

int32_t ZkText::OrientationOf(const std::string& k) { return cp1252::EqualNoCase(k, "Vertical") ? 1 : 0; }

std::string ZkText::NormalizeColor(const std::string& c) {
    std::string s = c;
    const bool both = cp1252::ContainsNoCase(s, "&H") && cp1252::ContainsNoCase(s, "0x");
    // Cuts the first two characters without looking at them, so the text is expected to carry a
    // prefix: "&HFF" becomes "&H0000FF" and "0xFF0000" becomes "&HFF0000".
    if (!both && s.size() >= 2) s = s.substr(2);
    const std::string pad(s.size() < 6 ? 6 - s.size() : 0, '0');
    return "&H" + pad + s;
}

std::string ZkText::EscapeAmpersands(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 100);
    int32_t doubled = 0;
    for (char c : s) {
        // "R&D" is stored as "R&&D", which StripPrefixes shows as "R&D" again. After the first
        // 100, ampersands stay single and act as prefix marks.
        if (c == '&' && doubled < 100) {
            out += '&';
            ++doubled;
        }
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------- members

void ZkText::UnloadAll() { interface_ = nullptr; }

void ZkText::SetMultilineText(bool multiline) {
    lineFlags_ = multiline ? kDtWordBreak : kDtSingleLine;
    isMultiline_ = multiline;
    CalcDT_Flags();
}

void ZkText::CreateText(const ZkTransferBitmap& bitmap, ZkInterface* interfaceobject) {
    interface_ = interfaceobject;
    Alignement = AlignmentOf(bitmap.Alignment);
    // Resets the line mode, so SetMultilineText has to be called after CreateText.
    lineFlags_ = kDtSingleLine;
    CalcDT_Flags();
    orientation = OrientationOf(bitmap.orientation);
    weight_ = 400;
    italic_ = underline_ = false;
    style = StyleOf(bitmap.style, &weight_, &italic_, &underline_);
    TColor = NormalizeColor(bitmap.Color);
    // A font the interface refuses is replaced by its fallback; without an interface the record's
    // name is taken unchecked.
    if (interface_ == nullptr || interface_->CheckFont(bitmap.Font))
        TFont = bitmap.Font;
    else
        TFont = interface_->NotSchrift;
    TSize = bitmap.Size;
    TText = EscapeAmpersands(bitmap.text);
}

void ZkText::SetText(const std::string& text, const std::string& Textcolor) {
    if (!Textcolor.empty()) TColor = NormalizeColor(Textcolor);
    TText = EscapeAmpersands(text);
}

void ZkText::CalcDT_Flags() {
    // Indexed by Alignement: CenterCenter (0) adds 5, LeftBottom (5) adds 8. A number outside the
    // table keeps the previous DT_Flags.
    static const int32_t added[] = {5, 1, 9, 0, 4, 8, 2, 6, 10};
    if (Alignement < 0 || Alignement > 8) return;
    DT_Flags = lineFlags_ + added[Alignement];
}

TextMeasurer* ZkText::Measurer() {
    // A measurer that was set takes precedence. Otherwise one is made on first use from the
    // interface's font library and kept.
    if (measurer_ != nullptr) return measurer_;
    if (!own_ && interface_ != nullptr && interface_->Fonts() != nullptr)
        own_ = std::make_unique<FontLibraryMeasurer>(*interface_->Fonts());
    return own_.get();
}

void ZkText::Paint(const Canvas& canvas, const ZkElement& target) {
    Draw(canvas, target.BLeft, target.BTop, target.BWidth, target.BHeight, true);
}

// Unlike Paint, this leaves multi-line text at the top of the rectangle.
void ZkText::PartialPaint(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height) {
    Draw(canvas, left, top, width, height, false);
}

void ZkText::Draw(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height, bool centreDown) {
    TextMeasurer* m = Measurer();
    if (m == nullptr) return;
    // The canvas takes the caption's font settings and keeps them.
    CanvasFont& cf = CanvasFontOf(canvas);
    if (!TFont.empty()) cf.name = TFont;
    if (TSize != 0) {
        cf.SetPoints(TSize);
        // The second call rounds down what the first stored. At 15 twips to the pixel, size 10 is
        // held as 13 pixels or 9.75 points, is cut to 9 and ends as 12 pixels, which gives a
        // pointSize of 9 below.
        cf.SetPoints(std::floor(cf.Points() * kTpp / 15.0));
    }
    cf.bold = style == 1 || style == 4 || style == 5 || style == 6;
    cf.italic = style == 2 || style == 4 || style == 6 || style == 7;
    cf.underline = style == 3 || style == 5 || style == 6 || style == 7;
    if (!TColor.empty()) cf.foreColor = ColourNumber(TColor);

    window::FontSpec spec;
    spec.family = TFont.empty() ? cf.name : TFont;
    const int32_t px = RoundHalfEven(cf.Points() * 20.0 / kTpp);
    spec.pointSize = std::max(1, RoundHalfEven(px * 3.0 / 4.0));
    spec.bold = weight_ >= 600;
    spec.italic = italic_;
    spec.underline = underline_;

    std::string s = TText;
    const int32_t right = left + width, bottom = top + height;
    gfx2d::Rect r{left + 1, top + 1, right - 2, bottom};
    // 0, 4 and 7 are the alignments centred vertically.
    const bool centre = isMultiline_ && centreDown && (Alignement == 0 || Alignement == 4 || Alignement == 7);
    int32_t textHeight = 0;
    for (;;) {
        // Measures only: r comes back with the extent of the text, which is then held against the
        // real edges.
        DrawText(*m, nullptr, spec, s, r, DT_Flags | kDtCalcRect, 0);
        if (isMultiline_) textHeight = r.bottom - r.top;
        const bool tooBig = isMultiline_ ? r.bottom > bottom : r.right > right;
        if (!(s.size() > 4 && tooBig)) break;
        // Each pass takes one more character off the text: "abcdefgh" turns into "abcdefg...",
        // then "abcdef...". It stops at four characters, so one letter and the dots remain even
        // where they do not fit.
        if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0)
            s = s.substr(0, s.size() - 4) + "...";
        else
            s = s.substr(0, s.size() - 1) + "...";
        // Measuring has overwritten these edges, so they are put back before the next pass.
        r.right = right;
        r.bottom = bottom;
    }
    r.right = right - 2;
    r.bottom = bottom;
    if (centre) {
        // Half the free height goes above and half below: 30 pixels of text in 50 move the top
        // down by 10. Text with no room to spare stays at the top.
        const int32_t d = RoundHalfEven((r.bottom - r.top - textHeight) / 2.0);
        if (d > 0) {
            r.top += d;
            r.bottom -= d;
        }
    }
    // Keeps the shortened text and the final rectangle, not the full caption.
    last_ = Layout{s, r};
    const gfx2d::SurfaceView dst = canvas.Picture();
    const gfx2d::Color colour = gfx2d::OpaqueFromBgr(cf.foreColor);
    DrawText(*m, &dst, spec, s, r, DT_Flags, colour);
    canvas.Refresh(r);
}

}  // namespace kv::skin
