#pragma once
// The four record kinds of the skin database. Field names, order and types are
// fixed for the whole system: the XML readers fill them, the RAW cache stores
// them in this order and the transfer copies name their members after them.
// Texts are Windows-1252 bytes; integers are signed 32-bit.
#include <array>
#include <cstdint>
#include <string>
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

// Visits every field of a record in its fixed order with (name, field&). The
// RAW codec and the text dump both walk records through these, so the order
// lives in one place.
template <typename R, typename F>
void forEachField(R& r, F&& f) {
    using T = std::remove_const_t<R>;
    if constexpr (std::is_same_v<T, ZkApplicationRecord>) {
        f("name", r.name);
        f("TextPath", r.TextPath);
        f("Mypath", r.Mypath);
        f("quicktipFont", r.quicktipFont);
        f("quicktipfontsize", r.quicktipfontsize);
        f("QuicktipBackColor", r.QuicktipBackColor);
        f("QuicktipForeColor", r.QuicktipForeColor);
        f("RawPath", r.RawPath);
        f("PersistancePath", r.PersistancePath);
        f("Helppath", r.Helppath);
        f("BPM", r.BPM);
        f("SPECIAL", r.SPECIAL);
    } else if constexpr (std::is_same_v<T, ZkSceneRecord>) {
        f("name", r.name);
        f("XMLpath", r.XMLpath);
        f("RawButtonsPath", r.RawButtonsPath);
        f("RawBitmapPath", r.RawBitmapPath);
        f("State", r.State);
        f("FIRSTELEMENTS", r.FIRSTELEMENTS);
        f("SECONDELEMENTS", r.SECONDELEMENTS);
        f("LASTELEMENTS", r.LASTELEMENTS);
        f("windowName", r.windowName);
        f("windowMask", r.windowMask);
        f("windowWidth", r.windowWidth);
        f("windowTop", r.windowTop);
        f("windowHeight", r.windowHeight);
        f("windowLeft", r.windowLeft);
        f("TextFile", r.TextFile);
        f("iniFile", r.iniFile);
        f("Slide", r.Slide);
        f("SPECIAL", r.SPECIAL);
    } else if constexpr (std::is_same_v<T, ZkElementRecord>) {
        f("Slide", r.Slide);
        f("buttonname", r.buttonname);
        f("scene", r.scene);
        f("Buttonsubtyp", r.Buttonsubtyp);
        f("QuickTip", r.QuickTip);
        f("QuicktipWait", r.QuicktipWait);
        f("Cursor", r.Cursor);
        f("State", r.State);
        f("ResizeAlignment", r.ResizeAlignment);
        f("ResizeDirection", r.ResizeDirection);
        f("ResizeMode", r.ResizeMode);
        f("ResizePattern_P", r.ResizePattern_P);
        f("ResizePattern_A", r.ResizePattern_A);
        f("ResizePattern_PR", r.ResizePattern_PR);
        f("ResizePattern_AR", r.ResizePattern_AR);
        f("ResizePattern_SCROLLHEAD", r.ResizePattern_SCROLLHEAD);
        f("ResizePattern_SCROLLBG", r.ResizePattern_SCROLLBG);
        f("ClickMaskPath", r.ClickMaskPath);
        f("Invisible", r.Invisible);
        f("Active", r.Active);
        f("Passive", r.Passive);
        f("PassiveRollover", r.PassiveRollover);
        f("ActiveRollover", r.ActiveRollover);
        f("left", r.left);
        f("top", r.top);
        f("width", r.width);
        f("height", r.height);
        f("FunctionName", r.FunctionName);
        f("FunctionValue", r.FunctionValue);
        f("SHORTCUT", r.SHORTCUT);
        f("Pointerposition", r.Pointerposition);
        f("Phases", r.Phases);
        f("Defaultphase", r.Defaultphase);
        f("min", r.min);
        f("max", r.max);
        f("Med", r.Med);
        f("Pointermin", r.Pointermin);
        f("Pointermax", r.Pointermax);
        f("PointerMed", r.PointerMed);
        f("orientation", r.orientation);
        f("PoinerWidth", r.PoinerWidth);
        f("Pointerheight", r.Pointerheight);
        f("UpperCurve", r.UpperCurve);
        f("LowerCurve", r.LowerCurve);
        f("SPECIAL", r.SPECIAL);
        f("RadioGroup", r.RadioGroup);
        f("Direction", r.Direction);
        f("StartWert", r.StartWert);
        f("Persistent", r.Persistent);
        f("Behave", r.Behave);
        f("Order", r.Order);
        f("MausPos", r.MausPos);
        f("MausPosX", r.MausPosX);
        f("MausPosY", r.MausPosY);
        f("fadeStartTime", r.fadeStartTime);
        f("ScrollerCornerLT", r.ScrollerCornerLT);
        f("ScrollerCornerRB", r.ScrollerCornerRB);
        f("ScrollerBackground", r.ScrollerBackground);
        f("ScrollerHeadLT", r.ScrollerHeadLT);
        f("ScrollerHeadRB", r.ScrollerHeadRB);
        f("ScrollerHead", r.ScrollerHead);
        f("ScrollerHeadOffset", r.ScrollerHeadOffset);
        f("ScrollerHeadMinSize", r.ScrollerHeadMinSize);
        f("ChildIndex", r.ChildIndex);
    } else {
        static_assert(std::is_same_v<T, ZkBitmapRecord>);
        f("scene", r.scene);
        f("SubTyp", r.SubTyp);
        f("name", r.name);
        f("Font", r.Font);
        f("Size", r.Size);
        f("Color", r.Color);
        f("Alignment", r.Alignment);
        f("style", r.style);
        f("orientation", r.orientation);
        f("text", r.text);
        f("left", r.left);
        f("top", r.top);
        f("width", r.width);
        f("height", r.height);
        f("Path", r.Path);
        f("loaded", r.loaded);
        f("memdc", r.memdc);
        f("data", r.data);
        f("pitch", r.pitch);
    }
}

}  // namespace kv::skin
