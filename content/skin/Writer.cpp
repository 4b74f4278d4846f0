/*
 * Turns scene descriptions into a skin folder: the ini and text files, one XML file a scene, one
 * application file a resolution level, and the pictures of each level. WriteSkin drives it and
 * stops at the first failure. PicturesOf decides which bitmaps an element needs, and both
 * SceneFile and WriteSkin ask it, so the records in the XML and the files drawn agree through
 * BitmapDecl::File. Sizes in the XML and in file names stay unscaled; only the pixels are scaled,
 * so all levels share the scene files.
 */
#include "content/skin/Writer.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "common/CaseFolding.h"
#include "content/AppValues.h"
#include "content/skin/IntroPictures.h"
#include "content/skin/ListViewPictures.h"
#include "content/skin/MainDialogs.h"
#include "content/skin/ModalBoxPictures.h"
#include "content/skin/TagFonts.h"
#include "content/skin/UniDialogPictures.h"
#include "content/skin/WaveDisplayPictures.h"
#include "kv/skin/database.h"
#include "kv/skin/text_rules.h"

namespace kv::content {
namespace fs = std::filesystem;
namespace {

// The one font name given for captions, quick tips and context menus.
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kCrlf = "\r\n";

// Goes through the raw text once, so the entities it adds are not escaped again: "A&B" becomes
// "A&amp;B", and a colour such as "&H202020" is written as "&amp;H202020". Text that is already
// escaped would be escaped twice, so callers pass it raw. The single quote may stay, since Tag
// puts its values in double quotes.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Bytes above 127 pass through unchanged, which fits the windows-1252 encoding the
                // XML files declare.
                out += c;
        }
    }
    return out;
}

// An XML element with attributes in the order given.
class Tag {
public:
    // A small builder: Attr gathers attributes, and Empty, Open and Close only format what has
    // been gathered so far. Nothing tracks nesting, so whoever writes Open must write the matching
    // Close. The name is not escaped and must be a valid XML name.
    explicit Tag(std::string name) : name_(std::move(name)) {}
    // Only the value is escaped; the attribute name goes in as given. Returning the tag itself
    // allows chained calls, also on a temporary within one expression. Giving the same name twice
    // would write it twice, which XML forbids.
    Tag& Attr(const std::string& n, const std::string& v) {
        attrs_ += " " + n + "=\"" + Escape(v) + "\"";
        return *this;
    }
    // A literal 0 picks this overload, as an exact match, rather than a string made from a null
    // pointer.
    Tag& Attr(const std::string& n, int32_t v) { return Attr(n, std::to_string(v)); }
    std::string Empty() const { return "<" + name_ + attrs_ + "/>"; }
    std::string Open() const { return "<" + name_ + attrs_ + ">"; }
    // Uses the name only, so a fresh Tag with the same name can close an element that another one
    // opened.
    std::string Close() const { return "</" + name_ + ">"; }

private:
    std::string name_;
    std::string attrs_;
};

// These words start the picture file names. Two looks with the same word would collide in
// WriteSkin, which draws each file name once a level, so a new look needs a word of its own.
const char* LookName(Look l) {
    switch (l) {
        case Look::Panel:
            return "panel";
        case Look::Plain:
            return "plain";
        case Look::Frame:
            return "frame";
        case Look::Button:
            return "button";
        case Look::Led:
            return "led";
        case Look::Display:
            return "display";
        case Look::Track:
            return "track";
        case Look::Head:
            return "head";
        case Look::Meter:
            return "meter";
        case Look::Knob:
            return "knob";
        case Look::Cell:
            return "cell";
        case Look::Mask:
            return "mask";
        case Look::Combo:
            return "combo";
        case Look::Mover:
            return "mover";
        case Look::LedStrip:
            return "ledstrip";
        case Look::SwitchStrip:
            return "switchstrip";
        case Look::Rail:
            return "rail";
        case Look::Grip:
            return "grip";
        case Look::Dial:
            return "dial";
        case Look::Matrix:
            return "matrix";
        case Look::AccentMark:
            return "accent";
        case Look::TieEnd:
            return "tieend";
        case Look::SlideUpMark:
            return "slideup";
        case Look::SlideDownMark:
            return "slidedown";
    }
    // A look without a case above ends up here.
    return "picture";
}

