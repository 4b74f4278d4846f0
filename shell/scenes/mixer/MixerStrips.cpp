// The track table, the 17 channel strips over it, solo and mute, the track
// names' colours in the arranger and the muting while a generator preview
// sounds alone.
#include <algorithm>
#include <cstdio>

#include "common/CaseFolding.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Element names are the skin's own, compared by the ASCII rule.
using ascii::ContainsNoCase;

}  // namespace

// Solo is tested before mute, so a track that is both shows the solo colour. The shared ruler is
// dereferenced unchecked and must exist before InitTracks runs.
std::string kv_Mixer::ColourOf(const MixerTrack& t) const {
    const kv_TaktLeiste& ruler = *shell_.rulers.sharedRuler;
    if (IsActive(t.solo)) return ruler.loopColor;
    if (IsActive(t.mute)) return ruler.playColor;
    return ruler.passiveColor;
}

// Table and bridge are reset together. The bridge takes levels as 0..1 and the table as 0..1000,
// so the 0.5 sent for pan and volume matches the 500 a fresh MixerTrack holds.
void kv_Mixer::InitTracks() {
    SoundBridge& b = *shell_.bridge;
    tracks_.assign(kTracks, MixerTrack{});
    for (int32_t t = 1; t <= kTracks; ++t) {
        MixerTrack& r = MutableTrack(t);
        r.number = t;
        // Tracks count from 1 in the table and from 0 on the bridge, hence t - 1 in the bridge
        // calls.
        b.MuteTrack(t - 1, 0);
        b.SetTrackPan(t - 1, 0.5);
        r.label = std::to_string(t);
        r.color = ColourOf(r);
        b.SetTrackVol(t - 1, 0.5);
        b.SetTrackEcho(t - 1, 0);
        b.SetTrackChorus(t - 1, 0);
        b.SetTrackReverb(t - 1, 0);
    }
    // These replace the plain numbers 49 to 51 that the loop has just written.
    MutableTrack(kArrangerTracks + 1).label = "HG";
    MutableTrack(kArrangerTracks + 2).label = "BG";
    MutableTrack(kArrangerTracks + 3).label = "GG";
}

// Strip s shows track s + offset: at offset 40, strips 1 to 11 show tracks 41 to 51 and strips 12
// to 17 have none. Names are refreshed even while the mixer is closed; its faders and buttons are
// not.
void kv_Mixer::ScrollTracks(int32_t offset, bool paint, bool onlyMute) {
    SkinEngine& e = *shell_.engine;
    mixerOffset = offset;
    // The organizer is filled in after the mixer is made, so it may still be null here.
    const bool shown = organizer_ && organizer_->mixerInUse;
    for (int32_t s = 1; s <= kStrips; ++s) {
        const int32_t t = s + offset;
        const size_t i = static_cast<size_t>(s - 1);
        const int32_t name = TEXT_TRACK_I[i];
        // A strip past the table keeps what it showed; only its name repaints.
        if (t < 1 || t > kTracks) {
            e.RefreshElement(name);
            continue;
        }
        const MixerTrack& r = Track(t);
        e.SetText(name, r.label, ColourOf(r), "");
        e.RefreshElement(name);
        if (!shown) continue;
        if (!onlyMute) {
            // The silent setters keep a repaint from coming back through TakeCommand as if the
            // user had moved something.
            e.SetScrollerValueSilent(el_.PAN_I[i], static_cast<int32_t>(r.pan), paint);
            e.SetScrollerValueSilent(el_.VOL_I[i], static_cast<int32_t>(r.vol), paint);
            // The effect faders run inverted: a stored echo of 300 puts the scroller at 700.
            // OrganizeTracks inverts it the same way when reading.
            e.SetScrollerValueSilent(el_.ECHO_I[i], static_cast<int32_t>(1000 - r.echo), paint);
            e.SetScrollerValueSilent(el_.CHOR_I[i], static_cast<int32_t>(1000 - r.chor), paint);
            e.SetScrollerValueSilent(el_.REV_I[i], static_cast<int32_t>(1000 - r.rev), paint);
        }
        e.SetButtonStateSilent(el_.MUTE_I[i], r.mute, paint);
        e.SetButtonStateSilent(el_.SOLO_I[i], r.solo, paint);
    }
}

