// The recording studio's audio CD half: the title list, the transport, the
// wind keys, the tray and the position bar, and the main loop's follow-up of
// a playing track.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/recording/StudioControls.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

namespace {
// A held wind key moves the bar one step per interval, so 25 steps a second.
constexpr uint32_t kWindStepMs = 40;
constexpr uint32_t kRefillMs = 2000;

// Pads with a zero to two digits, so 7 gives "07"; a larger number keeps all its digits.
std::string Two(int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
}  // namespace

// Builds the player on the first call that finds a drive and keeps it from then on. While there is
// no drive nothing is stored, so the next call asks again, and callers must check for null. The
// player holds a reference to the drive, which therefore has to outlive it.
kv_cdPlayer* kv_RecordingStudio::GetCdPlayer() {
    if (!cdPlayer_ && cdDrive_)
        if (CdControl* drive = cdDrive_()) cdPlayer_ = std::make_unique<kv_cdPlayer>(*drive);
    return cdPlayer_.get();
}

void kv_RecordingStudio::SetCdKeysVisible(bool visible) {
    SkinEngine& e = *shell_.engine;
    for (int32_t el : {reverseI_, GRABBING_PLAY_I, GRABBING_PAUSE_I, GRABBING_STOP_I, forwardI_, ejectI_,
                       GRABBING_SCROLL_I, PROGRESSBAR_I, TITELLIST_I})
        e.SetElementVisible(el, visible);
}

// Switches the input to the CD line. The input is selected before the volume bar is set, so that
// the stored level reaches the CD line and not the input used before.
void kv_RecordingStudio::CdMode() {
    SkinEngine& e = *shell_.engine;
    inputMode_ = 1;
    tools_.SelectInput(1);
    e.SetScrollerValue(volume_, inputLevels_[1]);
    grabbing = true;
    for (int32_t el : {countIn_, METRO_I, playback_, up_, down_}) e.SetElementVisible(el, false);
    SetCdKeysVisible(true);
    FillTitleList();
}

// Takes the list's figures after each refill. The step is the bar's travel per hidden entry: 9
// entries with 4 in sight leave 5 hidden, so 1000 / 5 = 200.
void kv_RecordingStudio::ReadListGeometry() {
    SkinEngine& e = *shell_.engine;
    listVisible = e.List_GetElementsVisible(TITELLIST_I);
    listAll = e.List_GetListCount(TITELLIST_I);
    listOffset = e.List_GetTopElement(TITELLIST_I);
    // With every entry in sight the step stays as it was.
    if (listAll > listVisible) listScrollStep = Round(1000.0 / (listAll - listVisible));
}

// Deletes from the last index down, so the indexes still to be deleted stay valid.
void kv_RecordingStudio::ClearTitleList(bool reset) {
    SkinEngine& e = *shell_.engine;
    // Every entry goes, however many the last disc had.
    for (int32_t i = e.List_GetListCount(TITELLIST_I) - 1; i >= 0; --i) e.List_DeleteElement(TITELLIST_I, i);
    if (reset) title.numberOfTitel = 0;
}

void kv_RecordingStudio::FillTitleList() {
    SkinEngine& e = *shell_.engine;
    kv_cdPlayer* cd = GetCdPlayer();
    if (!cd || !cd->CDIsReady()) {
        // The shell looks again every two seconds until a disc is there.
        fillList = true;
        // The entry for a missing disc is written once; later retries stop here until noCd_ is
        // cleared.
        if (noCd_) return;
        ClearTitleList(true);
        e.List_AddElement(TITELLIST_I, e.Text("T_NO_CD"));
        // Counts the list's single entry, not a track.
        title.numberOfTitel = 1;
        ReadListGeometry();
        noCd_ = true;
        return;
    }
    const int32_t count = cd->GetTrackNumber();
    // A disc without tracks leaves the list and fillList alone, so a pending retry stays pending.
    if (count <= 0) return;
    ClearTitleList(false);
    title.numberOfTitel = count;
    std::string text = e.Text("T_TRACK");
    if (!text.empty() && text.back() != ' ') text += ' ';
    for (int32_t t = 1; t <= count; ++t) e.List_AddElement(TITELLIST_I, text + Two(t));
    e.List_SetSelectedIndexSilent(TITELLIST_I, 0);
    // The title played is the one the list shows selected.
    title.selTitel = 1;
    ReadListGeometry();
    fillList = false;
    noCd_ = false;
    cd->trayOpened = false;
}

// Turns a place on the bar into times within the title and on the disc. For a title of 100000 ms
// starting at 322000, 500 gives 50000 and 372000.
void kv_RecordingStudio::SeekCDPosition(int32_t perMille) {
    kv_cdPlayer* cd = GetCdPlayer();
    title.playPosTitel = Round(perMille * title.playLength / 1000.0);
    title.playPosCD = title.offsetTitel + title.playPosTitel;
    if (!cd || title.playPosTitel > title.playLength) return;
    SkinEngine& e = *shell_.engine;
    cd->SeekToPosition(title.playPosCD);
    e.SetText(PLAYTIME_I, TimeToString(title.playPosTitel), "", "");
    e.RefreshElement(PLAYTIME_I);
    // Only a move by the user restarts playback here. While paused the new place is just kept in
    // playPosCD, where releasing the pause picks it up.
    if (grabPlay && userSeek_ && !grabPause) {
        cd->PlayFromPosition(title.playPosCD);
        userSeek_ = false;
    }
}

void kv_RecordingStudio::AfterEject(CdAfterEject next) {
    if (next == CdAfterEject::FillTitleList) {
        FillTitleList();
    } else if (next == CdAfterEject::AskForDisc) {
        MessageBox* box = modules_.message;
        if (!box) return;
        SkinEngine& e = *shell_.engine;
        box->answerTo = 19;
        box->ShowMessage(e.Text("M_TITLE"), e.Text("M_INSERT_AUDIOCD"), e.Text("M_OK"));
    }
}

void kv_RecordingStudio::EjectCDb4Play_Answer(int32_t answer) {
    if (kv_cdPlayer* cd = GetCdPlayer()) AfterEject(cd->EjectCDb4Play_Answer(answer));
}

// Shared by the stop key and by playback that ended by itself. The play key is reset silently so
// that the reset does not arrive as another press.
void kv_RecordingStudio::EndCdPlayback() {
    SkinEngine& e = *shell_.engine;
    e.SetButtonStateSilent(GRABBING_PLAY_I, "passive", true);
    if (kv_cdPlayer* cd = GetCdPlayer()) {
        cd->StopCD();
        cd->CloseCD();
    }
    // Must be cleared before the bar moves: the bar's change comes back as a command that seeks to
    // the title's start, and that must not start playback again.
    grabPlay = false;
    e.SetScrollerValue(PROGRESSBAR_I, 0);
}

// Answers 1 when the element belongs to the CD half and 0 otherwise. A button's state has already
// changed when its command arrives, so Active tells what the press led to.
int32_t kv_RecordingStudio::CdCommand(int32_t elementIndex, int32_t scrollValue) {
    SkinEngine& e = *shell_.engine;
    kv_cdPlayer* cd = GetCdPlayer();
    if (elementIndex == grabbingOn_) {
        CdMode();
        return 1;
    }
    if (elementIndex == GRABBING_PLAY_I) {
        // Pressing Play during playback would switch the key off; it is put back, because Stop is
        // what ends playback.
        if (!Active(e, GRABBING_PLAY_I)) {
            e.SetButtonStateSilent(GRABBING_PLAY_I, "active", true);
        } else if (cd && cd->CDIsReady()) {
            if (playing) e.PushButton(STOP_I);
            cd->OpenTitel(title);
            // A negative place within the title means no usable start, so the drive goes on from
            // where it stands.
            if (title.playPosTitel < 0)
                cd->PlayCD();
            else
                cd->PlayFromPosition(title.playPosCD);
            // The pause key may have been set before Play; the title then starts paused.
            if (grabPause) cd->PauseCD();
            grabPlay = true;
        } else {
            fillList = true;
            if (cd) AfterEject(cd->EjectCDb4Play());
            e.SetButtonStateSilent(GRABBING_PLAY_I, "passive", true);
        }
        return 1;
    }
    if (elementIndex == GRABBING_PAUSE_I) {
        if (Active(e, GRABBING_PAUSE_I)) {
            if (grabPlay && cd) cd->PauseCD();
            grabPause = true;
        } else {
            // Bar moves and winding during the pause have updated playPosCD, so playback resumes
            // at the new place.
            if (grabPlay && cd) cd->PlayFromPosition(title.playPosCD);
            grabPause = false;
        }
        return 1;
    }
    if (elementIndex == GRABBING_STOP_I) {
        if (grabPlay) EndCdPlayback();
        return 1;
    }
    if (elementIndex == reverseI_ || elementIndex == forwardI_) {
        // The bar moves below are the wind's, not a drag of the user's.
        shell_.mouseDown = false;
        const uint32_t now = shell_.now();
        // The first command of a hold only pauses and sets the time base. The pause goes through
        // its button, not silently, so that the pause command above runs and sets grabPause.
        if (!reverse && !forward) {
            if (grabPlay) e.SetButtonState(GRABBING_PAUSE_I, "active", true);
            (elementIndex == reverseI_ ? reverse : forward) = true;
            windStep_ = now + kWindStepMs;
        }
        // The signed difference keeps the comparison right when the millisecond clock wraps. With
        // a hold begun at 0, windStep_ is 40 and the first step falls at 80.
        if (int32_t(now - (windStep_ + kWindStepMs)) >= 0) {
            // pos is not changed here; the bar's own command clamps and stores it.
            e.SetScrollerValue(PROGRESSBAR_I, elementIndex == reverseI_ ? pos - title.wength : pos + title.wength);
            windStep_ += kWindStepMs;
        }
        return 1;
    }
    if (elementIndex == ejectI_) {
        e.UniversalBefehl("UB_MausUhr");
        fillList = true;
        if (cd) AfterEject(cd->EjectCD());
        // FillTitleList may just have cleared the flag. Setting it again makes the main loop read
        // the list once more, and clearing noCd_ lets the missing-disc entry replace the old
        // titles.
        fillList = true;
        noCd_ = false;
        e.UniversalBefehl("UB_MausZeiger");
        return 1;
    }
    if (elementIndex == PROGRESSBAR_I) {
        if (shell_.mouseDown) {
            shell_.mouseDown = false;
            userSeek_ = true;
        }
        // Winding may ask for a place beyond either end; the clamp holds it there.
        pos = std::clamp(double(scrollValue), 0.0, 1000.0);
        SeekCDPosition(Round(pos));
        return 1;
    }
    if (elementIndex == TITELLIST_I) {
        title.selTitel = e.List_GetSelectedIndex(TITELLIST_I) + 1;
        listOffset = e.List_GetTopElement(TITELLIST_I);
        // The bar runs opposite to the list: 1000 is the top, and with a step of 200 a top entry
        // of 2 gives 600. The scroll command below is the inverse.
        e.SetScrollerValueSilent(GRABBING_SCROLL_I, 1000 - listScrollStep * listOffset, true);
        return 1;
    }
    if (elementIndex == GRABBING_SCROLL_I) {
        // With every entry in sight there is nothing to scroll.
        if (listScrollStep != 0) e.List_SetTopElement(TITELLIST_I, Round((1000.0 - scrollValue) / listScrollStep));
        return 1;
    }
    return 0;
}

// Runs on each main-loop pass. The retry for a disc comes first because it is needed when nothing
// plays, too.
void kv_RecordingStudio::CdPass() {
    const uint32_t now = shell_.now();
    if (fillList && int32_t(now - check) > 0) {
        FillTitleList();
        check = now + kRefillMs;
    }
    if (!grabPlay) return;
    kv_cdPlayer* cd = GetCdPlayer();
    if (!cd) return;
    SkinEngine& e = *shell_.engine;
    // A read error or a disc taken out ends playback as Stop does.
    if (cd->TakeEnded()) {
        EndCdPlayback();
        fillList = true;
        noCd_ = false;
        // Makes the look for a disc due as soon as the clock has moved on, without the two-second
        // wait.
        check = now;
        return;
    }
    // While winding, the bar leads; the paused drive's position would overwrite the place wound
    // to.
    if (reverse || forward) return;
    title.playPosCD = int32_t(cd->GetCDPosition());
    if (title.playPosCD - title.offsetTitel > title.playLength) {
        e.PushButton(GRABBING_STOP_I);
        // The pushed stop key normally comes back as a command and clears grabPlay; the times
        // below would then undo the reset.
        if (!grabPlay) return;
    }
    title.playPosTitel = title.playPosCD - title.offsetTitel;
    e.SetText(PLAYTIME_I, TimeToString(title.playPosTitel), "", "");
    e.RefreshElement(PLAYTIME_I);
    // No length, no place on the bar.
    if (title.playLength <= 0) return;
    pos = title.playPosTitel / title.playLength * 1000.0;
    // Set silently, or following the track would come back as a seek on each pass.
    if (pos <= 1000) e.SetScrollerValueSilent(PROGRESSBAR_I, Round(pos), true);
}

// Ends a wind. Releasing the pause button runs its command, which plays from the place wound to;
// without playback the wind never paused, so there is nothing to release.
void kv_RecordingStudio::CdMouseUp() {
    if (!reverse && !forward) return;
    reverse = forward = false;
    if (grabPlay) shell_.engine->SetButtonState(GRABBING_PAUSE_I, "passive", true);
}

}  // namespace kv::shell
