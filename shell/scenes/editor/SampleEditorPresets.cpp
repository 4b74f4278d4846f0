// The effect presets of the power sweep, chorus, echo and reverb sections:
// fixed-width strings of the sections' slider values in the program-wide
// preset list the mixer shares, built-ins from the skin's texts, user slots
// in the global settings; and the five preset combo boxes.
#include <algorithm>
#include <cstdio>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {
namespace {

// Moves effect settings between the pages' controls and the preset strings in
// shell_.effectPresets. SetPresetStrings empties the list and loads the built-ins, so it has to
// run before SetUserStringsGlobal adds the user's slots; GetUserStringsGlobal carries those back
// to the settings. When another entry is picked, ComboBoxEvent has WriteString store the controls
// under the old entry and then ReadString set them from the new one. Each section's place in the
// list and its controls come from one table, kSections. The equaliser takes the same path through
// its own strings in shell_.fxPresets.
struct Section {
    const char* combo;
    int32_t firstSlot;  // the slot of entry 0
    int32_t builtIn;    // built-in entries (then five user entries)
    const char* nameKey;
    const char* valueKey;
    const char* userKey;
    std::array<const char*, 4> sliders;  // null where the section has fewer
    const char* firstTypeButton;         // null: the section has no type
};

// The slot ranges adjoin without overlap: echo 1..15, reverb 16..30, power sweep 31..40, chorus
// 41..50. SetPresetComboBoxes picks rows by their position here, so moving a row changes the order
// in which it fills the boxes.
constexpr Section kSections[] = {
    {"FX_ECHO_COMBOBOX",
     1,
     10,
     "T_E_PRESET",
     "T_E_SET",
     "FXEchoUser",
     {"FX_ECHO_TIME", "FX_ECHO_FEEDBACK", "FX_ECHO_VOLUME", nullptr},
     "FX_ECHO_EINS"},
    {"FX_REVERB_COMBOBOX",
     16,
     10,
     "T_R_PRESET",
     "T_R_SET",
     "FXReverbUser",
     {"FX_REVERB_PREDELAY", "FX_REVERB_TIME", "FX_REVERB_VOLUME", nullptr},
     "FX_REVERB_EINS"},
    {"FX_POWERSWEEP_COMBOBOX",
     31,
     5,
     "T_P_PRESET",
     "T_P_SET",
     "FXPowersweepUser",
     {"FX_POWERSWEEP_CUTOFF", "FX_POWERSWEEP_RESONANCE", "FX_POWERSWEEP_SWEEPDIR", "FX_POWERSWEEP_TIME"},
     nullptr},
    {"FX_CHORUS_COMBOBOX",
     41,
     5,
     "T_C_PRESET",
     "T_C_SET",
     "FXChorusUser",
     {"FX_CHORUS_SPEED", "FX_CHORUS_DRIVE", nullptr, nullptr},
     nullptr},
};
// The firstSlot values count on this number: echo's 10 built-ins and 5 user entries from slot 1
// end at 15, just before reverb's 16. A larger number would make sections overwrite each other.
constexpr int32_t kUserSlots = 5;

// The null test comes first because a string_view must not be built from a null pointer; sections
// without a type are thus never echo.
bool IsEcho(const Section& s) { return s.firstTypeButton && std::string_view(s.firstTypeButton) == "FX_ECHO_EINS"; }

// Gives the settings keys their two digits: slot 3 of echo is kept under FXEchoUser03.
std::string Two(int32_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}

// Each field has to be four characters wide, because ReadString finds fields by position. 42
// becomes 0042, -3 becomes 0000 and 12000 becomes 9999.
std::string Four(int32_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(std::clamp(v, 0, 9999)));
    return text;
}

}  // namespace

