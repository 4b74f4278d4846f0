/*
 * Links the skin's elements to the engine: commands, key and mouse events and matrix changes go
 * down to it, and scene positions, mouse coordinates and paths come back. While no engine is set,
 * the forwarding calls do nothing and the queries answer 0 or an empty string. Two jobs are done
 * here without the engine: testing whether a font is usable, with the verdicts remembered, and
 * turning shortcut texts into key codes and modifier bits.
 */
#include "skin/engine/ZkInterface.h"

#include "common/CaseFolding.h"
#include "platform/window/FontLibrary.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

void ZkInterface::FillFontCollection() {
    // Clearing comes before the null test, so without a font library the collection ends up empty
    // instead of keeping old families.
    fontCollection_.Clear();
    if (fonts_ == nullptr) return;
    for (const std::string& f : fonts_->Families()) fontCollection_.Add(f, f);
}

// Answers from the remembered verdicts first and measures a font only on its first check.
// FillFontCollection leaves those verdicts alone, so a name once filed as failing stays so even if
// the font turns up in a later refill.
bool ZkInterface::CheckFont(const std::string& name) {
    constexpr const char* kJoin = "$%$";
    constexpr int32_t kPoints = 10, kMaxWidth = 100, kMaxHeight = 50;
    auto listed = [&](const std::string& list) {
        // List and name are both wrapped in the separator so that only whole names match: "Arial"
        // is not found in a list holding just "Arial Black".
        return cp1252::ContainsNoCase(kJoin + list + kJoin, std::string(kJoin) + name + kJoin);
    };
    // An empty name must leave here: wrapped, it is two separators in a row, which is also what an
    // empty list looks like, so it would count as listed.
    if (name.empty()) return false;
    if (listed(working_)) return true;
    if (listed(failing_)) return false;
    bool ok = false;
    if (fonts_ != nullptr && (fontCollection_.Has(name) || fonts_->IsInstalled(name))) {
        const window::TextExtent e = fonts_->Measure({name, kPoints}, "test");
        // An installed font must also give a plausible size for the sample text: 25 by 16 passes,
        // while a width of 0 or 120 fails.
        ok = e.width >= 1 && e.width <= kMaxWidth && e.height >= 1 && e.height <= kMaxHeight;
    }
    // The name is filed either way, also when there is no font library, in which case it counts as
    // failing.
    std::string& list = ok ? working_ : failing_;
    list += (list.empty() ? "" : kJoin) + name;
    return ok;
}

void ZkInterface::BefehlDown(const std::string& befehlName, const std::string& befehlvalue,
                             const std::string& Elementname, int32_t elementindex, const std::string& scrollerValue) {
    if (!engine_) return;
    // Index 0 means the caller knows only the name, so the index is looked up by it; any other
    // index is passed on unchanged.
    if (elementindex == 0) elementindex = engine_->GetNameIndexCollection().Get(Elementname);
    engine_->SendBefehl(befehlName, befehlvalue, Elementname, elementindex, scrollerValue);
}

namespace {
// Key names and their codes, as the skins write them in shortcut texts.
struct KeyName {
    const char* name;
    int16_t code;
};
constexpr KeyName kKeyNames[] = {
    {"LButton", 1},   {"RButton", 2},  {"Cancel", 3},     {"MButton", 4},  {"Back", 8},        {"Tab", 9},
    {"Clear", 12},    {"Return", 13},  {"Shift", 16},     {"Control", 17}, {"Menu", 18},       {"Pause", 19},
    {"Capital", 20},  {"Escape", 27},  {"Space", 32},     {"PageUp", 33},  {"PageDown", 34},   {"End", 35},
    {"Home", 36},     {"Left", 37},    {"Up", 38},        {"Right", 39},   {"Down", 40},       {"Select", 41},
    {"Print", 42},    {"Execute", 43}, {"Snapshot", 44},  {"Insert", 45},  {"Delete", 46},     {"Help", 47},
    {"Numlock", 144}, {"Scroll", 145}, {"Multiply", 106}, {"Add", 107},    {"Separator", 108}, {"Subtract", 109},
    {"Decimal", 110}, {"Divide", 111},
};

// Tries the name table, then single digits and letters, then the numpad and function keys; 0 means
// the name is not known. Case does not matter in any of these steps.
int16_t KeyCodeOf(const std::string& name) {
    for (const KeyName& k : kKeyNames)
        if (cp1252::EqualNoCase(name, k.name)) return k.code;
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9') return int16_t(c);
        // Letters share the code of their capital, so "a" and "A" both give 65.
        if (c >= 'a' && c <= 'z') return int16_t(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return int16_t(c);
    }
    const std::string lower = cp1252::LowerCase(name);
    // "Numpad0".."Numpad9" and "F1".."F16".
    if (lower.size() == 7 && lower.compare(0, 6, "numpad") == 0 && lower[6] >= '0' && lower[6] <= '9')
        return int16_t(96 + (lower[6] - '0'));
    // At most two digits can follow the f, so n stays below 100 and cannot overflow. "F5" gives
    // 111 + 5 = 116; "F0" and "F17" fall through to 0.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int32_t n = 0;
        for (size_t i = 1; i < lower.size(); ++i) {
            if (lower[i] < '0' || lower[i] > '9') return 0;
            n = n * 10 + (lower[i] - '0');
        }
        if (n >= 1 && n <= 16) return int16_t(111 + n);
    }
    return 0;
}
}  // namespace

