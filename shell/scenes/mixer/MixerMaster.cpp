// The mixer's element table, its set-up, its commands, the master effects,
// the ten EQ faders and the mixer's context menu.
#include <algorithm>
#include <cstdio>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
// Pads the number to two digits: "MX_EQ_" with 3 gives "MX_EQ_03". A name longer than 63
// characters would be cut off, not overflow the buffer.
std::string Numbered(const char* prefix, int32_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d", prefix, n);
    return text;
}

namespace {

// Gives the place counted from 1, so that 0 can mean "not a member" and callers can test the
// result directly.
template <size_t N>
int32_t PositionIn(const std::array<int32_t, N>& members, int32_t index) {
    // Index 0 means no element. Without this line it would match any member that holds 0, and a
    // command for no element would seem to hit a control.
    if (index == 0) return 0;
    for (size_t i = 0; i < N; ++i)
        if (members[i] == index) return static_cast<int32_t>(i) + 1;
    return 0;
}

}  // namespace

kv_Mixer::kv_Mixer(ShellState& shell, const SceneModules& modules, SceneOrganizer*& organizer)
    : shell_(shell), modules_(modules), organizer_(organizer) {
    // Tracks count from 1 up to and including kTracks; the label starts as the plain number.
    for (int32_t t = 1; t <= kTracks; ++t) {
        MutableTrack(t).number = t;
        MutableTrack(t).label = std::to_string(t);
    }
}

