/*
 * Turns skin commands into speech and into rendered samples. Speed, tune, volume, voice and text
 * are held both in members and in skin elements: the setters write both, TakeCommand carries the
 * user's changes back, and PrepareControl maps the members onto the engine's ranges. Speak only
 * starts an output; SpeechPass later brings its end to TextDataDone, where isSaving tells a
 * rendering from playback. A sample goes through the name question, SaveRobotVoiceWav,
 * TextDataDone and InsertNewWav, with savePath_ and withFX carrying the choice along. FirstInit
 * has to run before SecondInit, which uses the element indexes it looks up.
 */
#include "shell/scenes/voice/kV_VoiceGenerator.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/speech/SpeechTextFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

namespace {
constexpr int32_t kScrollerMax = kv::speech::kMaxScrollerValue;

int32_t Round(double v) { return int32_t(std::nearbyint(v)); }

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool EndsWithWav(const std::string& name) {
    return name.size() >= 4 && SameName(std::string_view(name).substr(name.size() - 4), ".wav");
}

// The engine's value for a scroller position: the range's share, rounded
// down, above its value at 0.
int MapScroller(kv::speech::SpeechRange range, int32_t s) {
    const int64_t product = int64_t(range.atMax - range.atMin) * s;
    // Integer division cuts towards zero, so a negative product needs its own branch to be rounded
    // down as well. From 100 to 0 at position 333 the product is -33300, the share -34 and the
    // result 66; from 80 to 450 at 537 they are 198690, 198 and 278.
    const int64_t share = product >= 0 ? product / 1000 : -((-product + 999) / 1000);
    return int(share + range.atMin);
}

// The whole text has to be one number that fits 32 bits: "720" and "-3" pass, while "", "fast",
// "12a" and a number too large give nullopt, on which the caller leaves its setting as it was.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return v;
}

// A text kept to the longest the scene takes, cut before a character that
// would be split.
std::string CutText(std::string text) {
    if (text.size() <= kv::speech::kMaxSpeechTextBytes) return text;
    // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would fall inside a character, so n moves back to that character's lead byte. For a
    // three-byte character starting at n - 1, one step back leaves it out whole.
    size_t n = kv::speech::kMaxSpeechTextBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}
}  // namespace

// organizer is a reference to a pointer, so it may still be null here and be filled in later; the
// methods that use it test it first. form_ only stores its reference to this object, which is why
// it can be given one during construction.
kV_VoiceGenerator::kV_VoiceGenerator(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules,
                                     VoiceHooks& hooks)
    : shell_(shell), organizer_(organizer), modules_(modules), hooks_(hooks), form_(*this) {}

std::string kV_VoiceGenerator::TempPath() const {
    return shell_.downloadFolder.empty() ? std::string("vgTemp.wav") : shell_.downloadFolder + "/vgTemp.wav";
}

void kV_VoiceGenerator::FirstInit() {
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    PLAY_I = e.ElementIndex("VG_PLAY");
    STOP_I = e.ElementIndex("VG_STOP");
    VOICELIST_I = e.ElementIndex("VG_VOICELIST");
    VOICELIST_SCROLL_BG_I = e.ElementIndex("VG_VOICELIST_SCROLL_BG");
    speedI_ = e.ElementIndex("VG_SPEED");
    tuneI_ = e.ElementIndex("VG_TUNE");
    volumeI_ = e.ElementIndex("VG_VOLUME");
    textI_ = e.ElementIndex("VG_TEXTFELD");
    background_ = e.ElementIndex("VG_BACKGROUND");
}