// Part of each picture's file name and, in upper case, of the matrix record names. The five
// suffixes have to stay distinct, or two states of one element would share a picture.
const char* StateSuffix(State s) {
    switch (s) {
        case State::Passive:
            return "p";
        case State::PassiveRollover:
            return "pr";
        case State::Active:
            return "a";
        case State::ActiveRollover:
            return "ar";
        case State::Invisible:
            return "i";
    }
    return "p";
}

// One bitmap record of a scene file and the picture it shows.
struct BitmapDecl {
    // The record's name, unique to element and suffix. Many records may point at the same file,
    // because File() leaves the name out.
    std::string name;
    std::string subtyp;
    Look look;
    State state;
    // The height covers all phases together: ten phases of 24 rows make 240. These are unscaled
    // sizes.
    int32_t width, height, phases;
    // The caption goes into the record's TEXT tag and not into the picture, so it is left out of
    // File(), and buttons that differ only in caption share one file.
    std::string caption, captionColour, alignment;
    int32_t captionSize;
    Sweep sweep{};
    Grid grid{};
    // A slice of the scene background from this row on (-1: none), for a
    // hidden element over it; the background's height.
    int32_t sliceTop = -1, panelHeight = 0;
    // The name doubles as the key by which WriteSkin skips pictures it has already drawn, so
    // whatever changes the drawing must show in it. A passive button of 40 by 20 is
    // "button_p_40x20.bmp"; a knob strip of ten phases of 24 by 24 is "knob_p_24x240_10.bmp".
    std::string File() const {
        std::string f = std::string(LookName(look)) + "_" + StateSuffix(state) + "_" + std::to_string(width) + "x" +
                        std::to_string(height);
        // A slice differs by its place in the panel: 60 by 20 taken from row 100 of a panel 400
        // high becomes "panel_i_60x20_at100of400.bmp".
        if (sliceTop >= 0) f += "_at" + std::to_string(sliceTop) + "of" + std::to_string(panelHeight);
        if (phases > 1) f += "_" + std::to_string(phases);
        if (look == Look::Dial) f += "_" + std::to_string(sweep.start) + "_" + std::to_string(sweep.range);
        if (look == Look::Matrix)
            f += "_" + std::to_string(grid.cols) + "x" + std::to_string(grid.rows) + (grid.ties ? "t" : "") +
                 (grid.keys ? "k" : "");
        return f + ".bmp";
    }
};

// Gives the same suffixes that PicturesOf spells out by hand for other elements, such as "PR" for
// PassiveRollover.
std::string StateSuffixUpper(State s) { return ascii::UpperCase(StateSuffix(s)); }

// The bitmap records an element uses, with the record field each one fills.
struct ElementPictures {
    // SceneFile writes these as attributes of the element's SOURCE tag.
    std::vector<std::pair<std::string, BitmapDecl>> sources;  // SOURCE attribute -> bitmap
    // These go into the element's SPECIAL tag instead, beside its own specials.
    std::vector<std::pair<std::string, BitmapDecl>> named;    // special -> bitmap it names
    // Every bitmap, sources first.
    std::vector<BitmapDecl> All() const {
        std::vector<BitmapDecl> out;
        for (const auto& p : sources) out.push_back(p.second);
        for (const auto& p : named) out.push_back(p.second);
        return out;
    }
};