// Pairs each skin name with the address of the member that is to hold its index. The pointers lead
// into e, so the table must not be used after e is gone. A new control needs a row here, or its
// member is never filled by FirstInit.
std::vector<std::pair<std::string, int32_t*>> kv_Mixer::ElementTable(Elements& e) {
    std::vector<std::pair<std::string, int32_t*>> table;
    const std::pair<const char*, std::array<int32_t, kStrips>*> strips[] = {
        {"MX_SOLO", &e.SOLO_I},  {"MX_MUTE", &e.MUTE_I},  {"MX_VOL_", &e.VOL_I}, {"MX_PAN_", &e.PAN_I},
        {"MX_ECHO_", &e.ECHO_I}, {"MX_CHOR_", &e.CHOR_I}, {"MX_REV_", &e.REV_I}};
    // Strip names count from 1 and the arrays from 0, so MX_SOLO01 fills SOLO_I[0].
    for (const auto& [prefix, members] : strips)
        for (int32_t s = 1; s <= kStrips; ++s) table.emplace_back(Numbered(prefix, s), &(*members)[size_t(s - 1)]);
    const std::pair<const char*, int32_t*> master[] = {
        {"MX_EFF_FXBOX", &e.EFF_FXBOX_I},
        {"MX_EFF_BOOSTER", &e.EFF_BOOSTER_I},
        {"MX_ECHO_ON", &e.ECHO_ON_I},
        {"MX_CHORUS_ON", &e.CHORUS_ON_I},
        {"MX_REVERB_ON", &e.REVERB_ON_I},
        {"MX_BO_FXBOX", &e.BO_FXBOX_I},
        {"MX_BO_BOOSTER", &e.BO_BOOSTER_I},
        {"MX_EQ_ON", &e.EQ_ON_I},
        {"MX_COMPRESSOR_ON", &e.COMPRESSOR_ON_I},
        {"MX_STEREOWIDE_ON", &e.STEREOWIDE_ON_I},
        {"MX_INDIVIDUALFADERS", &e.INDIVIDUALFADERS_I},
        {"MX_LINKEDFADERS", &e.LINKEDFADERS_I},
        {"MX_CLEAR", &e.CLEAR_I},
        {"MX_ECHO_EINS", &e.ECHO_TYPE_I[0]},
        {"MX_ECHO_ZWEI", &e.ECHO_TYPE_I[1]},
        {"MX_ECHO_DREI", &e.ECHO_TYPE_I[2]},
        {"MX_ECHO_VIER", &e.ECHO_TYPE_I[3]},
        {"MX_ECHO_FUENF", &e.ECHO_TYPE_I[4]},
        {"MX_REVERB_EINS", &e.REVERB_TYPE_I[0]},
        {"MX_REVERB_ZWEI", &e.REVERB_TYPE_I[1]},
        {"MX_REVERB_DREI", &e.REVERB_TYPE_I[2]},
        {"MX_REVERB_VIER", &e.REVERB_TYPE_I[3]},
        {"MX_REVERB_FUENF", &e.REVERB_TYPE_I[4]},
        {"MX_ECHO_TIME", &e.ECHO_TIME_I},
        {"MX_ECHO_FEEDBACK", &e.ECHO_FEEDBACK_I},
        {"MX_ECHO_VOLUME", &e.ECHO_VOLUME_I},
        {"MX_REVERB_PREDELAY", &e.REVERB_PREDELAY_I},
        {"MX_REVERB_TIME", &e.REVERB_TIME_I},
        {"MX_REVERB_VOLUME", &e.REVERB_VOLUME_I},
        {"MX_CHORUS_SPEED", &e.CHORUS_SPEED_I},
        {"MX_CHORUS_VOLUME", &e.CHORUS_VOLUME_I},
        {"MX_COMPRESSOR_DRIVE", &e.COMPRESSOR_DRIVE_I},
        {"MX_COMPRESSOR_GAIN", &e.COMPRESSOR_GAIN_I},
        {"MX_STEREOWIDE_INTENSITY", &e.STEREOWIDE_INTENSITY_I},
        {"MX_BACKGROUND", &e.BACKGROUND_I},
        {"MX_BG_EFFECTS", &e.BG_EFFECTS_I},
        {"MX_BG_BOOSTER", &e.BG_BOOSTER_I},
        {"MX_EFF_SCENES_GROUP", &e.EFF_SCENES_GROUP_I},
        {"MX_COMBOBOX_ECHO", &e.COMBOBOX_ECHO_I},
        {"MX_COMBOBOX_CHORUS", &e.COMBOBOX_CHORUS_I},
        {"MX_COMBOBOX_REVERB", &e.COMBOBOX_REVERB_I},
        {"MX_EFF_LED_ACTIVE01", &e.EFF_LED_ACTIVE01_I},
        {"MX_EFF_LED_ACTIVE02", &e.EFF_LED_ACTIVE02_I},
        {"MX_BO_SCENES_GROUP", &e.BO_SCENES_GROUP_I},
        {"MX_COMBOBOX_EQ", &e.COMBOBOX_EQ_I},
        {"MX_BO_LED_ACTIVE01", &e.BO_LED_ACTIVE01_I},
        {"MX_BO_LED_ACTIVE02", &e.BO_LED_ACTIVE02_I},
        {"MX_ECHOGROUP", &e.ECHOGROUP_I},
        {"MX_REVERBGROUP", &e.REVERBGROUP_I},
    };
    for (const auto& [name, member] : master) table.emplace_back(name, member);
    for (int32_t f = 1; f <= kEqBands; ++f) table.emplace_back(Numbered("MX_EQ_", f), &e.EQ_I[size_t(f - 1)]);
    return table;
}

void kv_Mixer::FirstInit() {
    // A skin of another product has none of these elements by these names.
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    // Writes through the table's pointers straight into el_.
    for (auto& [name, member] : ElementTable(el_)) *member = e.ElementIndex(name);
    for (int32_t s = 1; s <= kStrips; ++s) TEXT_TRACK_I[size_t(s - 1)] = e.ElementIndex(Numbered("MA_TEXT_TRACK", s));
    STOP_I = e.ElementIndex("MA_STOP");
    // These members repeat indexes from el_, so the copies must come after the loop above; taken
    // earlier, they would hold the values from before the lookup.
    COMBOBOX_ECHO_I = el_.COMBOBOX_ECHO_I;
    COMBOBOX_CHORUS_I = el_.COMBOBOX_CHORUS_I;
    COMBOBOX_REVERB_I = el_.COMBOBOX_REVERB_I;
    COMBOBOX_EQ_I = el_.COMBOBOX_EQ_I;
    EFF_LED_ACTIVE01_I = el_.EFF_LED_ACTIVE01_I;
    EFF_LED_ACTIVE02_I = el_.EFF_LED_ACTIVE02_I;
    BO_LED_ACTIVE01_I = el_.BO_LED_ACTIVE01_I;
    BO_LED_ACTIVE02_I = el_.BO_LED_ACTIVE02_I;
    EQ_ON_I = el_.EQ_ON_I;
}