// The key has to stand before the first plus sign, and everything after it is searched for
// modifiers in any order. "F5+Control+Shift" gives key 116 and shift 2 + 1 = 3.
ZkInterface::ShortcutKey ZkInterface::ParseShortcut(const std::string& keystring) {
    ShortcutKey k;
    const size_t plus = keystring.find('+');
    // Without a plus sign the position is npos, and substr then takes the whole text as the key.
    k.key = KeyCodeOf(keystring.substr(0, plus));
    if (plus != std::string::npos) {
        const std::string mods = keystring.substr(plus + 1);
        // Each modifier is tested once and adds its own bit, so a repeated word does not count
        // twice.
        if (cp1252::ContainsNoCase(mods, "Shift")) k.shift += 1;
        if (cp1252::ContainsNoCase(mods, "Control")) k.shift += 2;
        if (cp1252::ContainsNoCase(mods, "ALT")) k.shift += 4;
    }
    return k;
}

void ZkInterface::SetShorcut(int32_t scene_index, int32_t elementindex, const std::string& message,
                             const std::string& keystring) {
    const ShortcutKey k = ParseShortcut(keystring);
    if (engine_) engine_->SetShortcut(scene_index, elementindex, message, k.key, k.shift);
}

void ZkInterface::KeyDown(int32_t KeyCode, int32_t Shift) {
    if (engine_) engine_->KeyDown(KeyCode, Shift);
}

void ZkInterface::KeyUp(int32_t KeyCode, int32_t Shift) {
    if (engine_) engine_->KeyUp(KeyCode, Shift);
}

void ZkInterface::SendUniversalereignis(const std::string& eventName, std::vector<ZkValue>& values) {
    if (engine_) engine_->Universalereignis(eventName, values);
}

// The engine keeps the one push collection its main loop releases from.
void ZkInterface::AddtoPushCollection(int32_t elementindex) {
    if (engine_ != nullptr) engine_->AddToPushColl(elementindex);
}

void ZkInterface::DragDropEvent(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (engine_ == nullptr) return;
    // Goes straight to the host object and not through the engine's own event call; the values
    // travel by reference, so the caller sees what the host changes in them.
    if (ZkCommunicationObject* host = engine_->ComObject()) host->Universalereignis(FunctionName, values);
}

void ZkInterface::MatrixEvent(const std::string& Elementname, int32_t elementindex, int32_t MatrixelementX,
                              int32_t MatrixelementY, int32_t ElementStatus, int32_t ShortcutEvent) {
    if (engine_ == nullptr) return;
    // A ShortcutEvent of 0 means the cell was not changed through a shortcut, and the engine then
    // gets the shorter call without that value.
    if (ShortcutEvent != 0)
        engine_->SendMatrixBefehlEvent(Elementname, elementindex, MatrixelementX, MatrixelementY, ElementStatus,
                                       ShortcutEvent);
    else
        engine_->SendMatrixBefehl(Elementname, elementindex, MatrixelementX, MatrixelementY, ElementStatus);
}

void ZkInterface::MouseWheelEvent(int32_t wParam, int32_t lParam) {
    // Restarts the quick tip wait of the element that owns the wheel before the host hears of the
    // turn.
    if (engine_) engine_->ResetQuickTipStartTime(MouseWheelElement);
    // The host reads these by position: element first, then the two raw message parameters.
    std::vector<ZkValue> values{MouseWheelElement, wParam, lParam};
    SendUniversalereignis("MouseWheelEvent", values);
}

int32_t ZkInterface::GetSceneIndex(const std::string& scenename) const {
    return engine_ ? engine_->GetSceneIndex(scenename) : 0;
}

int32_t ZkInterface::Get_CenterX() const { return engine_ ? engine_->GetCenterX() : 0; }
int32_t ZkInterface::Get_CenterY() const { return engine_ ? engine_->GetCenterY() : 0; }

int32_t ZkInterface::GetSceneLeft(const std::string& scenename) const {
    // The engine finds scenes by index, so the name is resolved first.
    return engine_ ? engine_->GetSceneLeft(engine_->GetSceneIndex(scenename)) : 0;
}

int32_t ZkInterface::GetSceneTop(const std::string& scenename) const {
    return engine_ ? engine_->GetSceneTop(engine_->GetSceneIndex(scenename)) : 0;
}

int32_t ZkInterface::GetMainLoopMouseX() const { return engine_ ? engine_->GetMainLoopMouseX() : 0; }
int32_t ZkInterface::GetMainLoopMouseY() const { return engine_ ? engine_->GetMainLoopMouseY() : 0; }
std::string ZkInterface::GetPicturePath() const { return engine_ ? engine_->GetPicturePath() : std::string{}; }
std::string ZkInterface::GetGrafikStr() const { return engine_ ? engine_->GetGrafikStr() : std::string{}; }

void ZkInterface::ElementMouse_Down(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                    int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausDown(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

void ZkInterface::ElementMouse_Up(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                  int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausUp(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

void ZkInterface::ElementMouse_Move(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                    int32_t sceneIndex, int32_t elementindex) {
    if (engine_) engine_->ElementMausMove(Button, Shift, x, y, scenename, sceneIndex, elementindex);
}

}  // namespace kv::skin