// The scene background a hidden element lies on: the last surface before it
// that holds it, when that is the scene's panel; null otherwise (a frame or
// a field shows its own flat face, which the flat hiding picture matches).
const Element* PanelUnder(const Scene& s, const Element& e) {
    // Later elements lie over earlier ones, so each surface that holds the element replaces the
    // one found before it.
    const Element* under = nullptr;
    for (const Element& o : s.elements) {
        // The comparison is by address, so e has to be the element inside s.elements itself. With
        // a copy the loop would run on and count surfaces that lie above the element.
        if (&o == &e) break;
        const bool holds = o.rect.left <= e.rect.left && o.rect.top <= e.rect.top &&
                           o.rect.left + o.rect.width >= e.rect.left + e.rect.width &&
                           o.rect.top + o.rect.height >= e.rect.top + e.rect.height;
        // Shared edges count as inside: a panel of 800 by 600 at 0,0 still holds an element of 40
        // by 20 at 760,580. A surface without pictures shows nothing of its own and is passed
        // over.
        if (o.kind == "SURFACEELEMENT" && o.pictures != Pictures::None && holds) under = &o;
    }
    // Only the topmost surface found matters: a frame lying on a panel gives null, although the
    // panel holds the element too.
    return under != nullptr && under->look == Look::Panel ? under : nullptr;
}

