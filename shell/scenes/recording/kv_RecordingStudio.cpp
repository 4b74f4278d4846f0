/*
 * Runs the recording studio's controls: a take is recorded into a temporary file, played back, and
 * then saved as a sample or deleted. TakeCommand turns button and scroller events into these steps
 * and passes elements it does not know to the CD half, while OnTimer feeds the level meter and the
 * clock during a take. Saving is a chain of message box questions whose answers come back in the
 * _Answer methods, with target_, pendingTarget_ and withFX carrying the state from one to the
 * next. FirstInit has to look up the element indices before SecondInit and the commands use them.
 */
#include "shell/scenes/recording/kv_RecordingStudio.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/recording/StudioControls.h"
#include "shell/scenes/recording/TakeFile.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

namespace {

// A path without a slash is already a file name and comes back whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the closing slash, so a file name can be appended directly: "/a/b.wav" gives "/a/".
// Without a slash the folder is empty.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A track number typed or shown: 1..48, anything else 0 (off).
int32_t TrackOfText(const std::string& text) {
    // Three characters at most keep n below 1000, so the sum cannot overflow. "048" gives 48,
    // while "49" and a word such as "OFF" give 0.
    if (text.empty() || text.size() > 3) return 0;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= kv_RecordingStudio::kTracks ? n : 0;
}
}  // namespace

// The organizer is held as a reference to the caller's pointer, so one set after construction is
// seen here; until then it may be null and is checked before use.
kv_RecordingStudio::kv_RecordingStudio(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules,
                                       RecordingTools& tools, TakeKeeper& keeper, std::string recordTemp,
                                       kv::sound::SoundDevice* device)
    : shell_(shell),
      organizer_(organizer),
      modules_(modules),
      tools_(tools),
      keeper_(keeper),
      recordTemp_(std::move(recordTemp)),
      device_(device) {}

// Made on first use. Code that must not create a player, such as OnTimer, tests player_ itself
// instead.
kv_WavPlayer& kv_RecordingStudio::Player() {
    if (!player_) {
        player_ = std::make_unique<kv_WavPlayer>(device_);
        // The take played to its end: the studio's stop, as if pressed, when
        // the studio shows; otherwise the player just stops.
        player_->SetEndHandler([this] {
            if (organizer_ != nullptr && SameName(organizer_->actualScene, "RECORDINGSTUDIO") && STOP_I != 0)
                shell_.engine->PushButton(STOP_I);
            else
                player_->PlayerStop();
        });
    }
    return *player_;
}

// Outside the product the indices all stay 0, and TakeCommand then answers nothing but the context
// menu.
void kv_RecordingStudio::FirstInit() {
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    RECORD_I = e.ElementIndex("RS_RECORD");
    STOP_I = e.ElementIndex("RS_STOP");
    play_ = e.ElementIndex("RS_PLAY");
    up_ = e.ElementIndex("RS_UP");
    down_ = e.ElementIndex("RS_DOWN");
    countIn_ = e.ElementIndex("RS_COUNTIN");
    METRO_I = e.ElementIndex("RS_METRO");
    playback_ = e.ElementIndex("RS_PLAYBACK");
    recordingOn_ = e.ElementIndex("RS_RECORDING_ON");
    volume_ = e.ElementIndex("RS_VOLUME");
    pegel_ = e.ElementIndex("RS_VOLUME_PEGEL01");
    background_ = e.ElementIndex("RS_BACKGROUND");
    RECORDTRACK_I = e.ElementIndex("RS_RECORDTRACK");
    PLAYTIME_I = e.ElementIndex("RS_PLAYTIME");
    waveGraph_ = e.ElementIndex("RS_WAVEGRAPH");
    recordingGroup_ = e.ElementIndex("RS_RECORDINGGROUP");
    grabbingOn_ = e.ElementIndex("RS_GRABBING_ON");
    GRABBING_PLAY_I = e.ElementIndex("RS_GRABBING_PLAY");
    GRABBING_PAUSE_I = e.ElementIndex("RS_GRABBING_PAUSE");
    GRABBING_STOP_I = e.ElementIndex("RS_GRABBING_STOP");
    reverseI_ = e.ElementIndex("RS_GRABBING_REVERSE");
    forwardI_ = e.ElementIndex("RS_GRABBING_FORWARD");
    ejectI_ = e.ElementIndex("RS_GRABBING_EJECT");
    GRABBING_SCROLL_I = e.ElementIndex("RS_GRABBING_SCROLL");
    PROGRESSBAR_I = e.ElementIndex("RS_PROGRESSBAR");
    TITELLIST_I = e.ElementIndex("RS_TITELLIST");
}