// The solo list holds two-digit strings, so track 3 is looked up as "03".
bool kv_Mixer::HasSolo(int32_t t) const {
    const std::string key = Numbered("", t);
    return std::any_of(shell_.soloList.begin(), shell_.soloList.end(), [&](const std::string& k) { return k == key; });
}

void kv_Mixer::RemoveSolo(int32_t t) {
    auto& list = shell_.soloList;
    list.erase(std::remove(list.begin(), list.end(), Numbered("", t)), list.end());
}

// Changes table, colour and sound but not the strip's button; OrganizeTracks repaints those
// afterwards through ScrollTracks.
void kv_Mixer::Mute(int32_t t, bool mute) {
    MixerTrack& r = MutableTrack(t);
    r.mute = mute ? "active" : "passive";
    r.color = ColourOf(r);
    shell_.bridge->MuteTrack(t - 1, mute ? 1 : 0);
}

// With 3 and 5 soloed, ending 3 just mutes 3; ending 5 then empties the list and brings back the
// saved mutes. The solo state is cleared first because Mute picks the colour from it.
void kv_Mixer::SoloOff(int32_t t) {
    MutableTrack(t).solo = "passive";
    RemoveSolo(t);
    if (!shell_.soloList.empty()) {
        Mute(t, true);
    } else {
        // The last solo ended: every track's mute as it was before the first.
        for (int32_t i = 1; i <= kTracks; ++i) Mute(i, IsActive(Track(i).muteOld));
    }
    // The track whose mute the user switched on last stays muted.
    if (lastMuteTrack_ >= 1 && lastMuteTrack_ <= kTracks && !IsActive(Track(lastMuteTrack_).solo))
        Mute(lastMuteTrack_, true);
}

void kv_Mixer::SoloOn(int32_t t) {
    if (!HasSolo(t)) shell_.soloList.push_back(Numbered("", t));
    // A second soloed track skips this block: by then the mutes are those forced by the first
    // solo, and saving them would lose the user's own.
    if (shell_.soloList.size() == 1) {
        for (int32_t i = 1; i <= kTracks; ++i) {
            // The state must be saved before Mute overwrites it.
            MutableTrack(i).muteOld = MutableTrack(i).mute;
            Mute(i, true);
        }
    }
    MixerTrack& r = MutableTrack(t);
    r.solo = "active";
    Mute(t, false);
}

// The status is the button's new state, and t - offset - 1 is the strip's index from 0: track 20
// at offset 10 is index 9.
void kv_Mixer::MuteClick(int32_t t, int32_t offset, const std::string& status) {
    SkinEngine& e = *shell_.engine;
    const size_t strip = static_cast<size_t>(t - offset - 1);
    lastMuteTrack_ = t;
    if (!IsActive(status)) {
        lastMuteTrack_ = 0;
        // While a solo is on no track can be unmuted: the push switches the
        // button back on and comes back here as a mute.
        if (!shell_.soloList.empty()) {
            e.PushButton(el_.MUTE_I[strip]);
            return;
        }
        Mute(t, false);
    } else {
        Mute(t, true);
        // The push runs SoloOff before it returns. That may restore the old mutes, but
        // lastMuteTrack_ is already t, so this track ends up muted all the same.
        if (IsActive(Track(t).solo)) e.PushButton(el_.SOLO_I[strip]);
    }
}

// With no other solo on, repeated clicks take a normal track to muted, then soloed, then normal
// again. In the last step ending the solo leaves the track muted, and the second push lifts that
// mute.
void kv_Mixer::NameClick(int32_t t, int32_t offset) {
    SkinEngine& e = *shell_.engine;
    const size_t strip = static_cast<size_t>(t - offset - 1);
    const MixerTrack& r = Track(t);
    // The click acts by what the name shows: soloed, muted or normal.
    if (IsActive(r.solo)) {
        e.PushButton(el_.SOLO_I[strip]);
        e.PushButton(el_.MUTE_I[strip]);
    } else if (IsActive(r.mute)) {
        e.PushButton(el_.SOLO_I[strip]);
    } else {
        e.PushButton(el_.MUTE_I[strip]);
    }
}

