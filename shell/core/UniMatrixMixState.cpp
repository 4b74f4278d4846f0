// The song-side state that travels in a mix (sets 5 and 6), the global
// presets and start settings (set 2), and the lists they are stored in.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/core/UniMatrix.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SongChanges.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// SplitList counts on its three characters: it skips 3 behind an entry and 5 for the two digits of
// the count with their separator. A change here has to reach those numbers and makes stored lists
// unreadable.
constexpr const char* kSeparator = "$%$";
// The count in front of a list has two digits, so 99 is the most it can tell.
constexpr size_t kMaxEntries = 99;

// The place in this array ties a key to the same place in shell_.fxPresets, and likewise for the
// MX keys. Reordering the keys would bring stored presets back in other slots.
constexpr const char* kFxPresetKeys[8] = {"FXHiPass", "FXLOPass", "FXBandPass", "FXUser1",
                                          "FXUser2",  "FXUser3",  "FXUser4",    "FXUser5"};
constexpr const char* kMxPresetKeys[8] = {"MXHiPass", "MXLOPass", "MXBandPass", "MXUser1",
                                          "MXUser2",  "MXUser3",  "MXUser4",    "MXUser5"};

bool Contains(const std::vector<std::string>& set, const std::string& key) {
    return std::any_of(set.begin(), set.end(), [&](const std::string& k) { return SameName(k, key); });
}

// A whole number at the start of the text (after blanks); false when none.
bool LeadingNumber(const std::string& text, double& value) {
    // The value is written only on success. "12 " gives 12, while an empty text, "12x" and
    // infinity fail. A fraction such as 1.5 gets through, so callers that need a whole number cut
    // it themselves.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return false;
    // The rest may only be blanks.
    for (const char* p = end; *p; ++p)
        if (*p != ' ') return false;
    value = v;
    return true;
}

size_t FindSeparator(const std::string& s) { return s.find(kSeparator); }

// Ties a group of page keys to the lamps they share: when one of the keys goes off, SetPageLeds
// sets each lamp of its row to phase 1.
struct LedRow {
    const char* keys;  // keys separated by blanks
    const char* leds;
};
constexpr LedRow kLedRows[] = {
    {"mxEffects1 mxEffects2 mxEffects3", "MX_BO_LED_ACTIVE01 MX_EFF_LED_ACTIVE01"},
    {"mxBooster1 mxBooster2 mxBooster3", "MX_BO_LED_ACTIVE02 MX_EFF_LED_ACTIVE02"},
    {"fxEQ", "FX_LED_ACTIVE01"},
    {"fxPower1 fxPower2 fxPower3", "FX_LED_ACTIVE02"},
    {"fxEcho1 fxEcho2", "FX_LED_ACTIVE03"},
    {"fxVoc1 fxVoc2", "FX_LED_ACTIVE04"},
    {"fxTime", "FX_LED_ACTIVE05"},
};

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string w;
    for (const char* p = text;; ++p) {
        // The closing NUL is handled like a blank before the loop ends, so the last word is kept;
        // doubled blanks add no empty words.
        if (*p == ' ' || *p == '\0') {
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (*p == '\0') break;
        } else {
            w += *p;
        }
    }
    return words;
}

// Reads the button's state, so the button has to be switched before the call. Going on only notes
// the key, once; the lamps are touched here only when it goes off.
void SetPageLeds(SkinEngine& e, std::vector<std::string>& set, int32_t button, const std::string& key) {
    const auto it = std::find_if(set.begin(), set.end(), [&](const std::string& k) { return SameName(k, key); });
    if (SameName(e.GetButtonState(button), "active")) {
        if (it == set.end()) set.push_back(key);
        return;
    }
    if (it != set.end()) set.erase(it);
    // Runs even when the key was not in the set, so the lamps are reset in that case too.
    for (const LedRow& row : kLedRows) {
        const std::vector<std::string> keys = Words(row.keys);
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameName(k, key); })) continue;
        for (const std::string& led : Words(row.leds)) e.AnimationSetPhase(e.ElementIndex(led), 1);
    }
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// {"ab", "c"} becomes 02$%$ab$%$c$%$ and an empty list 00$%$. Entries past the 99th are left out.
// An entry must not contain the separator, or SplitList would read it as two.
std::string UniMatrix::JoinList(const std::vector<std::string>& entries) {
    const size_t n = std::min(entries.size(), kMaxEntries);
    char count[8];
    std::snprintf(count, sizeof count, "%02zu", n);
    std::string list = std::string(count) + kSeparator;
    for (size_t i = 0; i < n; ++i) list += entries[i] + kSeparator;
    return list;
}