// Reads each EQ band's starting value from its fader on the skin, so the indexes from FirstInit
// must already be in place.
void kv_Mixer::SecondInit() {
    InitTracks();
    for (int32_t f = 1; f <= kEqBands; ++f) {
        MixerEqBand& band = eqBands_[size_t(f - 1)];
        band.element = el_.EQ_I[size_t(f - 1)];
        // The value is kept within 0..1000, the range MoveEqFader works in. It is also the base
        // for the first linked move, which shifts the neighbours by the difference from it.
        band.value = std::clamp<double>(shell_.engine->GetScrollerValue(band.element), 0, 1000);
    }
    // The preset lists lie on the master sub-scenes: those load first, for a
    // scene loaded later would paint its lists' captions blank again.
    if (organizer_)
        for (const char* sub : {"MIXEREFFECTS", "MIXERBOOSTER"})
            organizer_->SzeneLaden(organizer_->GetSceneIndex(sub), false);
    FillPresetLists();
}

// Shared by the six effect switches. The caller passes the bridge method to use, which gets 1 or 0
// from the state the engine reports for the button at that moment, after the lamps were told.
void kv_Mixer::OnOff(int32_t button, const char* key, void (SoundBridge::*use)(int32_t)) {
    // The lamps learn first, then the engine.
    if (shell_.setMixerPageLeds) shell_.setMixerPageLeds(button, key);
    (shell_.bridge->*use)(IsActive(shell_.engine->GetButtonState(button)) ? 1 : 0);
}