// The strip number is the name's last two digits: "MX_VOL_03" at offset 10 means track 13.
void kv_Mixer::OrganizeTracks(const std::string& elementName, int32_t offset, const std::string& status, double value) {
    if (elementName.size() < 2) return;
    const char d1 = elementName[elementName.size() - 2], d2 = elementName.back();
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return;
    const int32_t strip = (d1 - '0') * 10 + (d2 - '0');
    const int32_t t = strip + offset;
    // The offset may run past the table (the view scrolls to 100): such a
    // strip names no track, and a strip number names no strip past 17.
    if (strip < 1 || strip > kStrips || t < 1 || t > kTracks) return;
    SoundBridge& b = *shell_.bridge;
    MixerTrack& r = MutableTrack(t);
    if (ContainsNoCase(elementName, "MX_SOLO")) {
        if (IsActive(status))
            SoloOn(t);
        else
            SoloOff(t);
    } else if (ContainsNoCase(elementName, "MX_MUTE")) {
        MuteClick(t, offset, status);
    } else if (ContainsNoCase(elementName, "TEXT_TRACK")) {
        NameClick(t, offset);
        // No repaint is needed, as the buttons pushed by NameClick came through here themselves.
        return;
    } else if (ContainsNoCase(elementName, "MX_PAN_")) {
        r.pan = value;
        // Pan is only noted here; ScrollPan sends the latest value to the bridge. A single track
        // is remembered, so a later pan move on another track replaces it.
        mixerPan = true;
        panTrack_ = t;
        return;
    } else {
        if (ContainsNoCase(elementName, "MX_VOL_")) {
            r.vol = value;
            b.SetTrackVol(t - 1, value / 1000);
        } else if (ContainsNoCase(elementName, "MX_ECHO_")) {
            // A scroller value of 300 is stored as 700 and sent as 0.7.
            r.echo = 1000 - value;
            b.SetTrackEcho(t - 1, (1000 - value) / 1000);
        } else if (ContainsNoCase(elementName, "MX_CHOR_")) {
            r.chor = 1000 - value;
            b.SetTrackChorus(t - 1, (1000 - value) / 1000);
        } else if (ContainsNoCase(elementName, "MX_REV_")) {
            r.rev = 1000 - value;
            b.SetTrackReverb(t - 1, (1000 - value) / 1000);
        }
        return;
    }
    // One solo can change the mute of every track, so all the strips are redrawn, without their
    // faders.
    ScrollTracks(offset, false, true);
}

void kv_Mixer::ScrollPan() {
    mixerPan = false;
    if (panTrack_ < 1 || panTrack_ > kTracks) return;
    shell_.bridge->SetTrackPan(panTrack_ - 1, Track(panTrack_).pan / 1000);
}

// Works on the bridge alone and leaves the table's mute states untouched, which is what lets
// ResetMute4MainPlay restore them. Going from preview 5 to 7 mutes just 5, since the others are
// already silent.
void kv_Mixer::Mute4MatrixPlay(int32_t t) {
    if (t < 1 || t > kTracks) return;
    SoundBridge& b = *shell_.bridge;
    if (shell_.previewTrack != 0) {
        b.MuteTrack(shell_.previewTrack - 1, 1);
    } else {
        for (int32_t i = 1; i <= kTracks; ++i)
            if (!IsActive(Track(i).mute)) b.MuteTrack(i - 1, 1);
    }
    // This has to follow the muting, which may have silenced t itself.
    b.MuteTrack(t - 1, 0);
    shell_.previewTrack = t;
}

// Expects the previewed track as t: the preview opened it even if the table has it muted, so it is
// muted again here.
void kv_Mixer::ResetMute4MainPlay(int32_t t) {
    SoundBridge& b = *shell_.bridge;
    for (int32_t i = 1; i <= kTracks; ++i)
        if (!IsActive(Track(i).mute)) b.MuteTrack(i - 1, 0);
    if (t >= 1 && t <= kTracks && IsActive(Track(t).mute)) b.MuteTrack(t - 1, 1);
    // Zero means no preview, so the next one silences all tracks afresh.
    shell_.previewTrack = 0;
}

}  // namespace kv::shell