// Reads what JoinList wrote and eats it from the front of s, leaving what follows the list.
// Entries are added to those already in into, without clearing it, and one that is there already,
// in upper or lower case, is skipped.
void UniMatrix::SplitList(std::string& s, std::vector<std::string>& into, bool twoCharacterEntries) {
    double value = 0;
    // A count that cannot be read is 0, and then nothing is added. One larger than the entries
    // present does no harm to those read: the loop ends at the first missing separator.
    const int32_t count = LeadingNumber(s.substr(0, 2), value) ? static_cast<int32_t>(value) : 0;
    s.erase(0, std::min<size_t>(5, s.size()));
    for (int32_t i = 0; i < count; ++i) {
        std::string entry;
        if (twoCharacterEntries) {
            // The length is tested first, as compare needs at least two characters. 07$%$ gives
            // 07; an entry of one or three characters ends the reading.
            if (s.size() < 5 || s.compare(2, 3, kSeparator) != 0) break;
            entry = s.substr(0, 2);
            s.erase(0, 5);
        } else {
            const size_t at = FindSeparator(s);
            if (at == std::string::npos) break;
            entry = s.substr(0, at);
            s.erase(0, at + 3);
        }
        if (!Contains(into, entry)) into.push_back(entry);
    }
}

// Lit mixer pages travel in the mix, in set 5; those of SetFxPageLeds are stored with the global
// presets, in set 2.
void UniMatrix::SetMixerPageLeds(int32_t button, const std::string& key) {
    SetPageLeds(*shell_.engine, shell_.mixerLeds, button, key);
}

void UniMatrix::SetFxPageLeds(int32_t button, const std::string& key) {
    SetPageLeds(*shell_.engine, shell_.fxLeds, button, key);
}

// Puts the current state into the persistent sets under the keys RestoreMixState reads back, so a
// key renamed here must be renamed there. A scene that does not exist is passed over.
void UniMatrix::CollectMixState() {
    SkinEngine& e = *shell_.engine;
    e.SetPersistantValue(5, "maPitch", std::to_string(e.GetScrollerValue(e.ElementIndex("MA_PITCH_SCROLL"))));
    const SceneModules m = scenes_.Modules();
    if (m.mixer) {
        m.mixer->GetMixerTrack();
        m.mixer->GetMixerFX();
    }
    if (m.drumPads) m.drumPads->GetDrumPads();
    if (m.studio3D) m.studio3D->GetAnimPresets();
    e.SetPersistantValue(5, "ledCollMX", JoinList(shell_.mixerLeds));
    e.SetPersistantValue(6, "soloColl", JoinList(shell_.soloList));
}