// The result depends on the element and its scene alone. SceneFile calls this once for the bitmap
// records and again for the element, and WriteSkin once more for each level, so the three must get
// the same list.
ElementPictures PicturesOf(const Element& e, const Scene& s) {
    ElementPictures p;
    const auto base = [&](const std::string& suffix, Look look, State state, int32_t w, int32_t h, int32_t phases,
                          bool withCaption) {
        // The values are given by position and must follow the order of BitmapDecl's members;
        // sweep, grid and slice keep their defaults until a case below sets them. More than one
        // phase makes the record a MultiBitmap.
        BitmapDecl b{e.name + "_" + suffix,
                     phases > 1 ? "MultiBitmap" : "Bitmap",
                     look,
                     state,
                     w,
                     h,
                     phases,
                     withCaption ? e.caption : std::string(),
                     e.captionColour,
                     e.captionAlignment,
                     CaptionSize(e)};
        // Dark text on the accent colour.
        if (withCaption && (state == State::Active || state == State::ActiveRollover) && look != Look::Cell &&
            look != Look::Combo)
            b.captionColour = "&H202020";
        return b;
    };
    const int32_t w = e.rect.width, h = e.rect.height;
    switch (e.pictures) {
        case Pictures::None:
            break;
        case Pictures::Single:
            p.sources.push_back({"PASSIVE", base("P", e.look, State::Passive, w, h, 1, true)});
            // An element the host may hide needs a picture to hide it with.
            if (e.subtyp.find("invisible") != std::string::npos)
                p.sources.push_back({"INVISIBLE", base("I", e.look, State::Invisible, w, h, 1, false)});
            break;
        // The hidden picture alone goes without the caption, so that no text is left standing when
        // the element is hidden.
        case Pictures::FiveStates:
            p.sources.push_back({"PASSIVE", base("P", e.look, State::Passive, w, h, 1, true)});
            p.sources.push_back({"PASSIVEROLLOVER", base("PR", e.look, State::PassiveRollover, w, h, 1, true)});
            p.sources.push_back({"ACTIVE", base("A", e.look, State::Active, w, h, 1, true)});
            p.sources.push_back({"ACTIVEROLLOVER", base("AR", e.look, State::ActiveRollover, w, h, 1, true)});
            p.sources.push_back({"INVISIBLE", base("I", e.look, State::Invisible, w, h, 1, false)});
            break;
        case Pictures::Scroller: {
            // Any orientation other than "horizontal" is treated as vertical.
            const bool horizontal = e.orientation == "horizontal";
            // The looks are fixed here, so the element's own look has no effect. The head spans
            // the full breadth of the track: on a horizontal scroller of 200 by 16, a head of 30
            // is 30 by 16; on a vertical one of 16 by 200 it is 16 by 30.
            p.sources.push_back({"SCROLLERBACKGROUND", base("BG", Look::Track, State::Passive, w, h, 1, false)});
            p.sources.push_back({"SCROLLERHEAD", base("HEAD", Look::Head, State::Passive, horizontal ? e.head : w,
                                                      horizontal ? h : e.head, 1, false)});
            break;
        }
        case Pictures::Strip: {
            // The phases are stacked downwards in one picture. The max keeps the height at one
            // element's worth when the phase count is zero.
            BitmapDecl b = base("P", e.look, State::Passive, w, h * std::max(1, e.phases), e.phases, false);
            b.sweep = {e.sweepStart, e.sweepRange};
            p.sources.push_back({"PASSIVE", b});
            break;
        }
        // SOURCE names only the passive pair here; the rollover and active pictures are named
        // through specials. Background and head use the same three states, and neither has a
        // hidden picture.
        case Pictures::ScrollerStates: {
            const bool horizontal = e.orientation == "horizontal";
            const int32_t hw = horizontal ? e.head : w, hh = horizontal ? h : e.head;
            p.sources.push_back({"SCROLLERBACKGROUND", base("BG", Look::Rail, State::Passive, w, h, 1, false)});
            p.sources.push_back({"SCROLLERHEAD", base("HEAD", Look::Grip, State::Passive, hw, hh, 1, false)});
            p.named.push_back(
                {"SCROLLERBACKGROUND_PR", base("BG_PR", Look::Rail, State::PassiveRollover, w, h, 1, false)});
            p.named.push_back({"SCROLLERBACKGROUND_A", base("BG_A", Look::Rail, State::Active, w, h, 1, false)});
            p.named.push_back(
                {"SCROLLERHEAD_PR", base("HEAD_PR", Look::Grip, State::PassiveRollover, hw, hh, 1, false)});
            p.named.push_back({"SCROLLERHEAD_A", base("HEAD_A", Look::Grip, State::Active, hw, hh, 1, false)});
            break;
        }
        case Pictures::Invisible:
            p.sources.push_back({"INVISIBLE", base("I", e.look, State::Invisible, w, h, 1, false)});
            break;
        case Pictures::Matrix: {
            const std::pair<const char*, State> states[] = {{"PASSIVE", State::Passive},
                                                            {"PASSIVEROLLOVER", State::PassiveRollover},
                                                            {"ACTIVE", State::Active},
                                                            {"ACTIVEROLLOVER", State::ActiveRollover}};
            for (const auto& [field, state] : states) {
                // One phase is enough, since each picture shows the whole grid in one state. The
                // grid is copied into the record because File() and Paint both need it.
                BitmapDecl b = base(StateSuffixUpper(state), e.look, state, w, h, 1, false);
                b.grid = e.grid;
                p.sources.push_back({field, b});
            }
            // The overlays are drawn in normal drawing (Active) and in the
            // running column (PassiveRollover); the Passive ones are loaded
            // and never shown.
            const std::pair<const char*, State> marks[] = {
                {"Passive", State::Passive}, {"PassiveRollover", State::PassiveRollover}, {"Active", State::Active}};
            // Each overlay yields three bitmaps. With the word Accent, the special
            // AccentPassiveRollover names the record whose suffix is ACCENT_PR.
            for (const Overlay& o : e.overlays)
                for (const auto& [word, state] : marks)
                    p.named.push_back({o.word + word, base(ascii::UpperCase(o.word) + "_" + StateSuffixUpper(state),
                                                           o.look, state, o.width, o.height, 1, false)});
            break;
        }
    }
    // Hidden over the background, the element shows the background's own rows.
    if (const Element* panel = PanelUnder(s, e))
        for (auto& [field, b] : p.sources)
            if (field == "INVISIBLE") {
                // The look changes but the state stays Invisible, so the file name begins with
                // "panel_i_".
                b.look = Look::Panel;
                // Counted from the panel's top, not the window's: an element at 300 on a panel at
                // 100 starts at row 200. No left offset is kept, so equally large elements in the
                // same row of a panel share one slice.
                b.sliceTop = e.rect.top - panel->rect.top;
                b.panelHeight = panel->rect.height;
            }
    return p;
}

// An XML name may not start with a digit, so a numbered special ("1CONTEXTMENU")
// is written with a prefix; the skin database reads names without their prefix.
std::string SpecialAttributeName(const std::string& name) {
    // Testing for an empty name first keeps the look at the first character valid. Names that do
    // not begin with a digit come back unchanged.
    return !name.empty() && name[0] >= '0' && name[0] <= '9' ? "kv:" + name : name;
}

