#pragma once
// The four record kinds of the skin database. Field names, order and types are
// fixed for the whole system: the XML readers fill them, the RAW cache stores
// them in this order and the transfer copies name their members after them.
// Texts are Windows-1252 bytes; integers are signed 32-bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kv::skin {

// One-dimensional text array 0..n; entry 0 stays empty, entries 1..n are used.
class TextList {
public:
    TextList() : items_(1) {}
    int32_t count() const { return static_cast<int32_t>(items_.size()) - 1; }
    void resize(int32_t n) { items_.resize(static_cast<std::size_t>(n < 0 ? 0 : n) + 1); }
    void append(std::string s) { items_.push_back(std::move(s)); }
    const std::string& at(int32_t i) const { return items_.at(static_cast<std::size_t>(i)); }
    std::string& at(int32_t i) { return items_.at(static_cast<std::size_t>(i)); }
    const std::vector<std::string>& raw() const { return items_; }
    std::vector<std::string>& raw() { return items_; }
    bool operator==(const TextList&) const = default;

private:
    std::vector<std::string> items_;
};

// Two-dimensional text array (0 To 2, 0 To n): column i (1..n) holds the name
// in row 1 and the value in row 2; row 0 and column 0 stay empty.
class PairArray {
public:
    using Column = std::array<std::string, 3>;
    PairArray() : cols_(1) {}
    int32_t count() const { return static_cast<int32_t>(cols_.size()) - 1; }
    void resize(int32_t n) { cols_.resize(static_cast<std::size_t>(n < 0 ? 0 : n) + 1); }
    void clear() { cols_.assign(1, Column{}); }
    void append(std::string name, std::string value) {
        cols_.push_back(Column{std::string(), std::move(name), std::move(value)});
    }
    const std::string& name(int32_t i) const { return cols_.at(static_cast<std::size_t>(i))[1]; }
    const std::string& value(int32_t i) const { return cols_.at(static_cast<std::size_t>(i))[2]; }
    Column& column(int32_t i) { return cols_.at(static_cast<std::size_t>(i)); }
    const std::vector<Column>& raw() const { return cols_; }
    std::vector<Column>& raw() { return cols_; }
    bool operator==(const PairArray&) const = default;

private:
    std::vector<Column> cols_;
};

struct ZkApplicationRecord {
    std::string name;
    std::string TextPath;
    std::string Mypath;
    std::string quicktipFont;
    int32_t quicktipfontsize = 0;
    std::string QuicktipBackColor;
    std::string QuicktipForeColor;
    std::string RawPath;
    std::string PersistancePath;
    std::string Helppath;
    int32_t BPM = 0;
    PairArray SPECIAL;
    bool operator==(const ZkApplicationRecord&) const = default;
};

struct ZkSceneRecord {
    std::string name;
    std::string XMLpath;
    std::string RawButtonsPath;
    std::string RawBitmapPath;
    int32_t State = 0;
    TextList FIRSTELEMENTS;
    TextList SECONDELEMENTS;
    TextList LASTELEMENTS;
    std::string windowName;
    std::string windowMask;
    int32_t windowWidth = 0;
    int32_t windowTop = 0;
    int32_t windowHeight = 0;
    int32_t windowLeft = 0;
    std::string TextFile;
    std::string iniFile;
    std::string Slide;
    PairArray SPECIAL;
    bool operator==(const ZkSceneRecord&) const = default;
};

struct ZkElementRecord {
    std::string Slide;
    std::string buttonname;
    std::string scene;
    std::string Buttonsubtyp;
    std::string QuickTip;
    int32_t QuicktipWait = 0;
    std::string Cursor;
    std::string State;
    std::string ResizeAlignment;
    std::string ResizeDirection;
    std::string ResizeMode;
    std::string ResizePattern_P;
    std::string ResizePattern_A;
    std::string ResizePattern_PR;
    std::string ResizePattern_AR;
    std::string ResizePattern_SCROLLHEAD;
    std::string ResizePattern_SCROLLBG;
    std::string ClickMaskPath;
    std::string Invisible;
    std::string Active;
    std::string Passive;
    std::string PassiveRollover;
    std::string ActiveRollover;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string FunctionName;
    std::string FunctionValue;
    PairArray SHORTCUT;
    int32_t Pointerposition = 0;
    int32_t Phases = 0;
    int32_t Defaultphase = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t Med = 0;
    int32_t Pointermin = 0;
    int32_t Pointermax = 0;
    int32_t PointerMed = 0;
    std::string orientation;
    int32_t PoinerWidth = 0;
    int32_t Pointerheight = 0;
    std::string UpperCurve;
    std::string LowerCurve;
    PairArray SPECIAL;
    std::string RadioGroup;
    std::string Direction;
    int32_t StartWert = 0;
    std::string Persistent;
    std::string Behave;
    std::string Order;
    int32_t MausPos = 0;
    int32_t MausPosX = 0;
    int32_t MausPosY = 0;
    int32_t fadeStartTime = 0;
    std::string ScrollerCornerLT;
    std::string ScrollerCornerRB;
    std::string ScrollerBackground;
    std::string ScrollerHeadLT;
    std::string ScrollerHeadRB;
    std::string ScrollerHead;
    int32_t ScrollerHeadOffset = 0;
    int32_t ScrollerHeadMinSize = 0;
    int32_t ChildIndex = 0;
    bool operator==(const ZkElementRecord&) const = default;
};