// Expects the sets to hold the new mix and currentMixPath to name it already, as LoadRequestedMix
// arranges, since the title is taken from that path.
void UniMatrix::RestoreMixState() {
    SkinEngine& e = *shell_.engine;
    const int32_t name = e.ElementIndex("MA_DISPLAY_NAME");
    shell_.displayTexts[1].name = FileNameOf(shell_.currentMixPath);
    e.SetText(name, FileNameAsSkinText(shell_.displayTexts[1].name), "", "");
    e.RefreshElement(name);

    shell_.currentBar = 1;
    shell_.rulers.SetRulerPlayPos(1);
    shell_.rulers.ResetRulerLoop();
    AudioSeekToBar(1, true);
    AudioSeekToBar(0, true);

    double pitch = 0;
    if (LeadingNumber(e.GetPersistantValue("maPitch", 5), pitch)) {
        // A stored pitch below 1 is replaced by 140, while one that cannot be read leaves scroller
        // and text alone. 72.9 becomes 72, and the clamp keeps the cast within 32 bits.
        if (std::trunc(pitch) < 1) pitch = 140;
        const int32_t whole = static_cast<int32_t>(std::clamp(std::trunc(pitch), -1e9, 1e9));
        e.SetScrollerValueSilent(e.ElementIndex("MA_PITCH_SCROLL"), whole, true);
        const int32_t text = e.ElementIndex("MA_PITCH_TEXT");
        e.SetText(text, std::to_string(whole), "", "");
        e.RefreshElement(text);
    }
    const SceneModules m = scenes_.Modules();
    if (m.mixer) {
        m.mixer->SetMixerTrack();
        m.mixer->SetMixerFX();
    }
    if (m.drumPads) {
        m.drumPads->SetDrumPads();
        // The pad editor's button is clicked again, so that the pads scene
        // selects the pad it showed.
        const int32_t pad = m.drumPads->editPad;
        // The old pad is kept in a local while editPad is -1 during the click. A negative pad
        // means none was chosen and clicks nothing; pad 3 clicks DP_ED03.
        m.drumPads->editPad = -1;
        if (pad >= 0) {
            char button[24];
            std::snprintf(button, sizeof button, "DP_ED%02d", static_cast<int>(pad));
            e.SetButtonState(e.ElementIndex(button), "active", true);
        }
    }
    if (m.studio3D) m.studio3D->SetAnimPresets();
    // A mix brings its own lit pages and soloed tracks: nothing carries
    // over from the mix before.
    shell_.mixerLeds.clear();
    shell_.soloList.clear();
    if (std::string leds = e.GetPersistantValue("ledCollMX", 5); !leds.empty())
        SplitList(leds, shell_.mixerLeds, false);
    // Solo entries are read as exactly two characters each, the lit pages above at any length;
    // JoinList writes both the same way.
    if (std::string solos = e.GetPersistantValue("soloColl", 6); !solos.empty())
        SplitList(solos, shell_.soloList, true);
}

// Fills set 2, from which LoadStartSettings takes the mix path, the update count, the quick tips
// and the eight presets of each kind at the next start.
void UniMatrix::SavePresetsGlobal() {
    SkinEngine& e = *shell_.engine;
    e.SetPersistantValue(2, "maName", shell_.currentMixPath);
    e.SetPersistantValue(2, "maVol", std::to_string(e.GetScrollerValue(e.ElementIndex("MA_VOLUME_SCROLL"))));
    e.SetPersistantValue(2, "maUpDateCount", std::to_string(shell_.updateCount));
    e.SetPersistantValue(2, "maQuickies", shell_.quickTips ? "1" : "0");
    const SceneModules m = scenes_.Modules();
    if (m.voiceGenerator) m.voiceGenerator->GetVGPresetsGlobal();
    if (m.sampleEditor) {
        m.sampleEditor->GetUserStringsGlobal();
        m.sampleEditor->GetFXPresetsGlobal();
    }
    for (size_t i = 0; i < 8; ++i) e.SetPersistantValue(2, kFxPresetKeys[i], shell_.fxPresets[i]);
    for (size_t i = 0; i < 8; ++i) e.SetPersistantValue(2, kMxPresetKeys[i], shell_.mxPresets[i]);
    SaveEffectPresets();
    e.SetPersistantValue(2, "ledCollFX", JoinList(shell_.fxLeds));
    if (m.drumPads) e.SetPersistantValue(2, "dmEdit", std::to_string(m.drumPads->editPad));
    const std::pair<const char*, const char*> metronomes[] = {
        {"dmMetro", "DM_METRONOME"}, {"hgMetro", "HG_METRO"}, {"bgMetro", "BG_METRO"}};
    // The button's state is stored as its own text, not as a number.
    for (const auto& [key, button] : metronomes) e.SetPersistantValue(2, key, e.GetButtonState(e.ElementIndex(button)));
    if (const ChordGenerator* chord = m.chordGenerator) {
        e.SetPersistantValue(2, "cgSound", chord->soundSample);
        e.SetPersistantValue(2, "cgPattern", chord->patternSample);
        e.SetPersistantValue(2, "cgFX", chord->lastFX);
    }
}

// The master section shows what its selected entries hold from the start
// (before any mix is read, whose own values then win): the lists were filled
// before the presets were read.
void UniMatrix::ShowSelectedPresets() {
    Mixer* mixer = scenes_.Modules().mixer;
    if (!mixer) return;
    mixer->ReadEQString(mixer->eqListIndex);
    mixer->ReadString(mixer->COMBOBOX_CHORUS_I, mixer->cListIndex);
    mixer->ReadString(mixer->COMBOBOX_ECHO_I, mixer->eListIndex);
    mixer->ReadString(mixer->COMBOBOX_REVERB_I, mixer->rListIndex);
}