// Walks the elements once for their bitmap records and then once for each kind, so the order
// within a kind is that of the scene. An element whose kind is missing from the list below would
// get its records but no entry.
std::string SceneFile(const Scene& s) {
    std::ostringstream o;
    // The strings are written byte for byte, so names, captions and quick tips have to be in this
    // encoding already.
    o << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" << kCrlf;
    o << "<" << s.rootNode << ">" << kCrlf;
    // Bitmap records first, then the elements grouped by kind.
    o << "  <BITMAP>" << kCrlf;
    for (const Element& e : s.elements) {
        for (const BitmapDecl& b : PicturesOf(e, s).All()) {
            o << "    " << Tag(b.name).Attr("SUBTYP", b.subtyp).Open();
            // A strip of phases leaves its height to the picture: scaled as a
            // whole, a strip's rows would not fall on whole element heights,
            // and each phase would show a row of its neighbour.
            o << Tag("SOURCEPOSITION")
                     .Attr("LEFT", 0)
                     .Attr("TOP", 0)
                     .Attr("WIDTH", b.width)
                     .Attr("HEIGHT", b.phases > 1 ? 0 : b.height)
                     .Attr("PATH", b.File())
                     .Empty();
            // Without a caption the record gets no TEXT tag at all, rather than an empty one.
            if (!b.caption.empty())
                o << Tag("TEXT")
                         .Attr("FONT", kFont)
                         .Attr("SIZE", b.captionSize)
                         .Attr("COLOR", b.captionColour)
                         .Attr("ALIGNMENT", b.alignment)
                         .Attr("TEXT", b.caption)
                         .Empty();
            o << Tag(b.name).Close() << kCrlf;
        }
    }
    o << "  </BITMAP>" << kCrlf;
    for (const char* kind : {"BUTTON", "MULTIBITMAP", "SURFACEELEMENT", "SCROLLER", "SPECIAL"}) {
        bool any = false;
        for (const Element& e : s.elements) {
            if (e.kind != kind) continue;
            // The group is opened only when its first element turns up, so a kind the scene does
            // not use leaves no empty group behind.
            if (!any) o << "  <" << kind << ">" << kCrlf;
            any = true;
            Tag head(e.name);
            head.Attr("SUBTYP", e.subtyp);
            if (!e.quicktip.empty()) head.Attr("QUICKTIP", e.quicktip);
            if (!e.state.empty()) head.Attr("STATE", e.state);
            if (!e.radioGroup.empty()) head.Attr("RADIOGROUP", e.radioGroup);
            if (!e.persistent.empty()) head.Attr("PERSISTENT", e.persistent);
            head.Attr("ORDER", e.order);
            o << "    " << head.Open() << kCrlf;
            o << "      "
              << Tag("POSITION")
                     .Attr("LEFT", e.rect.left)
                     .Attr("TOP", e.rect.top)
                     .Attr("WIDTH", e.rect.width)
                     .Attr("HEIGHT", e.rect.height)
                     .Empty()
              << kCrlf;
            const auto pics = PicturesOf(e, s);
            if (!pics.sources.empty()) {
                Tag source("SOURCE");
                // The attributes refer to records by name, and those names must match the tags
                // written in the bitmap section above.
                for (const auto& [field, b] : pics.sources) source.Attr(field, b.name);
                o << "      " << source.Empty() << kCrlf;
            }
            if (!e.command.empty()) {
                Tag f("FUNCTION");
                f.Attr("FUNCTIONNAME", e.command);
                // A value is written only together with a command; alone it would be dropped.
                if (!e.commandValue.empty()) f.Attr("FUNCTIONVALUE", e.commandValue);
                o << "      " << f.Empty() << kCrlf;
            }
            if (e.pictures == Pictures::Scroller || e.pictures == Pictures::ScrollerStates ||
                e.pictures == Pictures::Strip) {
                Tag v("VALUES");
                v.Attr("MIN", e.min).Attr("MAX", e.max).Attr("ORIENTATION", e.orientation);
                if (!e.behave.empty()) v.Attr("BEHAVE", e.behave);
                if (e.pictures == Pictures::Strip) {
                    v.Attr("PHASES", e.phases);
                } else {
                    const bool horizontal = e.orientation == "horizontal";
                    const int32_t length = horizontal ? e.rect.width : e.rect.height;
                    // The pointer's range stops half a head short of either end: a track of 200
                    // with a head of 30 gives 15 to 185. The halves are whole numbers, so a head
                    // of 31 gives the same range.
                    v.Attr(horizontal ? "POINTERWIDTH" : "POINTERHEIGHT", e.head)
                        .Attr("POINTERMIN", e.head / 2)
                        .Attr("POINTERMAX", length - e.head / 2);
                }
                o << "      " << v.Empty() << kCrlf;
            }
            if (!e.shortcuts.empty()) {
                Tag sc("SHORTCUT");
                for (const Pair& p : e.shortcuts) sc.Attr(p.name, p.value);
                o << "      " << sc.Empty() << kCrlf;
            }
            // The element's specials and its named bitmaps share one tag, so a special must not
            // carry the name of a bitmap attribute such as SCROLLERHEAD_A.
            if (!e.specials.empty() || !pics.named.empty()) {
                Tag sp("SPECIAL");
                for (const Pair& p : e.specials) sp.Attr(SpecialAttributeName(p.name), p.value);
                for (const auto& [special, b] : pics.named) sp.Attr(special, b.name);
                o << "      " << sp.Empty() << kCrlf;
            }
            o << "    " << head.Close() << kCrlf;
        }
        if (any) o << "  </" << kind << ">" << kCrlf;
    }
    o << "</" << s.rootNode << ">" << kCrlf;
    return o.str();
}

