// The mixer's part of the shell's passes and events: the pass that sends a
// waiting pan change, follows the arranger view's first track and flickers
// the lamps of running master effects; the combo box event of the mixer's
// preset lists; the effect presets made at start-up and kept across runs.
#include <algorithm>
#include <cstdio>
#include <random>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Frames of a lamp's strip; frame 1 is the lamp off.
constexpr int32_t kLampPhases = 4;
// The view may scroll past the table; a report above this is noise.
constexpr int32_t kHighestOffset = 100;

int32_t RandomBelow(ShellState& shell, int32_t count) {
    if (shell.random) return std::clamp(shell.random(count), 0, count - 1);
    static std::minstd_rand generator{12345};
    return static_cast<int32_t>(generator() % static_cast<uint32_t>(count));
}

// The two lamp groups and the keys that light each.
constexpr const char* kLampKeys[2][3] = {{"mxEffects1", "mxEffects2", "mxEffects3"},
                                         {"mxBooster1", "mxBooster2", "mxBooster3"}};

bool AnyKey(const std::vector<std::string>& set, const char* const (&keys)[3]) {
    for (const std::string& k : set)
        for (const char* key : keys)
            if (SameName(k, key)) return true;
    return false;
}

struct PresetRange {
    const char* textKey;  // built-in entries from the skin's texts
    const char* userKey;  // user entries in the settings
    int32_t first, builtIn;
};
constexpr PresetRange kPresetRanges[] = {
    {"T_E_SET", "FXEchoUser", 1, 10},
    {"T_R_SET", "FXReverbUser", 16, 10},
    {"T_P_SET", "FXPowersweepUser", 31, 5},
    {"T_C_SET", "FXChorusUser", 41, 5},
};

std::string UserKey(const char* prefix, int32_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d", prefix, n);
    return text;
}

}  // namespace

void kv_Mixer::MixerPass() {
    SkinEngine& e = *shell_.engine;
    int32_t first = 0;
    if (shell_.bridge->NewFirstTrack(first)) {
        Arranger* a = modules_.arranger;
        if (a && a->TakeOwnVerticalScroll()) {
            // The view moved because the user's scroller moved it.
        } else if (first <= kHighestOffset) {
            mixerOffset = std::max(first, 0);
            for (const char* scroller : {"MA_SCROLL_VERT", "MA_SCROLL_VERT_S"})
                e.SetScrollerValueSilent(e.ElementIndex(scroller), mixerOffset, true);
            if (a) a->FollowVerticalScroll(mixerOffset);
            ScrollTracks(mixerOffset, true, false);
        }
    }
    if (mixerPan && !e.LeftButtonDown()) ScrollPan();
    const int32_t lamps[2][2] = {{EFF_LED_ACTIVE01_I, BO_LED_ACTIVE01_I}, {EFF_LED_ACTIVE02_I, BO_LED_ACTIVE02_I}};
    for (size_t group = 0; group < 2; ++group) {
        if (!AnyKey(shell_.mixerLeds, kLampKeys[group])) continue;
        for (int32_t lamp : lamps[group])
            if (lamp != 0) e.AnimationSetPhase(lamp, 1 + RandomBelow(shell_, kLampPhases));
    }
}

void kv_Mixer::MixerMouseUp() {
    if (mixerPan) ScrollPan();
}

void kv_Mixer::ComboBoxEvent(int32_t box, int32_t listIndex) {
    // A list closed with nothing chosen reports -1: nothing changes.
    if (box == 0 || listIndex < 0 || !organizer_ || !SameName(organizer_->actualScene, "MIXER")) return;
    int32_t* member = nullptr;
    if (box == COMBOBOX_CHORUS_I) member = &cListIndex;
    if (box == COMBOBOX_ECHO_I) member = &eListIndex;
    if (box == COMBOBOX_REVERB_I) member = &rListIndex;
    if (member) {
        // The entry left keeps what the controls show; the new one loads.
        WriteString(box, *member);
        *member = listIndex;
        ReadString(box, listIndex);
        return;
    }
    if (box != COMBOBOX_EQ_I) return;
    WriteEQString(eqListIndex);
    eqListIndex = listIndex;
    ReadEQString(listIndex);
    if (!equalOn) shell_.engine->SetButtonState(EQ_ON_I, "active", true);
}

void kv_Mixer::LoadEffectPresets() {
    SkinEngine& e = *shell_.engine;
    for (const PresetRange& r : kPresetRanges) {
        for (int32_t i = 0; i < r.builtIn; ++i)
            shell_.effectPresets[size_t(r.first + i)] = e.Text(r.textKey + std::to_string(i + 1));
        for (int32_t u = 1; u <= 5; ++u)
            shell_.effectPresets[size_t(r.first + r.builtIn + u - 1)] = e.GetPersistantValue(UserKey(r.userKey, u), 2);
    }
}

void kv_Mixer::SaveEffectPresets() {
    SkinEngine& e = *shell_.engine;
    for (const PresetRange& r : kPresetRanges)
        for (int32_t u = 1; u <= 5; ++u)
            e.SetPersistantValue(2, UserKey(r.userKey, u), shell_.effectPresets[size_t(r.first + r.builtIn + u - 1)]);
}

}  // namespace kv::shell