void kv_RecordingStudio::SecondInit() {
    SkinEngine& e = *shell_.engine;
    // The take is work in progress of the cache folder until it is saved.
    if (recordTemp_.empty() && !shell_.downloadFolder.empty()) recordTemp_ = shell_.downloadFolder + "/RecordTemp.wav";
    // Levels are kept in the scroller's scale of 0 to 1000, one for the microphone and one for the
    // CD: a returned 32768 becomes 500.
    inputLevels_[0] = Round(tools_.MixerInput(0, 0) / 65536.0 * 1000.0);
    inputLevels_[1] = Round(tools_.MixerInput(0, 2) / 65536.0 * 1000.0);
    e.SetScrollerValue(volume_, inputLevels_[0]);
    if (recordingOn_ != 0) e.PushButton(recordingOn_);
    keeper_.ShowWave("");
    offText_ = e.Text("T_OFF");
    recordTrack_ = 1;
    ShowRecordTrack();
    ShowTime(0);
    if (organizer_ != nullptr) sceneHwnd = e.SceneWindowHandle(organizer_->GetSceneIndex("RECORDINGSTUDIO"));
}

// The key is noted in notice_ even when there is no message box to show it. The detail, if given,
// goes on a line of its own below the text.
void kv_RecordingStudio::Tell(const char* key, const std::string& detail) {
    notice_ = key;
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    // A plain notice expects no answer, so a receiver left from an earlier question is replaced.
    box->answerTo = MessageBox::kNobody;
    const std::string text = e.Text(key);
    box->ShowMessage(e.Text("M_TITLE"), detail.empty() ? text : text + "\r\n" + detail, e.Text("M_OK"));
}