// Written once a level, though only rawName differs between the levels. The paths inside use
// backslashes whatever platform the generator runs on.
std::string ApplicationFile(const std::vector<Scene>& scenes, const SkinIdentity& id, const std::string& rawName) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" << kCrlf;
    o << "<SKIN>" << kCrlf;
    o << "  "
      << Tag("APPLICATION")
             .Attr("TITLE", id.title)
             .Attr("TEXTPATH", "skin\\texts.txt")
             .Attr("QUICKTIPBACKCOLOR", "&H2A2826")
             .Attr("QUICKTIPFORECOLOR", colours::kText)
             .Attr("QUICKTIPFONT", kFont)
             .Attr("QUICKTIPFONTSIZE", 9)
             .Attr("BPM", 140)
             .Attr("RAWPATH", "skin\\" + rawName)
             .Attr("INIPATH", "persist.ini")
             .Open()
      << kCrlf;
    if (!id.applicationSpecials.empty()) {
        Tag sp("SPECIAL");
        // Unlike an element's specials, these names get no prefix, so they may not begin with a
        // digit. The same goes for the scene specials below.
        for (const Pair& p : id.applicationSpecials) sp.Attr(p.name, p.value);
        o << "    " << sp.Empty() << kCrlf;
    }
    o << "  </APPLICATION>" << kCrlf;
    o << "  <SCENES>" << kCrlf;
    for (const Scene& s : scenes) {
        o << "    " << Tag(s.name).Attr("PATH", "skin\\" + s.file).Open() << kCrlf;
        if (!s.specials.empty()) {
            Tag sp("SPECIAL");
            for (const Pair& p : s.specials) sp.Attr(p.name, p.value);
            o << "      " << sp.Empty() << kCrlf;
        }
        Tag w("WINDOW");
        w.Attr("LEFT", s.window.left)
            .Attr("TOP", s.window.top)
            .Attr("WIDTH", s.window.width)
            .Attr("HEIGHT", s.window.height)
            .Attr("WINDOWNAME", s.windowName);
        // Uses the same function as WriteSkin, so that the name written here is that of the mask
        // file drawn for the scene.
        if (s.masked) w.Attr("MASK", MaskFileName(s));
        o << "      " << w.Empty() << kCrlf;
        o << "    " << Tag(s.name).Close() << kCrlf;
    }
    o << "  </SCENES>" << kCrlf;
    o << "</SKIN>" << kCrlf;
    return o.str();
}