// The order matters: the list is filled before its geometry is read, and the defaults are set
// before the stored presets, so that a preset that is missing or no number leaves its default
// standing.
void kV_VoiceGenerator::SecondInit() {
    SkinEngine& e = *shell_.engine;
    if (!engine_ && hooks_.makeEngine) engine_ = hooks_.makeEngine();
    speachColl.clear();
    FillSpeachColl(speachColl);
    for (const std::string& name : speachColl) e.List_AddElement(VOICELIST_I, name);
    // Six voices on four visible lines leave two hidden, so one line is worth 1000 / 2 = 500
    // scroller units; five hidden lines make it 200.
    ReadListGeometry();
    // With no more voices than lines the scroller has nothing to move.
    if (listAll_ > listVisible_) scrollStep_ = Round(1000.0 / (listAll_ - listVisible_));
    e.List_SetSelectedIndexSilent(VOICELIST_I, 0);
    voiceSpeach = 0;
    UpdateText(kDefaultText);
    UpdateScrollList("ROBOT_VOICELIST", 1);
    SetScrollerToValue("ROBOT_SPEED_SCROLLER", kScrollerMiddle);
    SetScrollerToValue("ROBOT_TUNE_SCROLLER", kScrollerMiddle);
    SetScrollerToValue("ROBOT_VOLUME_SCROLLER", kScrollerMiddle);
    gabEsMichSchon = true;
    SetVGPresetsGlobal();
    if (organizer_ != nullptr) sceneHwnd = e.SceneWindowHandle(organizer_->GetSceneIndex("VOICEGENERATOR"));
}

void kV_VoiceGenerator::ReadListGeometry() {
    SkinEngine& e = *shell_.engine;
    listVisible_ = e.List_GetElementsVisible(VOICELIST_I);
    listAll_ = e.List_GetListCount(VOICELIST_I);
    listOffset_ = e.List_GetTopElement(VOICELIST_I);
}

void kV_VoiceGenerator::FillSpeachColl(std::vector<std::string>& collection) {
    if (!engine_) return;
    for (const std::string& name : engine_->Voices()) {
        const bool known = std::any_of(collection.begin(), collection.end(),
                                       [&name](const std::string& n) { return SameName(n, name); });
        if (!known) collection.push_back(name);
    }
}

// The context menu is told by its command name, everything else by element index. An element of
// this scene gives 1, except the play button pressed during speech, which gives 0.
int32_t kV_VoiceGenerator::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                       const std::string& /*elementName*/, int32_t elementIndex, int32_t scrollValue) {
    if (SameName(befehl, "KontextMenu")) {
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    // Index 0 is an element the skin lacks: it never matches.
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    if (elementIndex == PLAY_I) {
        if (isSpeaking) {
            e.SetButtonStateSilent(PLAY_I, "active", true);
            return 0;
        }
        PlayRobotVoice();
        return 1;
    }
    if (elementIndex == STOP_I) {
        if (isSpeaking) {
            e.SetButtonStateSilent(PLAY_I, "passive", true);
            StopRobotVoice();
        }
        return 1;
    }
    if (elementIndex == VOICELIST_SCROLL_BG_I) {
        if (scrollStep_ != 0)
            e.List_SetTopElement(VOICELIST_I, Round(Round(1000.0 - scrollValue) / double(scrollStep_)));
        return 1;
    }
    if (elementIndex == speedI_ || elementIndex == tuneI_ || elementIndex == volumeI_) {
        const int32_t v = std::clamp(scrollValue, 0, kScrollerMax);
        (elementIndex == speedI_ ? speed_ : elementIndex == tuneI_ ? tune_ : volume_) = v;
        return 1;
    }
    if (elementIndex == textI_) {
        text_ = e.TextEditGetText(textI_);
        return 1;
    }
    if (elementIndex == VOICELIST_I) {
        voiceSpeach = e.List_GetSelectedIndex(VOICELIST_I);
        listOffset_ = e.List_GetTopElement(VOICELIST_I);
        e.SetScrollerValueSilent(VOICELIST_SCROLL_BG_I, 1000 - scrollStep_ * listOffset_, true);
        return 1;
    }
    return elementIndex == background_ ? 1 : 0;
}

// Running speech is stopped for every key, even one not known here. The two sample keys differ
// only in withFX, which InsertNewWav reads after the name is given and the rendering has ended.
void kV_VoiceGenerator::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    if (isSpeaking) {
        e.PushButton(STOP_I);
        // A skin without the stop button still stops.
        if (isSpeaking) StopRobotVoice();
    }
    if (SameName(key, "K_LOAD_TEXT")) {
        LoadRobotVoiceFile();
    } else if (SameName(key, "K_SAVE_TEXT")) {
        SaveRobotVoiceFile();
    } else if (SameName(key, "K_SAVE_SAMPLE")) {
        withFX = false;
        AskSampleName();
    } else if (SameName(key, "K_EDIT_SAMPLE")) {
        withFX = true;
        AskSampleName();
    }
    GiveSurfaceBack(e, shell_.quickTips, false);
}