// Leaves in currentMixPath the mix that LoadRequestedMix reads when no other was asked for.
void UniMatrix::LoadStartSettings() {
    SkinEngine& e = *shell_.engine;
    for (size_t i = 0; i < 8; ++i) {
        shell_.fxPresets[i] = e.GetPersistantValue(kFxPresetKeys[i], 2);
        shell_.mxPresets[i] = e.GetPersistantValue(kMxPresetKeys[i], 2);
    }
    // Has to come before ShowSelectedPresets, which reads the selected entries.
    LoadEffectPresets();
    ShowSelectedPresets();
    if (const std::string last = e.GetPersistantValue("maName", 2); !last.empty()) shell_.currentMixPath = last;
    // A mix that is gone or cannot be read gives way to start.mix in the user's folder. That one
    // is not tested here; LoadRequestedMix reports it if it fails.
    if (shell_.currentMixPath.empty() || ::access(shell_.currentMixPath.c_str(), R_OK) != 0)
        shell_.currentMixPath = shell_.UserDataFolder + "/Mix/start.mix";
    double value = 0;
    // The bound keeps the cast within 32 bits. A text that is no number leaves the count as it
    // was.
    if (LeadingNumber(e.GetPersistantValue("maUpDateCount", 2), value) && std::fabs(value) < 2e9)
        shell_.updateCount = static_cast<int32_t>(value);
    // Quick tips are on unless a readable 0 is stored: an empty or odd text turns them on, and
    // value is then not looked at.
    shell_.quickTips = !LeadingNumber(e.GetPersistantValue("maQuickies", 2), value) || value != 0;
    e.UniversalBefehl(shell_.quickTips ? "UB_QuickTipsOn" : "UB_QuickTipsOff");
    if (const std::string picture = e.GetPersistantValue("HinBild", 2); !picture.empty()) {
        shell_.bridge->SetBackground(picture, 0, 3.0, 3.0);
        shell_.bridge->SetBackground(picture, 1, 6.0, 6.0);
    }
}

MixStatus UniMatrix::LoadRequestedMix() {
    // Lowered before the reading, so a mix that fails is not tried again on the next pass, and
    // Rest no longer counts the request as work.
    shell_.mixLoadRequest = false;
    const bool named = !shell_.requestedMixPath.empty();
    // Copied before the request is cleared, as the path is still needed for the reading and as the
    // new current path.
    const std::string path = named ? shell_.requestedMixPath : shell_.currentMixPath;
    shell_.requestedMixPath.clear();
    // Without a mix reader there is no message, and lastMixStatus keeps its old value.
    if (!shell_.mix) return MixStatus::CannotRead;
    const MixStatus status = shell_.mix->ReadPersistenz(path, false);
    shell_.lastMixStatus = status;
    // The sets are as they were. The path is not taken, so neither the title
    // nor the next start names a file that does not load (the mix of the
    // last run is forgotten when it fails).
    if (status != MixStatus::Ok) {
        // Only the mix of the last run is forgotten. When a mix asked for by name fails, the
        // current path still names the one loaded before.
        if (!named) shell_.currentMixPath.clear();
        SkinEngine& e = *shell_.engine;
        e.UniversalBefehl("UB_MausZeiger");
        MessageBox& box = scenes_.Message();
        box.answerTo = MessageBox::kNobody;
        box.ShowMessage(e.Text("M_TITLE"),
                        e.Text(status == MixStatus::EngineRefused ? "M_MIX_DAMAGED" : "M_MIX_UNREADABLE"),
                        e.Text("M_CLOSE"));
        return status;
    }
    // Set before RestoreMixState, which shows the file name of this path.
    shell_.currentMixPath = path;
    RestoreMixState();
    // Clearing the undo steps and calling SongSaved come after the restore, so that nothing noted
    // while the scenes were being set counts as a change by the user.
    shell_.bridge->ClearUndoStack();
    SongSaved(shell_);
    shell_.engine->UniversalBefehl("UB_MausZeiger");
    shell_.engine->UniversalBefehl("UB_SetFocus");
    return status;
}

}  // namespace kv::shell