// When the scaling yields no result, the unscaled value is used.
int32_t Scaled(int32_t value, int32_t factor) { return kv::skin::ScaleCoordinate(value, factor).value_or(value); }

}  // namespace

// Each pair becomes a key line and its value, both ended by CRLF: M_YES and Yes give
// "M_YES\r\nYes\r\n". Nothing is escaped, so a value with line breaks of its own simply takes
// several lines, and an empty value leaves an empty one.
std::string TextsFile(const std::vector<Pair>& texts) {
    std::string out;
    for (const Pair& t : texts) {
        out += t.name + kCrlf;
        out += t.value + kCrlf;
    }
    return out;
}

// A scene called Mixer gets "mixermask.bmp". Because of the lower case, names of masked scenes
// must differ in more than case.
std::string MaskFileName(const Scene& s) { return ascii::LowerCase(s.name) + "mask.bmp"; }

int32_t CaptionSize(const Element& e) {
    if (e.captionSize > 0) return e.captionSize;
    // Two fifths of the element's height, kept between 7 and 12: a height of 20 gives 8, 15 gives
    // 6 and is raised to 7, 40 gives 16 and is cut to 12. A size set on the element skips these
    // bounds.
    return std::clamp(e.rect.height * 2 / 5, 7, 12);
}

SkinIdentity DefaultIdentity() {
    SkinIdentity id;
    // Only the specials are filled in here; the other members keep what SkinIdentity gives them.
    // Numbers are turned into text because each special is a pair of strings.
    id.applicationSpecials = {
        {"PRODUKT", "Vimba5"},
        {"BPMBASE", std::to_string(kBaseBeatsPerMinute)},
        // The help page in the program folder.
        {"HELPFILE", kHelpFile},
        // Where the sample archive lies, and where inserted samples are numbered from.
        {"BLOCK", kBlockName},
        {"INSERT_SAMPLE_NUMMER", std::to_string(kInsertSampleNumber)},
        // The web archive's server; empty: the offline page only.
        {"ARCHIVESERVER", kArchiveServer},
        // Bar-ruler colours: a passive bar, the playing bar, a bar in the loop.
        // The mixer writes the track names in them too (normal, muted,
        // soloed), so each reads on the name buttons.
        {"TAKTPASSIV", colours::kTextDim},
        {"TAKTPLAY", colours::kTextAccent},
        {"TAKTLOOP", "&H3C7A4C"},
        // The look of the context menus.
        {"contextFontName", kFont},
        {"contextFontSize", "9"},
        {"contextFontBold", "false"},
        {"contextForeColor", colours::kText},
        {"contextBgColor", "&H2A2826"},
        {"contextSelectColor", colours::kTextAccent},
    };
    return id;
}