bool kV_VoiceGenerator::VoiceShortcut(int32_t keyCode, int32_t shift) {
    constexpr int32_t kCtrl = 2;
    if (organizer_ == nullptr || !SameName(organizer_->actualScene, "VOICEGENERATOR")) return false;
    // While a question is open its keys are its own.
    if (shell_.messageShown) return false;
    if (shift == kCtrl && (keyCode == 'S' || keyCode == 's')) {
        OrganizeContextMenu("K_SAVE_SAMPLE");
        return true;
    }
    return false;
}

void kV_VoiceGenerator::SpeechPass() {
    if (engine_) form_.Poll(*engine_);
}

// The limits are read after the voice is selected, so ranges that differ by voice are those of the
// chosen one. One volume scroller feeds both volume values, each over its own range: 500 gives 100
// in 0..200 and 500 in 0..1000.
void kV_VoiceGenerator::PrepareControl() {
    if (!engine_) return;
    engine_->SelectVoice(voiceSpeach + 1);
    const kv::speech::SpeechLimits limits = engine_->Limits();
    params_.rate = MapScroller(limits.rate, speed_);
    params_.pitch = MapScroller(limits.pitch, tune_);
    params_.volume = MapScroller(limits.volume, volume_);
    params_.secondVolume = MapScroller(limits.secondVolume, volume_);
    engine_->SetParams(params_);
}

void kV_VoiceGenerator::PlayRobotVoice() {
    if (isSpeaking) return;
    SkinEngine& e = *shell_.engine;
    if (textI_ != 0) text_ = e.TextEditGetText(textI_);
    PrepareControl();
    const std::string selected = e.TextEdit_GetSelectedText(textI_);
    const std::string& text = selected.empty() ? text_ : selected;
    if (text.empty()) {
        // Nothing to say: the play button goes back at once.
        e.PushButton(STOP_I);
        e.SetButtonStateSilent(PLAY_I, "passive", true);
        return;
    }
    // A rendering that was stopped leaves its file set as output, since StopRobotVoice does not
    // clear it. The empty path makes sure this text is heard and not written.
    if (engine_) engine_->SetOutput("");
    if (!engine_ || !engine_->Speak(text)) {
        e.SetButtonStateSilent(PLAY_I, "passive", true);
        Tell("M_SPEECH_FAILED");
        return;
    }
    isSpeaking = true;
}

void kV_VoiceGenerator::StopRobotVoice() {
    if (engine_) engine_->Stop();
    isSpeaking = false;
    // A rendering stopped before its end leaves nothing to insert.
    isSaving = false;
}

