#pragma once
// The four record kinds of the skin database. Field names, order and types are
// fixed for the whole system: the XML readers fill them, the RAW cache stores
// them in the order of their field tables (record_fields.h) and the transfer
// objects share their text and number fields. Texts are Windows-1252 bytes;
// integers are signed 32-bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::skin {

// One-dimensional text array 0..n; entry 0 stays empty, entries 1..n are used.
class TextList {
public:
    TextList() : items_(1) {}
    int32_t Count() const { return static_cast<int32_t>(items_.size()) - 1; }
    void Resize(int32_t n) { items_.resize(static_cast<std::size_t>(n < 0 ? 0 : n) + 1); }
    void Append(std::string s) { items_.push_back(std::move(s)); }
    const std::string& At(int32_t i) const { return items_.at(static_cast<std::size_t>(i)); }
    std::string& At(int32_t i) { return items_.at(static_cast<std::size_t>(i)); }
    const std::vector<std::string>& Raw() const { return items_; }
    std::vector<std::string>& Raw() { return items_; }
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
    int32_t Count() const { return static_cast<int32_t>(cols_.size()) - 1; }
    void Resize(int32_t n) { cols_.resize(static_cast<std::size_t>(n < 0 ? 0 : n) + 1); }
    void Clear() { cols_.assign(1, Column{}); }
    void Append(std::string name, std::string value) {
        cols_.push_back(Column{std::string(), std::move(name), std::move(value)});
    }
    const std::string& GetName(int32_t i) const { return cols_.at(static_cast<std::size_t>(i))[1]; }
    const std::string& GetValue(int32_t i) const { return cols_.at(static_cast<std::size_t>(i))[2]; }
    Column& GetColumn(int32_t i) { return cols_.at(static_cast<std::size_t>(i)); }
    const std::vector<Column>& Raw() const { return cols_; }
    std::vector<Column>& Raw() { return cols_; }
    bool operator==(const PairArray&) const = default;

private:
    std::vector<Column> cols_;
};

// The text and number fields of each record kind: what the transfer objects
// hand to the engine. Records and transfer objects both derive from these, so
// each field is declared once; the lists (TextList, PairArray) are the
// record's own, as the transfer objects keep theirs in another form.
struct ZkApplicationFields {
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
    bool operator==(const ZkApplicationFields&) const = default;
};

struct ZkSceneFields {
    std::string name;
    std::string XMLpath;
    std::string RawButtonsPath;
    std::string RawBitmapPath;
    int32_t State = 0;
    std::string windowName;
    std::string windowMask;
    int32_t windowWidth = 0;
    int32_t windowTop = 0;
    int32_t windowHeight = 0;
    int32_t windowLeft = 0;
    std::string TextFile;
    std::string iniFile;
    std::string Slide;
    bool operator==(const ZkSceneFields&) const = default;
};

struct ZkElementFields {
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
    bool operator==(const ZkElementFields&) const = default;
};

struct ZkBitmapFields {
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
    bool operator==(const ZkBitmapFields&) const = default;
};

struct ZkApplicationRecord : ZkApplicationFields {
    PairArray SPECIAL;
    bool operator==(const ZkApplicationRecord&) const = default;
};

struct ZkSceneRecord : ZkSceneFields {
    TextList FIRSTELEMENTS;
    TextList SECONDELEMENTS;
    TextList LASTELEMENTS;
    PairArray SPECIAL;
    bool operator==(const ZkSceneRecord&) const = default;
};

struct ZkElementRecord : ZkElementFields {
    PairArray SHORTCUT;
    PairArray SPECIAL;
    bool operator==(const ZkElementRecord&) const = default;
};

struct ZkBitmapRecord : ZkBitmapFields {
    bool operator==(const ZkBitmapRecord&) const = default;
};

// A record table indexed from 1; entry 0 is the empty record that is never
// filled.
template <typename Record>
using RecordTable = std::vector<Record>;

}  // namespace kv::skin