// Entries are added without emptying the boxes first. Their order is the meaning of every stored
// list index, so a box must list its built-ins before its user entries.
void kv_SampleEditor::SetPresetComboBoxes() {
    SkinEngine& e = *shell_.engine;
    const std::string user = e.Text("T_USER");
    const auto users = [&](int32_t combo) {
        for (int32_t u = 1; u <= kUserSlots; ++u) e.ComboBox2_AddElement(combo, user + " " + std::to_string(u));
    };
    const int32_t eq = Element("FX_EQ_COMBOBOX");
    // These three are EQ presets 0 to 2, in the order DefaultEQString expects: high pass, low
    // pass, band pass. The five user entries follow as 3 to 7.
    for (const char* key : {"T_HI_PASS", "T_LO_PASS", "T_BAND_PASS"}) e.ComboBox2_AddElement(eq, e.Text(key));
    users(eq);
    // The order of the boxes: EQ, power sweep, chorus, echo, reverb.
    const Section* order[] = {&kSections[2], &kSections[3], &kSections[0], &kSections[1]};
    for (const Section* s : order) {
        const int32_t combo = Element(s->combo);
        // Text keys count from 1 and entries from 0: T_E_PRESET1 becomes entry 0, whose values lie
        // in slot firstSlot + 0.
        for (int32_t i = 1; i <= s->builtIn; ++i)
            e.ComboBox2_AddElement(combo, e.Text(std::string(s->nameKey) + std::to_string(i)));
        users(combo);
    }
    const std::pair<int32_t, int32_t> selected[] = {{eq, eqListIndex},
                                                    {Element("FX_POWERSWEEP_COMBOBOX"), pListIndex},
                                                    {Element("FX_CHORUS_COMBOBOX"), cListIndex},
                                                    {Element("FX_ECHO_COMBOBOX"), eListIndex},
                                                    {Element("FX_REVERB_COMBOBOX"), rListIndex}};
    // During the set-up no pick may reach the preset switch: the preset
    // list is not filled yet.
    for (const auto& [combo, entry] : selected) {
        if (settingUp_)
            e.ComboBox2_SetSelectedIndexSilent(combo, entry);
        else
            e.ComboBox2_SetSelectedIndex(combo, entry);
    }
    for (const auto& [combo, entry] : selected) e.ComboBox2_SetText(combo, e.ComboBox2_GetItemText(combo, entry), "");
}

// The whole list is emptied first, user slots included. The fifth power sweep text, T_P_SET5,
// lands in slot 31 + 5 - 1 = 35.
void kv_SampleEditor::SetPresetStrings() {
    SkinEngine& e = *shell_.engine;
    shell_.effectPresets.fill(std::string());
    for (const Section& s : kSections)
        for (int32_t i = 1; i <= s.builtIn; ++i)
            shell_.effectPresets[static_cast<size_t>(s.firstSlot + i - 1)] =
                e.Text(std::string(s.valueKey) + std::to_string(i));
}

// User slots follow the built-ins: FXEchoUser01 goes to 1 + 10 + 1 - 1 = 11, FXChorusUser05 to 41
// + 5 + 5 - 1 = 50.
void kv_SampleEditor::SetUserStringsGlobal() {
    SkinEngine& e = *shell_.engine;
    for (const Section& s : kSections)
        for (int32_t u = 1; u <= kUserSlots; ++u)
            shell_.effectPresets[static_cast<size_t>(s.firstSlot + s.builtIn + u - 1)] =
                e.GetPersistantValue(std::string(s.userKey) + Two(u), 2);
}

// Writes the user slots out to the settings. Only strings already in the list are taken, so slider
// moves that WriteString has not stored yet are not included, and changed built-ins are not kept.
void kv_SampleEditor::GetUserStringsGlobal() {
    // Without a completed set-up there is nothing of the user's to keep:
    // what the settings hold stays.
    if (!setUpDone_) return;
    SkinEngine& e = *shell_.engine;
    for (const Section& s : kSections)
        for (int32_t u = 1; u <= kUserSlots; ++u)
            e.SetPersistantValue(2, std::string(s.userKey) + Two(u),
                                 shell_.effectPresets[static_cast<size_t>(s.firstSlot + s.builtIn + u - 1)]);
}