// Starts the rendering and returns; the rest happens when TextDataDone hears of the end. The old
// temporary file is removed first so that a wave from an earlier run cannot be taken for this one.
// The whole text is rendered, whatever is selected.
void kV_VoiceGenerator::SaveRobotVoiceWav() {
    StopRobotVoice();
    if (textI_ != 0) text_ = shell_.engine->TextEditGetText(textI_);
    if (text_.empty()) return;
    PrepareControl();
    const std::string temp = TempPath();
    ::unlink(temp.c_str());
    if (!engine_) {
        Tell("M_SPEECH_FAILED");
        return;
    }
    engine_->SetOutput(temp);
    engine_->PassTag("\\spd=" + std::to_string(params_.rate));
    engine_->PassTag("\\pit=" + std::to_string(params_.pitch));
    engine_->PassTag("\\vol=" + std::to_string(params_.volume));
    if (!engine_->Speak(text_)) {
        engine_->SetOutput("");
        Tell("M_SPEECH_FAILED");
        return;
    }
    // Raised last, so that none of the early returns above leaves a rendering marked as running.
    isSaving = true;
}

// Playback is finished once the button and isSpeaking are reset. isSaving is read and lowered in
// one step, so the end of a later playback cannot insert the old sample again.
void kV_VoiceGenerator::TextDataDone(kv::speech::SpeechEnd end) {
    shell_.engine->SetButtonStateSilent(PLAY_I, "passive", true);
    isSpeaking = false;
    if (!std::exchange(isSaving, false)) return;
    if (engine_) engine_->SetOutput("");
    if (end == kv::speech::SpeechEnd::Failed) {
        ::unlink(TempPath().c_str());
        withFX = false;
        Tell("M_SPEECH_FAILED");
        return;
    }
    InsertNewWav();
}

void kV_VoiceGenerator::InsertNewWav() {
    const std::string temp = TempPath();
    const bool converted = hooks_.convert22KTo44K && hooks_.convert22KTo44K(temp, savePath_);
    ::unlink(temp.c_str());
    // Only a whole sample in the working format joins the pool.
    if (!converted || !WavCheck(savePath_)) {
        withFX = false;
        Tell("M_SPEECH_FAILED", FileNameOf(savePath_));
        return;
    }
    const ShellState::InsertedSample s =
        shell_.insertSample ? shell_.insertSample(savePath_) : ShellState::InsertedSample{};
    // withFX is lowered by the same test that reads it, so it does not carry over to the next
    // sample even when the insert gave index 0 or there is no sample editor.
    if (std::exchange(withFX, false) && s.index != 0 && modules_.sampleEditor) {
        modules_.sampleEditor->TakeDropEvent(0, 0, s.displayName, s.index);
        const int32_t effectBay = shell_.engine->ElementIndex("MA_EFFECTBAY");
        if (effectBay != 0) shell_.engine->PushButton(effectBay);
    }
}

void kV_VoiceGenerator::Tell(const char* key, const std::string& detail) {
    notice_ = key;
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    box->answerTo = MessageBox::kNobody;
    const std::string text = e.Text(key);
    box->ShowMessage(e.Text("M_TITLE"), detail.empty() ? text : text + "\r\n" + detail, e.Text("M_OK"));
}

void kV_VoiceGenerator::ShowName(const std::string& name) {
    SkinEngine& e = *shell_.engine;
    shell_.displayTexts[kDisplay].name = name;
    const int32_t shown = e.ElementIndex("MA_DISPLAY_NAME");
    e.SetText(shown, name, "", "");
    e.RefreshElement(shown);
}

// Leaves behind what the answer needs: the full proposal in savePath_, its folder with the closing
// slash for a typed name, and the bare name to compare with. With no save folder or an empty
// proposal no question is asked.
void kV_VoiceGenerator::AskSampleName() {
    MessageBox* box = modules_.message;
    if (!box) return;
    const std::string folder = shell_.SaveFolder();
    std::string line;
    const std::string proposed = folder.empty() ? std::string() : SearchSavePath(folder, "voice", line);
    if (proposed.empty()) {
        withFX = false;
        Tell("M_RECSAV_FULL");
        return;
    }
    savePath_ = proposed;
    saveFolder_ = FolderOf(proposed);
    proposedName_ = FileNameOf(proposed);
    SkinEngine& e = *shell_.engine;
    box->answerTo = 8;
    box->ShowEdit(e.Text("M_SAMPLE_NAME"), e.Text("M_CHANGE_SAMPLE_NAME_1") + "\r\n" + e.Text("M_CHANGE_SAMPLE_NAME_2"),
                  proposedName_, e.Text("M_OK"), proposed, e.Text("M_QUIT"));
}