// Returns 1 for a command dealt with here, 0 for an element the skin lacks, and otherwise whatever
// CdCommand says.
int32_t kv_RecordingStudio::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                        const std::string& /*elementName*/, int32_t elementIndex, int32_t scrollValue) {
    // Comes before the index test, because a menu command is told by its name and needs no
    // element.
    if (befehl == "KontextMenu") {
        OrganizeContextMenu(befehlvalue);
        return 1;
    }
    // Index 0 is an element the skin lacks: it never matches.
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    if (elementIndex == RECORD_I) {
        // A press starts a take only when none is running; if the start fails, the button is put
        // back silently so that it does not show a recording.
        if (!rec && Active(e, RECORD_I)) {
            rec = StartRecording();
            if (!rec) e.SetButtonStateSilent(RECORD_I, "passive", true);
        } else if (rec) {
            // Only the stop button ends a recording.
            e.SetButtonStateSilent(RECORD_I, "active", true);
        }
        return 1;
    }
    if (elementIndex == STOP_I) {
        // One press ends one thing, the recording first. OrganizeContextMenu relies on this when
        // it presses stop once for each.
        if (rec) {
            StopRecording();
            e.SetButtonStateSilent(RECORD_I, "passive", true);
            rec = false;
        } else if (playing) {
            StopPlayback();
            e.SetButtonStateSilent(play_, "passive", true);
            playing = false;
        }
        e.SetScrollerValue(pegel_, 0);
        return 1;
    }
    if (elementIndex == play_) {
        // A second press during playback would switch the button off, so it is set active again;
        // stop is the way to end playback.
        if (Active(e, play_)) {
            if (rec) e.PushButton(STOP_I);
            // Set before the call, because PlayRecording clears it again when the take cannot be
            // played. The other order would leave it true after a failure.
            playing = true;
            PlayRecording();
        } else {
            e.SetButtonStateSilent(play_, "active", true);
        }
        return 1;
    }
    if (elementIndex == up_ || elementIndex == down_) {
        // Holding the button sends this command again and again; the times here thin it out. With
        // a first step at 1000 ms the next comes after 1800, and if that falls at 1801, the one
        // after it comes later than 2201.
        const uint32_t now = shell_.now();
        bool step = false;
        if (!repeat) {
            repeat = true;
            nextRepeat_ = now + kFirstRepeatMs;
            step = true;
        } else if (int32_t(now - nextRepeat_) > 0) {
            // The signed difference in the test above stays right when the millisecond counter
            // wraps: now 16 against a mark 16 before the wrap gives 32, which counts as past.
            nextRepeat_ = now + kRepeatMs;
            step = true;
        }
        if (step) {
            if (elementIndex == up_)
                RecordTrackUp();
            else
                RecordTrackDown();
        }
        return 1;
    }
    if (elementIndex == countIn_) {
        // The switch's state is remembered here so that MicrophoneMode can show it again after CD
        // mode.
        countInOn_ = Active(e, countIn_);
        return 1;
    }
    if (elementIndex == METRO_I) {
        isClicky = Active(e, METRO_I);
        if (shell_.bridge) shell_.bridge->UseMetronome(isClicky ? 1 : 0);
        return 1;
    }
    if (elementIndex == playback_) {
        playbackOn_ = Active(e, playback_);
        return 1;
    }
    if (elementIndex == recordingOn_) {
        MicrophoneMode();
        return 1;
    }
    if (elementIndex == volume_) {
        // The way back from the scale in SecondInit: 500 on the scroller becomes 32767, which
        // reads back as 500 after rounding.
        const int32_t level = Round(scrollValue * 65534.0 / 1000.0);
        // The CD line's level is the gain of the CD's sound on its way to the recorder.
        tools_.MixerInput(level, inputMode_ == 1 ? 3 : 1);
        // Each input keeps its own scroller value, so changing the input brings back the level
        // last set for it.
        inputLevels_[inputMode_ == 1 ? 1 : 0] = scrollValue;
        return 1;
    }
    // These elements need no action here; claiming them keeps them from being passed on to the CD
    // commands.
    if (elementIndex == pegel_ || elementIndex == background_ || elementIndex == RECORDTRACK_I ||
        elementIndex == PLAYTIME_I || elementIndex == waveGraph_ || elementIndex == recordingGroup_)
        return 1;
    return CdCommand(elementIndex, scrollValue);
}

// Undoes the CD mode: selects input 0 with its own level, hides the CD keys, empties the title
// list, shows the recording controls again and restores the switches that were on.
void kv_RecordingStudio::MicrophoneMode() {
    SkinEngine& e = *shell_.engine;
    fillList = false;
    noCd_ = false;
    inputMode_ = 0;
    tools_.SelectInput(0);
    e.SetScrollerValue(volume_, inputLevels_[0]);
    grabbing = false;
    SetCdKeysVisible(false);
    ClearTitleList(false);
    for (int32_t el : {countIn_, METRO_I, playback_, up_, down_}) e.SetElementVisible(el, true);
    if (countInOn_) e.SetButtonStateSilent(countIn_, "active", true);
    if (isClicky) e.SetButtonStateSilent(METRO_I, "active", true);
    if (playbackOn_) e.SetButtonStateSilent(playback_, "active", true);
}