struct ZkBitmapRecord {
    std::string scene;
    std::string SubTyp;
    std::string name;
    std::string Font;
    int32_t Size = 0;
    std::string Color;
    std::string Alignment;
    std::string style;
    std::string orientation;
    std::string text;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string Path;
    int32_t loaded = 0;
    int32_t memdc = 0;
    int32_t data = 0;
    int32_t pitch = 0;
    bool operator==(const ZkBitmapRecord&) const = default;
};

// A record table indexed from 1; entry 0 is the empty record that is never
// filled.
template <typename Record>
using RecordTable = std::vector<Record>;

// One table per record kind, one row per field in the record's fixed order:
// the field's name and where it lives. The RAW codec and the text dump both
// walk records through forEachField, so the order lives in this one place;
// a static check below keeps each table as long as its record.
template <typename R, typename F>
struct RecordField {
    const char* name;
    F R::*member;
};
template <typename R, typename F>
constexpr RecordField<R, F> fieldOf(const char* name, F R::*member) {
    return {name, member};
}
template <typename R>
struct RecordFields;

template <>
struct RecordFields<ZkApplicationRecord> {
    using R = ZkApplicationRecord;
    static constexpr auto kList = std::tuple{
        fieldOf("name", &R::name),
        fieldOf("TextPath", &R::TextPath),
        fieldOf("Mypath", &R::Mypath),
        fieldOf("quicktipFont", &R::quicktipFont),
        fieldOf("quicktipfontsize", &R::quicktipfontsize),
        fieldOf("QuicktipBackColor", &R::QuicktipBackColor),
        fieldOf("QuicktipForeColor", &R::QuicktipForeColor),
        fieldOf("RawPath", &R::RawPath),
        fieldOf("PersistancePath", &R::PersistancePath),
        fieldOf("Helppath", &R::Helppath),
        fieldOf("BPM", &R::BPM),
        fieldOf("SPECIAL", &R::SPECIAL),
    };
};
template <>
struct RecordFields<ZkSceneRecord> {
    using R = ZkSceneRecord;
    static constexpr auto kList = std::tuple{
        fieldOf("name", &R::name),
        fieldOf("XMLpath", &R::XMLpath),
        fieldOf("RawButtonsPath", &R::RawButtonsPath),
        fieldOf("RawBitmapPath", &R::RawBitmapPath),
        fieldOf("State", &R::State),
        fieldOf("FIRSTELEMENTS", &R::FIRSTELEMENTS),
        fieldOf("SECONDELEMENTS", &R::SECONDELEMENTS),
        fieldOf("LASTELEMENTS", &R::LASTELEMENTS),
        fieldOf("windowName", &R::windowName),
        fieldOf("windowMask", &R::windowMask),
        fieldOf("windowWidth", &R::windowWidth),
        fieldOf("windowTop", &R::windowTop),
        fieldOf("windowHeight", &R::windowHeight),
        fieldOf("windowLeft", &R::windowLeft),
        fieldOf("TextFile", &R::TextFile),
        fieldOf("iniFile", &R::iniFile),
        fieldOf("Slide", &R::Slide),
        fieldOf("SPECIAL", &R::SPECIAL),
    };
};
template <>
struct RecordFields<ZkElementRecord> {
    using R = ZkElementRecord;
    static constexpr auto kList = std::tuple{
        fieldOf("Slide", &R::Slide),
        fieldOf("buttonname", &R::buttonname),
        fieldOf("scene", &R::scene),
        fieldOf("Buttonsubtyp", &R::Buttonsubtyp),
        fieldOf("QuickTip", &R::QuickTip),
        fieldOf("QuicktipWait", &R::QuicktipWait),
        fieldOf("Cursor", &R::Cursor),
        fieldOf("State", &R::State),
        fieldOf("ResizeAlignment", &R::ResizeAlignment),
        fieldOf("ResizeDirection", &R::ResizeDirection),
        fieldOf("ResizeMode", &R::ResizeMode),
        fieldOf("ResizePattern_P", &R::ResizePattern_P),
        fieldOf("ResizePattern_A", &R::ResizePattern_A),
        fieldOf("ResizePattern_PR", &R::ResizePattern_PR),
        fieldOf("ResizePattern_AR", &R::ResizePattern_AR),
        fieldOf("ResizePattern_SCROLLHEAD", &R::ResizePattern_SCROLLHEAD),
        fieldOf("ResizePattern_SCROLLBG", &R::ResizePattern_SCROLLBG),
        fieldOf("ClickMaskPath", &R::ClickMaskPath),
        fieldOf("Invisible", &R::Invisible),
        fieldOf("Active", &R::Active),
        fieldOf("Passive", &R::Passive),
        fieldOf("PassiveRollover", &R::PassiveRollover),
        fieldOf("ActiveRollover", &R::ActiveRollover),
        fieldOf("left", &R::left),
        fieldOf("top", &R::top),
        fieldOf("width", &R::width),
        fieldOf("height", &R::height),
        fieldOf("FunctionName", &R::FunctionName),
        fieldOf("FunctionValue", &R::FunctionValue),
        fieldOf("SHORTCUT", &R::SHORTCUT),
        fieldOf("Pointerposition", &R::Pointerposition),
        fieldOf("Phases", &R::Phases),
        fieldOf("Defaultphase", &R::Defaultphase),
        fieldOf("min", &R::min),
        fieldOf("max", &R::max),
        fieldOf("Med", &R::Med),
        fieldOf("Pointermin", &R::Pointermin),
        fieldOf("Pointermax", &R::Pointermax),
        fieldOf("PointerMed", &R::PointerMed),
        fieldOf("orientation", &R::orientation),
        fieldOf("PoinerWidth", &R::PoinerWidth),
        fieldOf("Pointerheight", &R::Pointerheight),
        fieldOf("UpperCurve", &R::UpperCurve),
        fieldOf("LowerCurve", &R::LowerCurve),
        fieldOf("SPECIAL", &R::SPECIAL),
        fieldOf("RadioGroup", &R::RadioGroup),
        fieldOf("Direction", &R::Direction),
        fieldOf("StartWert", &R::StartWert),
        fieldOf("Persistent", &R::Persistent),
        fieldOf("Behave", &R::Behave),
        fieldOf("Order", &R::Order),
        fieldOf("MausPos", &R::MausPos),
        fieldOf("MausPosX", &R::MausPosX),
        fieldOf("MausPosY", &R::MausPosY),
        fieldOf("fadeStartTime", &R::fadeStartTime),
        fieldOf("ScrollerCornerLT", &R::ScrollerCornerLT),
        fieldOf("ScrollerCornerRB", &R::ScrollerCornerRB),
        fieldOf("ScrollerBackground", &R::ScrollerBackground),
        fieldOf("ScrollerHeadLT", &R::ScrollerHeadLT),
        fieldOf("ScrollerHeadRB", &R::ScrollerHeadRB),
        fieldOf("ScrollerHead", &R::ScrollerHead),
        fieldOf("ScrollerHeadOffset", &R::ScrollerHeadOffset),
        fieldOf("ScrollerHeadMinSize", &R::ScrollerHeadMinSize),
        fieldOf("ChildIndex", &R::ChildIndex),
    };
};
template <>
struct RecordFields<ZkBitmapRecord> {
    using R = ZkBitmapRecord;
    static constexpr auto kList = std::tuple{
        fieldOf("scene", &R::scene),         fieldOf("SubTyp", &R::SubTyp), fieldOf("name", &R::name),
        fieldOf("Font", &R::Font),           fieldOf("Size", &R::Size),     fieldOf("Color", &R::Color),
        fieldOf("Alignment", &R::Alignment), fieldOf("style", &R::style),   fieldOf("orientation", &R::orientation),
        fieldOf("text", &R::text),           fieldOf("left", &R::left),     fieldOf("top", &R::top),
        fieldOf("width", &R::width),         fieldOf("height", &R::height), fieldOf("Path", &R::Path),
        fieldOf("loaded", &R::loaded),       fieldOf("memdc", &R::memdc),   fieldOf("data", &R::data),
        fieldOf("pitch", &R::pitch),
    };
};