// The suffix is added before the comparison, so "voice_001" typed for a proposed "voice_001.wav"
// counts as taking the proposal and skips the checks. Another name has to pass them and, when the
// file exists, the replace question.
void kV_VoiceGenerator::DLT001_SampleName_Answer(int32_t answer, const std::string& typed) {
    notice_.clear();
    if (typed.empty()) return;
    std::string name = typed;
    if (!EndsWithWav(name)) name += ".wav";
    if (answer != 1 || savePath_.empty()) {
        withFX = false;
        return;
    }
    std::string path = savePath_;
    if (!SameName(name, proposedName_)) {
        // A typed name names a file of the save folder and nothing else.
        if (!IsPlainFileName(name) || name.find("..") != std::string::npos) {
            withFX = false;
            Tell("M_SAMPLE_NAME_INVALID", typed);
            return;
        }
        path = saveFolder_ + name;
        if (::access(path.c_str(), F_OK) == 0) {
            // Asked before a file of the user's is replaced.
            MessageBox* box = modules_.message;
            if (!box) return;
            pendingPath_ = path;
            SkinEngine& e = *shell_.engine;
            box->answerTo = MessageBox::kReplaceVoice;
            box->ShowMessage(e.Text("M_TITLE"), e.Text("M_REPLACE_SAMPLE") + "\r\n" + name, e.Text("M_YES"),
                             e.Text("M_NO"));
            return;
        }
    }
    savePath_ = path;
    SaveRobotVoiceWav();
    ShowName(FileNameOf(path));
}

// The waiting path is taken out at once, so a second answer finds nothing to replace. An answer
// other than 1 leads back to the name question.
void kV_VoiceGenerator::ReplaceVoice_Answer(int32_t answer) {
    const std::string path = std::exchange(pendingPath_, {});
    if (answer != 1 || path.empty()) {
        AskSampleName();
        return;
    }
    savePath_ = path;
    SaveRobotVoiceWav();
    ShowName(FileNameOf(path));
}

void kV_VoiceGenerator::SaveRobotVoiceFile() {
    SkinEngine& e = *shell_.engine;
    if (isSpeaking) StopRobotVoice();
    const int32_t dialog = e.ElementIndex("MA_UNIDLG_SAVETEXT");
    if (dialog == 0) return;
    e.UNIDialogbefehl(dialog, "SETDEFDIRECTORY", shell_.mixFolder);
    shell_.dialogOpen = true;
    e.UniversalBefehl("UB_ShowDialog", {dialog});
    shell_.openDialogElement = dialog;
}

void kV_VoiceGenerator::LoadRobotVoiceFile() {
    SkinEngine& e = *shell_.engine;
    if (isSpeaking) StopRobotVoice();
    const int32_t dialog = e.ElementIndex("MA_UNIDLG_LOADTEXT");
    if (dialog == 0) return;
    e.UNIDialogbefehl(dialog, "SETDEFDIRECTORY", shell_.mixFolder);
    shell_.dialogOpen = true;
    e.UniversalBefehl("UB_ShowDialog", {dialog});
    shell_.openDialogElement = dialog;
}

bool kV_VoiceGenerator::SaveSpeachToFile(const std::string& path) {
    if (textI_ != 0) text_ = shell_.engine->TextEditGetText(textI_);
    return kv::speech::SaveSpeechText(path, {speed_, tune_, volume_, voiceSpeach, text_});
}