// Returns true only when input and recorder both run; the caller sets rec from the result.
// Failures are told to the user here.
bool kv_RecordingStudio::StartRecording() {
    // Counted from 0 for the clip's position: a take begun in bar 5 stores 4, and SaveTake places
    // it at beat 16.
    startBar_ = shell_.currentBar - 1;
    const std::string folder = shell_.SaveFolder();
    // Without a save folder the target stays empty and the take is still recorded; AskSampleName
    // looks for a name again when saving.
    target_ = folder.empty() ? std::string() : SearchSavePath(folder, "record", line2);
    targetFolder_ = FolderOf(target_);
    keeper_.ShowWave("");
    // A take not saved is replaced by the next one.
    ::unlink(recordTemp_.c_str());
    // The input is opened before the song starts, so a machine without input does not set the
    // arranger playing.
    if (tools_.StartInput() != 0) {
        Tell("M_NO_INPUT", tools_.InputError());
        return false;
    }
    ShowName(FileNameOf(target_));
    if (playbackOn_ && modules_.arranger) {
        modules_.arranger->TuPlay();
        afterPlayBack = true;
    }
    // The input is already open at this point and has to be closed again when the recorder
    // refuses.
    if (tools_.StartRecord(recordTemp_, 0) != 0) {
        tools_.StopInput();
        Tell("M_NO_INPUT", recordTemp_);
        return false;
    }
    // The start of the clock that OnTimer shows, taken once the recorder is running.
    recTime = shell_.now();
    ShowTime(0);
    return true;
}

// The recorder is stopped before the input is closed, and the wave is shown last, when the file is
// no longer being written. The caller clears rec.
void kv_RecordingStudio::StopRecording() {
    tools_.StopRecord();
    if (playbackOn_ && modules_.arranger) modules_.arranger->TuStop();
    tools_.UpdateRecordTime(-1.0f);
    tools_.StopInput();
    keeper_.ShowWave(recordTemp_);
}

void kv_RecordingStudio::PlayRecording() {
    // On failure this takes back both the flag and the button state set by the play command.
    if (!Player().PlayerStart(recordTemp_)) {
        // Nothing to hear: the play button goes back at once.
        playing = false;
        shell_.engine->SetButtonStateSilent(play_, "passive", true);
    }
}

void kv_RecordingStudio::StopPlayback() { Player().PlayerStop(); }

// Serves two independent jobs, the player's own tick and the recording display, and returns early
// when neither runs.
void kv_RecordingStudio::OnTimer() {
    const bool playingTake = player_ && player_->isPlaying;
    if (!playingTake && !rec) return;
    if (playingTake) player_->OnTimer();
    if (!rec) return;
    tools_.UpdateRecordTime(0.0f);
    // Scales the peak from 0..32767 to the meter's 0..1000, so 16384 shows as 500. The silent
    // setter changes the meter without a scroller command.
    shell_.engine->SetScrollerValueSilent(pegel_, Round(tools_.InputPeek() * 1000.0 / 32767.0), true);
    // Unsigned subtraction gives the right length even when the counter wraps during a take.
    ShowTime(shell_.now() - recTime);
}

// The text is stored in the studio's own display line as well as put on the element.
void kv_RecordingStudio::ShowTime(uint32_t milliseconds) {
    SkinEngine& e = *shell_.engine;
    const std::string time = TimeToString(milliseconds);
    shell_.displayTexts[kDisplay].time = time;
    const int32_t shown = e.ElementIndex("MA_DISPLAY_TIME");
    e.SetText(shown, time, "", "");
    e.RefreshElement(shown);
}

void kv_RecordingStudio::ShowName(const std::string& name) {
    SkinEngine& e = *shell_.engine;
    shell_.displayTexts[kDisplay].name = name;
    const int32_t shown = e.ElementIndex("MA_DISPLAY_NAME");
    e.SetText(shown, name, "", "");
    e.RefreshElement(shown);
}

// Track 0 is shown as the off text, which ReadRecordTrack turns back into 0 because it is not a
// number.
void kv_RecordingStudio::ShowRecordTrack() {
    shell_.engine->TextEditSetTextSilent(RECORDTRACK_I, recordTrack_ == 0 ? offText_ : std::to_string(recordTrack_));
}

int32_t kv_RecordingStudio::ReadRecordTrack() { return TrackOfText(shell_.engine->TextEditGetText(RECORDTRACK_I)); }