// Tries a menu command first, then the strip buttons, the strip scrollers and at last the master
// controls. The answer is 1 when the mixer claims the element and 0 when it does not; a menu
// command also answers 0, although it has been carried out.
int32_t kv_Mixer::TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                              int32_t elementIndex, int32_t scrollValue) {
    if (SameName(befehl, "KontextMenu")) {
        shell_.bridge->SendProxyCommand("UpdateArranger", 0);
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    const std::array<int32_t, kStrips>* buttons[] = {&el_.SOLO_I, &el_.MUTE_I};
    for (const auto* members : buttons)
        if (PositionIn(*members, elementIndex) != 0) {
            // Buttons pass their state and a scroll value of 0; the scrollers below pass an empty
            // state and their value. The mixer's offset goes along because a strip shows a
            // different track once the mixer is scrolled.
            OrganizeTracks(elementName, mixerOffset, e.GetButtonState(elementIndex), 0);
            shell_.mixEdited = true;
            return 1;
        }
    const std::array<int32_t, kStrips>* scrollers[] = {&el_.VOL_I, &el_.PAN_I, &el_.ECHO_I, &el_.CHOR_I, &el_.REV_I};
    for (const auto* members : scrollers)
        if (PositionIn(*members, elementIndex) != 0) {
            OrganizeTracks(elementName, mixerOffset, "", scrollValue);
            shell_.mixEdited = true;
            return 1;
        }
    return MasterCommand(elementIndex, scrollValue, elementName);
}

// Finds the control by comparing its index with el_. Branches that reach the end mark the mix as
// edited, while the page buttons and the elements that are only shown return earlier and leave
// that flag alone.
int32_t kv_Mixer::MasterCommand(int32_t i, int32_t value, const std::string& elementName) {
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    // Scrollers run from 0 to 1000 and the bridge takes fractions, so 250 is sent as 0.25.
    const double v = value / 1000.0;
    // Each of these belongs to the page it would open, so the press is claimed and nothing
    // changes.
    if (i == el_.EFF_FXBOX_I || i == el_.BO_BOOSTER_I) return 1;
    if (i == el_.EFF_BOOSTER_I || i == el_.BO_FXBOX_I) {
        const bool booster = i == el_.EFF_BOOSTER_I;
        actualSubScene = booster ? "MIXERBOOSTER" : "MIXEREFFECTS";
        // The page being opened has its own pair of buttons, so the matching one there is lit:
        // EFF_BOOSTER on the effects page lights BO_BOOSTER on the booster page. This is done
        // silently, so the press does not lead to another page change.
        e.SetButtonStateSilent(booster ? el_.BO_BOOSTER_I : el_.EFF_FXBOX_I, "active", true);
        if (organizer_) organizer_->SzenenUmschalten("MIXER");
        return 1;
    }
    if (i == el_.ECHO_ON_I)
        OnOff(i, "mxEffects1", &SoundBridge::MEchoUse);
    else if (i == el_.CHORUS_ON_I)
        OnOff(i, "mxEffects2", &SoundBridge::MChorusUse);
    else if (i == el_.REVERB_ON_I)
        OnOff(i, "mxEffects3", &SoundBridge::MReverbUse);
    else if (i == el_.EQ_ON_I) {
        OnOff(i, "mxBooster1", &SoundBridge::MEQUse);
        // The EQ is the one switch whose state is also kept here, besides being sent on.
        equalOn = IsActive(e.GetButtonState(i));
    } else if (i == el_.COMPRESSOR_ON_I)
        OnOff(i, "mxBooster2", &SoundBridge::UseComperssor);
    else if (i == el_.STEREOWIDE_ON_I)
        OnOff(i, "mxBooster3", &SoundBridge::UseStereoWide);
    // The type is the button's place among the five, whatever the skin's
    // element order, so the engine never gets a type outside 0..4.
    else if (const int32_t echo = PositionIn(el_.ECHO_TYPE_I, i); echo != 0) {
        // PositionIn counts from 1 and the type from 0: MX_ECHO_DREI is place 3, hence type 2.
        echoType_ = echo - 1;
        b.MSetEchoType(echoType_);
    } else if (const int32_t reverb = PositionIn(el_.REVERB_TYPE_I, i); reverb != 0) {
        reverbType_ = reverb - 1;
        b.MSetReverbType(reverbType_);
    } else if (i == el_.INDIVIDUALFADERS_I)
        linkedFaders_ = false;
    else if (i == el_.LINKEDFADERS_I)
        linkedFaders_ = true;
    else if (i == el_.CLEAR_I)
        ClearEQ(eqListIndex);
    else if (i == el_.ECHO_TIME_I)
        b.MEchoSetTime(v);
    else if (i == el_.ECHO_FEEDBACK_I)
        b.MEchoSetFeedback(v);
    else if (i == el_.ECHO_VOLUME_I)
        b.MEchoSetVolume(v);
    else if (i == el_.REVERB_PREDELAY_I)
        b.MReverbSetPredelay(v);
    else if (i == el_.REVERB_TIME_I)
        b.MReverbSetTime(v);
    else if (i == el_.REVERB_VOLUME_I)
        b.MReverbSetVolume(v);
    else if (i == el_.CHORUS_SPEED_I)
        b.MChorusSetSpeed(v);
    else if (i == el_.CHORUS_VOLUME_I)
        b.MChorusSetDrive(v);
    else if (i == el_.COMPRESSOR_DRIVE_I)
        b.SetCompressorDrive(v);
    else if (i == el_.COMPRESSOR_GAIN_I)
        b.SetCompressorGain(v);
    else if (i == el_.STEREOWIDE_INTENSITY_I)
        b.SetStereoWide(v);
    else if (PositionIn(el_.EQ_I, i) != 0)
        MoveEqFader(elementName, i, value);
    else if (i == el_.BACKGROUND_I || i == el_.EFF_SCENES_GROUP_I || i == el_.BO_SCENES_GROUP_I ||
             i == el_.COMBOBOX_ECHO_I || i == el_.COMBOBOX_CHORUS_I || i == el_.COMBOBOX_REVERB_I ||
             i == el_.COMBOBOX_EQ_I || i == el_.EFF_LED_ACTIVE01_I || i == el_.EFF_LED_ACTIVE02_I ||
             i == el_.BO_LED_ACTIVE01_I || i == el_.BO_LED_ACTIVE02_I) {
        // Shown only: nothing to do.
        return 1;
    } else {
        // Not a mixer element: it stays unclaimed, and the mix does not count as edited.
        return 0;
    }
    // Every other control's setting goes into the mix.
    shell_.mixEdited = true;
    return 1;
}

// Moves one band and, with linked faders, up to two bands on either side. The nearest neighbours
// follow by three quarters of the move and the next ones by a quarter. With fader 5 going from 500
// to 700, faders 4 and 6 rise by 150 and faders 3 and 7 by 50. At the ends, neighbours that do not
// exist are skipped.
void kv_Mixer::MoveEqFader(const std::string& /*elementName*/, int32_t elementIndex, double value) {
    // The fader by its element (the name's digits may not match the skin's order).
    const int32_t f = PositionIn(el_.EQ_I, elementIndex);
    if (f == 0) return;
    value = std::clamp(value, 0.0, 1000.0);
    if (linkedFaders_) {
        // The distance is measured from the stored value, so it must be taken before the new value
        // is stored below.
        const double d = value - eqBands_[size_t(f - 1)].value;
        // The array counts from 0, so fader f - 2 is found at f - 3.
        if (f - 2 >= 1) SetEqFader(f - 2, eqBands_[size_t(f - 3)].value + 0.25 * d);
        if (f - 1 >= 1) SetEqFader(f - 1, eqBands_[size_t(f - 2)].value + 0.75 * d);
        if (f + 1 <= kEqBands) SetEqFader(f + 1, eqBands_[size_t(f)].value + 0.75 * d);
        if (f + 2 <= kEqBands) SetEqFader(f + 2, eqBands_[size_t(f + 1)].value + 0.25 * d);
    }
    // The moved fader itself is not set on the skin again; only its value is stored and sent. The
    // bridge counts bands from 0.
    eqBands_[size_t(f - 1)].value = value;
    shell_.bridge->MEQSetFader(f - 1, value / 1000);
}

// Sets a band that the user did not move by hand: the stored value, the fader on the skin and the
// bridge together. The skin is set silently, so a neighbour's move does not come back as a move of
// its own and drag further bands along.
void kv_Mixer::SetEqFader(int32_t f, double x) {
    if (f < 1 || f > kEqBands) return;
    MixerEqBand& band = eqBands_[size_t(f - 1)];
    // What goes past the end is lost: a band at 950 raised by 150 stays at 1000. Moving the linked
    // fader back by the same distance then puts it at 850, not 950.
    band.value = std::clamp(x, 0.0, 1000.0);
    // The skin gets the value with its fraction cut off, while the band and the bridge keep the
    // exact one, so small linked moves still add up.
    shell_.engine->SetScrollerValueSilent(el_.EQ_I[size_t(f - 1)], static_cast<int32_t>(band.value), true);
    shell_.bridge->MEQSetFader(f - 1, band.value / 1000);
}

void kv_Mixer::OrganizeContextMenu(const std::string& value) {
    SkinEngine& e = *shell_.engine;
    Arranger* arranger = modules_.arranger;
    // A playing song is stopped before the menu entry is carried out.
    if (arranger && arranger->isPlaying) e.SetButtonState(STOP_I, "passive", true);
    e.UniversalBefehl("UB_MausUhr");
    if (SameName(value, "K_LOAD_MIX") || SameName(value, "K_SAVE_MIX") || SameName(value, "K_EXPORT_SONG")) {
        // Loading, saving and exporting are the arranger's work; without an arranger these entries
        // do nothing here.
        if (arranger) arranger->OrganizeContextMenu(value);
    } else if (SameName(value, "K_RESET_MIXER")) {
        // The solo list is emptied along with the tracks, so no solo from before the reset is left
        // in it.
        shell_.soloList.clear();
        InitTracks();
        // The loop makes no bridge call of its own. It uses the plain SetButtonState, not the
        // silent form that the page change uses.
        for (int32_t button :
             {el_.EQ_ON_I, el_.ECHO_ON_I, el_.CHORUS_ON_I, el_.REVERB_ON_I, el_.COMPRESSOR_ON_I, el_.STEREOWIDE_ON_I})
            e.SetButtonState(button, "passive", true);
        // Keeps the current offset, so the same tracks stay in view after the reset.
        ScrollTracks(mixerOffset, false, false);
    }
    // Reached on every path, also for a value that matches no entry.
    GiveSurfaceBack(e, shell_.quickTips, true);
}

}  // namespace kv::shell