void kV_VoiceGenerator::LoadSpeachFromFile(const std::string& path, bool setList) {
    const std::optional<kv::speech::SpeechText> speech = kv::speech::LoadSpeechText(path);
    if (!speech) {
        // Not a speech text file: nothing changes.
        Tell("M_NOT_A_SPEECH_FILE", FileNameOf(path));
        return;
    }
    if (setList) {
        SetScrollerToValue("ROBOT_SPEED_SCROLLER", speech->speed);
        SetScrollerToValue("ROBOT_TUNE_SCROLLER", speech->tune);
        SetScrollerToValue("ROBOT_VOLUME_SCROLLER", speech->volume);
        UpdateScrollList("ROBOT_VOICELIST", speech->voice);
        UpdateText(speech->text);
    }
    PrepareControl();
}

// The member is set before the skin is told, so a command the skin sends back in response stores
// the same value again. An unknown scroller name changes nothing.
void kV_VoiceGenerator::SetScrollerToValue(const std::string& scroller, int32_t value) {
    const int32_t v = std::clamp(value, 0, kScrollerMax);
    int32_t element = 0;
    if (SameName(scroller, "ROBOT_SPEED_SCROLLER")) {
        element = speedI_;
        speed_ = v;
    } else if (SameName(scroller, "ROBOT_TUNE_SCROLLER")) {
        element = tuneI_;
        tune_ = v;
    } else if (SameName(scroller, "ROBOT_VOLUME_SCROLLER")) {
        element = volumeI_;
        volume_ = v;
    } else {
        return;
    }
    shell_.engine->SetScrollerValue(element, v);
}

// With three voices an index of 99 becomes 2 and -3 becomes 0. The empty list is turned away first
// because clamp needs an upper bound that is not below the lower one.
void kV_VoiceGenerator::UpdateScrollList(const std::string& list, int32_t index) {
    if (!SameName(list, "ROBOT_VOICELIST") || speachColl.empty()) return;
    const int32_t i = std::clamp(index, 0, int32_t(speachColl.size()) - 1);
    voiceSpeach = i;
    shell_.engine->List_SetSelectedIndex(VOICELIST_I, i);
}

void kV_VoiceGenerator::UpdateText(const std::string& text) {
    text_ = CutText(text);
    shell_.engine->TextEditSetTextSilent(textI_, text_);
}

void kV_VoiceGenerator::GetVGPresetsGlobal() {
    // Until the scene was shown its values are not the user's: the stored
    // ones stay.
    if (!gabEsMichSchon) return;
    SkinEngine& e = *shell_.engine;
    if (textI_ != 0) text_ = e.TextEditGetText(textI_);
    e.SetPersistantValue(2, "vgText", text_);
    e.SetPersistantValue(2, "vgVoice", std::to_string(voiceSpeach));
    e.SetPersistantValue(2, "vgSpeed", std::to_string(speed_));
    e.SetPersistantValue(2, "vgTune", std::to_string(tune_));
    e.SetPersistantValue(2, "vgVol", std::to_string(volume_));
}

// The values are restored one by one, so a bad one does not hold up the others. A scroller stored
// as 0 is skipped and keeps its present position, whereas voice 0 is restored.
void kV_VoiceGenerator::SetVGPresetsGlobal() {
    SkinEngine& e = *shell_.engine;
    const std::string text = e.GetPersistantValue("vgText", 2);
    if (!text.empty()) UpdateText(text);
    if (const auto voice = WholeNumber(e.GetPersistantValue("vgVoice", 2))) UpdateScrollList("ROBOT_VOICELIST", *voice);
    const std::pair<const char*, const char*> scrollers[] = {
        {"vgSpeed", "ROBOT_SPEED_SCROLLER"}, {"vgTune", "ROBOT_TUNE_SCROLLER"}, {"vgVol", "ROBOT_VOLUME_SCROLLER"}};
    for (const auto& [key, scroller] : scrollers)
        if (const auto v = WholeNumber(e.GetPersistantValue(key, 2)); v && *v != 0) SetScrollerToValue(scroller, *v);
}

}  // namespace kv::shell