void kv_RecordingStudio::RecordTrackUp() {
    // Steps from what the field shows, so a number typed but not yet taken over counts. The steps
    // run in a circle: 48 goes up to off, and off goes up to 1.
    const int32_t t = ReadRecordTrack();
    recordTrack_ = t < kTracks ? t + 1 : 0;
    ShowRecordTrack();
}

void kv_RecordingStudio::RecordTrackDown() {
    const int32_t t = ReadRecordTrack();
    // The same circle backwards: off goes down to 48, and 1 goes down to off.
    recordTrack_ = t == 0 ? kTracks : t - 1;
    ShowRecordTrack();
}

// Writing the value back tidies the field: "99" becomes the off text and "07" becomes 7. The test
// for 0 matters when the skin has no track field.
void kv_RecordingStudio::TakeValues(int32_t element) {
    if (element == 0 || element != RECORDTRACK_I) return;
    recordTrack_ = ReadRecordTrack();
    ShowRecordTrack();
}

// True means the key was used here; false leaves it to others. Outside the studio's scene no key
// is taken.
bool kv_RecordingStudio::StudioShortcut(int32_t keyCode, int32_t shift) {
    constexpr int32_t kSpace = 32, kCtrl = 2;
    if (organizer_ == nullptr || !SameName(organizer_->actualScene, "RECORDINGSTUDIO")) return false;
    // While a question is open its keys are its own.
    if (shell_.messageShown || RECORD_I == 0) return false;
    if (keyCode == kSpace && shift == 0) {
        // Space starts a take; during one it leaves the record button on.
        shell_.engine->SetButtonState(RECORD_I, rec ? "false" : "active", true);
        return true;
    }
    if (shift == kCtrl && (keyCode == 'S' || keyCode == 's')) {
        OrganizeContextMenu("K_SAVE_REC");
        return true;
    }
    return false;
}

void kv_RecordingStudio::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    // Whatever runs is stopped first through its own button, so flags, buttons and files are
    // settled before a question about the take appears.
    if (rec) e.PushButton(STOP_I);
    if (playing) e.PushButton(STOP_I);
    if (grabPlay) e.PushButton(GRABBING_STOP_I);
    e.UniversalBefehl("UB_MausUhr");
    if (SameName(key, "K_SAVE_REC")) {
        AskSampleName();
    } else if (SameName(key, "K_DELETE_REC")) {
        AskDeleteRecording();
    } else if (SameName(key, "K_EDIT_REC")) {
        // Saved the same way, then opened in the sample editor.
        withFX = true;
        AskSampleName();
    }
    GiveSurfaceBack(e, shell_.quickTips, true);
}

// Offers the proposed file name for editing. The checks that fail with a notice also clear withFX,
// so that a later plain save does not open the editor.
void kv_RecordingStudio::AskSampleName() {
    MessageBox* box = modules_.message;
    if (!box) return;
    // Only a whole take can be kept.
    if (::access(recordTemp_.c_str(), F_OK) != 0 || !WavCheck(recordTemp_)) {
        withFX = false;
        Tell("M_NO_RECORDING");
        return;
    }
    // Empty when no save folder was known as the take began, or when the take was left in the
    // temporary file from before.
    if (target_.empty()) {
        const std::string folder = shell_.SaveFolder();
        if (!folder.empty()) target_ = SearchSavePath(folder, "record", line2);
        targetFolder_ = FolderOf(target_);
    }
    if (target_.empty()) {
        withFX = false;
        Tell("M_RECSAV_FULL");
        return;
    }
    SkinEngine& e = *shell_.engine;
    box->answerTo = 5;
    box->ShowEdit(e.Text("M_SAMPLE_NAME"), e.Text("M_CHANGE_SAMPLE_NAME_1") + "\r\n" + e.Text("M_CHANGE_SAMPLE_NAME_2"),
                  FileNameOf(target_), e.Text("M_OK"), target_, e.Text("M_QUIT"));
}