// An empty levelsWanted means all levels; otherwise it holds level numbers counted from 1, and
// numbers without a level are ignored. On failure the result is false, error says why, and files
// written before that point stay in the folder.
bool WriteSkin(const fs::path& folder, const std::vector<Scene>& scenes, const std::vector<Pair>& texts,
               const SkinIdentity& id, const std::vector<int>& levelsWanted, std::string& error) {
    // Sets the message where the failure happens, so the callers below only have to return false.
    auto put = [&](const fs::path& p, const std::string& bytes) {
        if (WriteIfChanged(p, bytes)) return true;
        error = "cannot write " + p.string();
        return false;
    };
    // Four quoted lines: the item, the picture folder, the skin folder and the prefix. Once the
    // C++ escapes are resolved, the second line reads "pics\" with its quotes.
    const std::string ini = "\"" + id.iniItem + "\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"" + id.prefix + "\"\r\n";
    if (!put(folder / "Kuvo_AM.ini", ini)) return false;
    if (!put(folder / "skin" / "texts.txt", TextsFile(texts))) return false;
    for (const Scene& s : scenes)
        if (!put(folder / "skin" / s.file, SceneFile(s))) return false;

    // The tag scales its letters to its own height: one size serves every level.
    const auto letters = TagFontPictures();
    // TagFontPictures returns nothing as soon as one style's font cannot be read, so a single
    // missing font fails the whole skin. The ini, text and scene files are already written by
    // then.
    if (letters.empty()) {
        error = "cannot read the lettering fonts";
        return false;
    }
    for (const auto& [file, picture] : letters)
        if (!put(folder / "pics" / file, EncodeBmp(picture))) return false;
    for (const auto& [file, picture] : ModalBoxPictures())
        if (!put(folder / "pics" / kModalBoxFolder / file, EncodeBmp(picture))) return false;

    const auto& levels = kv::skin::ResolutionLevels();
    for (int k = 1; k <= static_cast<int>(levels.size()); ++k) {
        // The search compares k itself, counted from 1, while the table below is indexed with k -
        // 1.
        if (!levelsWanted.empty() && std::find(levelsWanted.begin(), levelsWanted.end(), k) == levelsWanted.end())
            continue;
        const auto& level = levels[static_cast<std::size_t>(k - 1)];
        const std::string xmlName = id.prefix + level.xmlSuffix;
        const std::string rawName = id.prefix + level.rawSuffix;
        // The scene files were written once before this loop because their coordinates are the
        // same for all levels; just the application file is repeated, to name the level's own raw
        // file.
        if (!put(folder / "skin" / xmlName, ApplicationFile(scenes, id, rawName))) return false;

        std::string graphics = level.graphicsFolder;  // "grafike\"
        // Takes off the closing backslash, which would otherwise become part of the folder's name
        // where backslash is no separator. The folder name must therefore not be empty and must
        // end in one.
        graphics.pop_back();
        const fs::path pics = folder / "pics" / graphics;
        // The level marker the skin database looks for.
        if (!put(pics / "kuvo.bmp", EncodeBmp(Paint(Look::Plain, State::Passive, 1, 1)))) return false;
        for (const auto& [file, picture] : UniDialogPictures())
            if (!put(pics / file, EncodeBmp(picture))) return false;
        for (const auto& [file, picture] : WaveDisplayPictures())
            if (!put(pics / file, EncodeBmp(picture))) return false;
        if (id.intro)
            for (const auto& [file, picture] : IntroPictures(level.factor))
                if (!put(pics / file, EncodeBmp(picture))) return false;
        // These come as finished file contents, so they are not passed through EncodeBmp.
        for (const auto& [file, bytes] : ListViewFiles())
            if (!put(pics / file, bytes)) return false;
        // Starts empty for each level, since the same file names return there with other pixel
        // sizes in another folder.
        std::set<std::string> drawn;
        for (const Scene& s : scenes) {
            if (s.masked) {
                // The mask covers the whole window, so it is scaled from the window's size and not
                // from an element's.
                const Picture m = Paint(Look::Mask, State::Passive, Scaled(s.window.width, level.factor),
                                        Scaled(s.window.height, level.factor));
                if (!put(pics / MaskFileName(s), EncodeBmp(m))) return false;
            }
            for (const Element& e : s.elements) {
                for (const BitmapDecl& b : PicturesOf(e, s).All()) {
                    const std::string file = b.File();
                    // The insert fails when this level has already drawn the file, for this or
                    // another element, and the picture is skipped.
                    if (!drawn.insert(file).second) continue;
                    // Keeps the division below from dividing by zero when a strip has no phase
                    // count.
                    const int32_t phases = std::max(1, b.phases);
                    // A strip is scaled one phase at a time and then multiplied, so its rows still
                    // divide evenly: if a phase of 25 rows scales to 31, ten phases make 310. A
                    // panel slice gets its start row and the panel's height scaled as well,
                    // because its colours depend on where it lies in the panel.
                    const Picture p =
                        b.sliceTop >= 0
                            ? PaintPanelSlice(Scaled(b.width, level.factor), Scaled(b.height, level.factor),
                                              Scaled(b.sliceTop, level.factor), Scaled(b.panelHeight, level.factor))
                            : Paint(b.look, b.state, Scaled(b.width, level.factor),
                                    phases * Scaled(b.height / phases, level.factor), b.phases, b.sweep, b.grid);
                    if (!put(pics / file, EncodeBmp(p))) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace kv::content
