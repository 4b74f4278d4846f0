#pragma once
// Transfer records: what the database hands to the skin engine's start-up
// code, one object per record, filled member by member by the database's copy
// operations. Add operations append; nothing clears a transfer object except
// UnloadAll.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv::skin {

// Ordered (name, value) pairs, read back with 1-based indices.
class TransferPairs {
public:
    void Add(std::string name, std::string value) { pairs_.emplace_back(std::move(name), std::move(value)); }
    int32_t Number() const { return static_cast<int32_t>(pairs_.size()); }
    // False (and the outputs untouched) for an index outside 1..Number().
    bool Get(int32_t index, std::string& name, std::string& value) const;
    // Value of the first pair whose name equals name without regard to case.
    std::string ValueOf(const std::string& name) const;
    void Clear() { pairs_.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

class ZkTransferApplication {
public:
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

    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    std::string GetSpecialValue(const std::string& n) const { return specials_.ValueOf(n); }
    void UnloadAll() { specials_.Clear(); }

private:
    TransferPairs specials_;
};

class ZkTransferScene {
public:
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

    void AddFirstElement(std::string n) { first_.push_back(std::move(n)); }
    void AddSecondElement(std::string n) { second_.push_back(std::move(n)); }
    void AddLastElement(std::string n) { last_.push_back(std::move(n)); }
    int32_t GetFirstElementNumber() const { return static_cast<int32_t>(first_.size()); }
    int32_t GetSecondElementNumber() const { return static_cast<int32_t>(second_.size()); }
    int32_t GetLastElementNumber() const { return static_cast<int32_t>(last_.size()); }
    // Empty text for an index outside 1..number.
    std::string GetFirstElement(int32_t index) const { return Pick(first_, index); }
    std::string GetSecondElement(int32_t index) const { return Pick(second_, index); }
    std::string GetLastElement(int32_t index) const { return Pick(last_, index); }

    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    std::string GetSpecialValue(const std::string& n) const { return specials_.ValueOf(n); }
    void UnloadAll();

private:
    static std::string Pick(const std::vector<std::string>& list, int32_t index);
    std::vector<std::string> first_, second_, last_;
    TransferPairs specials_;
};

class ZkTransferbutton {
public:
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

    void AddShortCut(std::string n, std::string key) { shortcuts_.Add(std::move(n), std::move(key)); }
    int32_t GetShortcutNumber() const { return shortcuts_.Number(); }
    bool GetShortcut(int32_t index, std::string& n, std::string& key) const { return shortcuts_.Get(index, n, key); }
    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    void UnloadAll() {
        shortcuts_.Clear();
        specials_.Clear();
    }

private:
    TransferPairs shortcuts_;
    TransferPairs specials_;
};

class ZkTransferBitmap {
public:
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
    int32_t memTop = 0;  // set by the picture code; the database copy leaves it alone

    void UnloadAll() {}
};

}  // namespace kv::skin