// Builds the string from the controls as they stand, for example "0500 0250 1000 3" for echo. The
// text is returned even when the entry is out of range and nothing is stored; an unknown box gives
// an empty string.
std::string kv_SampleEditor::WriteString(int32_t comboElement, int32_t entry) {
    SkinEngine& e = *shell_.engine;
    for (const Section& s : kSections) {
        // Zero is refused before the lookup, so it cannot match a section whose box is itself
        // looked up as 0.
        if (comboElement == 0 || comboElement != Element(s.combo)) continue;
        std::string text;
        for (const char* slider : s.sliders) {
            if (!slider) break;
            if (!text.empty()) text += ' ';
            text += Four(e.GetScrollerValue(Element(slider)));
        }
        // Three sliders take 14 characters, so the type digit stands at position 15, where
        // ReadString looks for it. A typed section with another number of sliders would break
        // that.
        if (s.firstTypeButton) text += " " + std::to_string(IsEcho(s) ? echoType : reverbType);
        if (entry >= 0 && entry < s.builtIn + kUserSlots)
            shell_.effectPresets[static_cast<size_t>(s.firstSlot + entry)] = text;
        return text;
    }
    return {};
}

void kv_SampleEditor::ReadString(int32_t comboElement, int32_t entry) {
    SkinEngine& e = *shell_.engine;
    for (const Section& s : kSections) {
        if (comboElement == 0 || comboElement != Element(s.combo)) continue;
        if (entry < 0 || entry >= s.builtIn + kUserSlots) return;
        // A copy, so the text being read stays the same even if the slot is written while the
        // controls are set.
        const std::string text = shell_.effectPresets[static_cast<size_t>(s.firstSlot + entry)];
        // Sections without a type also bind to reverbType here, but type is used only behind a
        // firstTypeButton test.
        int32_t& type = IsEcho(s) ? echoType : reverbType;
        const auto pressType = [&](int32_t t) {
            if (s.firstTypeButton && t >= 0 && t <= 4)
                e.SetButtonState(Element(std::string(IsEcho(s) ? "FX_ECHO_" : "FX_REVERB_") + kTypeNames[t]), "active",
                                 true);
        };
        // An empty slot, such as a user entry never filled, puts the sliders at 500 and picks type
        // 0.
        if (text.empty()) {
            for (const char* slider : s.sliders)
                if (slider) e.SetScrollerValue(Element(slider), 500);
            if (s.firstTypeButton) {
                type = 0;
                pressType(0);
            }
            return;
        }
        // Field i starts at i * 5. With "0500 0250" the first slider gets 500 and the second 250;
        // a third would start at 10, past the end, and stays as it is, as does one whose field is
        // no number.
        for (size_t i = 0; i < s.sliders.size() && s.sliders[i]; ++i) {
            const size_t at = i * 5;
            if (at >= text.size()) break;
            if (const std::optional<double> v = ReadNumber(text.substr(at, 4)))
                e.SetScrollerValue(Element(s.sliders[i]), RoundEven(*v));
        }
        if (s.firstTypeButton) {
            // Without a digit at position 15 the current type is kept, and its button is pressed
            // again.
            if (text.size() > 15 && text[15] >= '0' && text[15] <= '9') type = text[15] - '0';
            pressType(type);
        }
        return;
    }
}

void kv_SampleEditor::ComboBoxEvent(int32_t box, int32_t listIndex) {
    // A list closed with nothing chosen reports -1; picks made while the
    // set-up fills the boxes, or while another scene shows, change nothing.
    if (!resolved_ || settingUp_ || box == 0 || listIndex < 0) return;
    if (!organizer_ || !SameName(organizer_->actualScene, "FXBOX")) return;
    int32_t* member = nullptr;
    if (box == POWERSWEEP_COMBOBOX_I) member = &pListIndex;
    if (box == CHORUS_COMBOBOX_I) member = &cListIndex;
    if (box == ECHO_COMBOBOX_I) member = &eListIndex;
    if (box == REVERB_COMBOBOX_I) member = &rListIndex;
    if (member) {
        // The old entry must be stored before the new one is read, since reading overwrites the
        // sliders it is built from. This applies to built-in entries too, whose slots then hold
        // the changed values until SetPresetStrings runs again.
        WriteString(box, *member);
        *member = listIndex;
        ReadString(box, listIndex);
        return;
    }
    if (box != EQ_COMBOBOX_I || listIndex >= kEqPresets) return;
    // Same order as above: the faders are saved under the old index before ReadEQString moves
    // them.
    WriteEQString(eqListIndex);
    eqListIndex = listIndex;
    ReadEQString(eqListIndex);
    // Picking an EQ preset also switches the equaliser on, through its button, unless equalOn says
    // it already is.
    if (!equalOn) shell_.engine->SetButtonState(EQ_ON_I, "active", true);
}

}  // namespace kv::shell