// Any answer but 1 gives up the save, yet target_ stays, so the next attempt proposes the same
// name.
void kv_RecordingStudio::DLT001_SampleName_Answer(int32_t answer, const std::string& newName) {
    notice_.clear();
    if (answer != 1 || target_.empty()) {
        withFX = false;
        return;
    }
    std::string path = target_;
    // An empty or unchanged name means the proposed path; only a name really typed needs checking.
    if (!newName.empty() && newName != FileNameOf(target_)) {
        // A typed name names a file of the save folder and nothing else.
        if (!IsPlainFileName(newName) || newName.find("..") != std::string::npos) {
            Tell("M_SAMPLE_NAME_INVALID", newName);
            return;
        }
        // The extension is settled before the test for an existing file, so the name tested is the
        // name written.
        path = CheckFile4Ext(targetFolder_ + newName);
    } else {
        path = CheckFile4Ext(path);
    }
    if (::access(path.c_str(), F_OK) == 0) {
        // Asked before a file of the user's is replaced.
        MessageBox* box = modules_.message;
        if (!box) return;
        // The path waits here while the question is open, and ReplaceTake_Answer picks it up.
        pendingTarget_ = path;
        SkinEngine& e = *shell_.engine;
        box->answerTo = MessageBox::kReplaceTake;
        box->ShowMessage(e.Text("M_TITLE"), e.Text("M_REPLACE_SAMPLE") + "\r\n" + FileNameOf(path), e.Text("M_YES"),
                         e.Text("M_NO"));
        return;
    }
    // Replacing stays forbidden, so MoveTake still refuses if a file of that name has appeared
    // since the test.
    SaveTake(path, false);
}

void kv_RecordingStudio::ReplaceTake_Answer(int32_t answer) {
    // Emptied as it is read, so one answer can replace a file only once.
    const std::string path = std::exchange(pendingTarget_, {});
    // Anything but a yes leads back to the name question, with withFX kept for the next try.
    if (answer == 1 && !path.empty())
        SaveTake(path, true);
    else
        AskSampleName();
}

void kv_RecordingStudio::SaveTake(const std::string& path, bool replace) {
    // Checked again because the file may have changed while the questions were open.
    if (!WavCheck(recordTemp_)) {
        withFX = false;
        Tell("M_NO_RECORDING");
        return;
    }
    std::string why;
    if (!MoveTake(recordTemp_, path, replace, why)) {
        // The take stays, so the user can try another name.
        withFX = false;
        Tell("M_SAVE_SAMPLE_FAILED", why);
        return;
    }
    target_ = path;
    const int32_t record = keeper_.InsertSample(path);
    // Track off (0) becomes -1, which means no track, and track 1 becomes 0. The position counts
    // four beats to a bar. Without a database record there is nothing to place.
    if (record != 0) keeper_.PlaceClip(record, recordTrack_ - 1, float(startBar_ * 4));
    ShowName("");
    keeper_.ShowWave("");
    const std::string saved = FileNameOf(path);
    // The name is used up; clearing it makes the next save look for a new one.
    target_.clear();
    // withFX is cleared whatever the other conditions say, so the wish to edit holds for one save.
    // The editor needs the record, so a sample not taken into the database is not opened.
    if (std::exchange(withFX, false) && record != 0 && modules_.sampleEditor) {
        modules_.sampleEditor->TakeDropEvent(0, 0, saved, record);
        const int32_t effectBay = shell_.engine->ElementIndex("MA_EFFECTBAY");
        if (effectBay != 0) shell_.engine->PushButton(effectBay);
    }
}

void kv_RecordingStudio::AskDeleteRecording() {
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    box->answerTo = 15;
    box->ShowMessage(e.Text("M_DELETE_SAMPLE_TITLE"), e.Text("M_DELETE_SAMPLE_TEXT"), e.Text("M_YES"), e.Text("M_NO"));
}

// Answer 1 deletes the take, after the wave graph has let go of it. Answer 2 offers to save it
// instead, and any other answer leaves it untouched.
void kv_RecordingStudio::DLS005_DeleteSample_Answer(int32_t answer) {
    if (answer == 1) {
        keeper_.ShowWave("");
        ::unlink(recordTemp_.c_str());
    } else if (answer == 2) {
        AskSampleName();
    }
}

}  // namespace kv::shell