// Visits every field of a record in its fixed order with (name, field&).
template <typename R, typename F>
void forEachField(R& r, F&& f) {
    std::apply([&](const auto&... field) { (f(field.name, r.*(field.member)), ...); },
               RecordFields<std::remove_const_t<R>>::kList);
}

namespace detail {
// Converts to any field type; only named in unevaluated checks.
struct AnyField {
    template <typename T>
    operator T() const;
};
// How many members a record has: the most initialisers it takes.
template <typename T, typename... A>
consteval std::size_t memberCount() {
    if constexpr (requires { T{A{}..., AnyField{}}; })
        return memberCount<T, A..., AnyField>();
    else
        return sizeof...(A);
}
template <typename R>
constexpr bool tableCoversRecord = std::tuple_size_v<decltype(RecordFields<R>::kList)> == memberCount<R>();
}  // namespace detail

static_assert(detail::tableCoversRecord<ZkApplicationRecord>, "a field of the application record is not in its table");
static_assert(detail::tableCoversRecord<ZkSceneRecord>, "a field of the scene record is not in its table");
static_assert(detail::tableCoversRecord<ZkElementRecord>, "a field of the element record is not in its table");
static_assert(detail::tableCoversRecord<ZkBitmapRecord>, "a field of the bitmap record is not in its table");

}  // namespace kv::skin
