#include "shell/core/UniMatrix.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SongChanges.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kEsc = 27;

std::string PrefixOf(const std::string& name) { return ascii::UpperCase(name.substr(0, 3)); }

// Enter answers these receivers through the first button.
bool EnterAnswers(int32_t code) { return MessageBox::HasReceiver(code); }
// Esc answers these through the second button.
bool EscAnswers(int32_t code) { return code == 9 || code == 15 || code == 20 || code == 21; }

// The arranger's look file of the skin's level, by its graphics folder; ""
// for a folder of no level.
std::string ArrangerConstantsFile(const std::string& graphicsFolder, const char* view = "Arranger") {
    for (const char letter : {'a', 'c', 'e', 'g', 'i', 'k'})
        if (SameName(graphicsFolder, std::string("grafik") + letter + "\\"))
            return std::string(view) + "Constants_" + letter + ".txt";
    return {};
}

}  // namespace

UniMatrix::UniMatrix(ShellState& shell, SceneObjects& scenes) : shell_(shell), scenes_(scenes) {
    shell_.resetKeyStates = [this] { ResetKeyStates(); };
    shell_.refreshMatrix = [this] { RefreshMatrix(); };
    shell_.endProgramAnswer = [this](int32_t a) { EndProgramAnswer(a); };
    shell_.killMixOnQuitAnswer = [this](int32_t a) { KillMixOnQuitAnswer(a); };
    shell_.askEndProgram = [this] { AskEndProgram(); };
    initSampleDatabase = [this] { return ReadSampleDatabase(); };
    shell_.setMixerPageLeds = [this](int32_t button, const std::string& key) { SetMixerPageLeds(button, key); };
    shell_.windStep = [this] { WindStep(); };
    shell_.rewindStep = [this] { RewindStep(); };
    shell_.stopGeneratorPlayback = [this] { StopGeneratorPlayback(); };
    shell_.stopAllPreviews = [this] { StopAllPreviews(); };
    shell_.collectSessionState = [this] { CollectMixState(); };
    shell_.audioSeekToBar = [this](double bar, bool upDate) { AudioSeekToBar(bar, upDate); };
}

int32_t UniMatrix::ElementIndex(const std::string& name) { return shell_.engine->ElementIndex(name); }

void UniMatrix::ResetKeyStates() {
    // Presses made before now no longer count.
    shell_.keysPressed.clear();
}

void UniMatrix::Fatal() {
    const std::string text = "Main Installation error";
    if (fatalMessage) fatalMessage("Fatal Error", text);
}

bool UniMatrix::StartModules() {
    SkinEngine& e = *shell_.engine;
    shell_.productValue = e.ApplicationSpecial("PRODUKT");
    shell_.barWord = e.Text("T_TAKTTEXT");
    for (SceneModule* m : scenes_.All())
        if (m) m->FirstInit();
    // The box starts with every group marked shown, so the first question
    // hides the groups it does not use.
    scenes_.Message().SecondInit();
    SceneOrganizer& o = scenes_.Organizer();
    o.actualScene = "MAIN";
    shell_.trackWindowRect = e.ElementRect(e.ElementIndex("MA_TRACKWINDOW"));
    shell_.animatorTrackRect = e.ElementRect(e.ElementIndex("AN_ANIMATORTRACK"));
    // Modules of another product resolve no elements: nothing would answer.
    return shell_.IsProduct();
}

bool UniMatrix::LoadScenes() {
    SceneOrganizer& o = scenes_.Organizer();
    if (o.GetScenes() <= 0) return false;
    for (const char* name : {"MAIN", "SAMPLEPOOL", "ANIMATOR", "DIALOGBOX"}) o.SzeneLaden(o.GetSceneIndex(name), true);
    for (int32_t i = 1; i <= o.SceneCount(); ++i) o.SzeneLaden(i, false);
    const SceneModules m = scenes_.Modules();
    for (SceneModule* s : {static_cast<SceneModule*>(m.bassGenerator), static_cast<SceneModule*>(m.chordGenerator),
                           static_cast<SceneModule*>(m.drumMatrix), static_cast<SceneModule*>(m.hyperGenerator),
                           static_cast<SceneModule*>(m.sampleEditor)})
        if (s) s->SecondInit();
    return o.GetSceneIndex("MAIN") != 0 && o.GetSceneIndex("DIALOGBOX") != 0;
}

int UniMatrix::Main() {
    failed_.clear();
    struct StartingUp {
        bool& flag;
        explicit StartingUp(bool& f) : flag(f) { flag = true; }
        ~StartingUp() { flag = false; }
    } startingUp(startingUp_);
    SkinEngine& e = *shell_.engine;
    // A skin that does not start has nothing to show: end at once, seen.
    e.SetFlags("UseContextList");
    if (e.Init(skinIni, appName, shell_.programFolder, true) != 0) {
        Fail("skin engine");
        Fatal();
        return kStatusInstallationError;
    }
    if (!StartModules()) Fail("scene modules");
    if (!initSampleDatabase()) Fail("sample database");
    // The arranger window starts on its home rectangle; the audio side places
    // it at x - 2000 for x above 2000.
    SoundgateStart start = soundgateStart;
    if (start.modulesFolder.empty()) start.modulesFolder = shell_.programFolder + "modules";
    if (start.arrangerConstants.empty()) start.arrangerConstants = ArrangerConstantsFile(e.GetGrafikStr());
    start.x = shell_.trackWindowRect.left + 2000;
    start.y = shell_.trackWindowRect.top;
    start.width = shell_.trackWindowRect.width;
    start.height = shell_.trackWindowRect.height;
    // The audio side's own result counts; a failure is never taken for a start.
    audioStarted_ = shell_.bridge->DoSoundgateInit(start) == 0;
    if (!audioStarted_) Fail("audio side");
    shell_.sceneClipFlags = {};
    shell_.bridge->SetSceneClipFlags(&shell_.sceneClipFlags[0], &shell_.sceneClipFlags[1], &shell_.sceneClipFlags[2]);
    shell_.explorerDropFlag = 0;
    shell_.bridge->SetExplorerDropFlag(&shell_.explorerDropFlag);
    // The main scene lies centred on the screen; drops arrive in screen pixels.
    centerX = e.GetCenterX();
    centerY = e.GetCenterY();
    effectBayRect = e.ElementRect(e.ElementIndex("MA_EFFECTBAY"));
    effectBayRect.left += centerX;
    effectBayRect.top += centerY;
    if (!LoadScenes()) Fail("scene loading");
    if (audioStarted_ && !Start3D()) Fail("3D animator");
    // The archive view has a look of its own (its clips are laid out on the
    // pool's bar), unless the caller named one look for both.
    StartPool(soundgateStart.arrangerConstants.empty() ? ArrangerConstantsFile(e.GetGrafikStr(), "Archive")
                                                       : start.arrangerConstants);
    StartDragIcon();
    // The base tempo for the time display; the song starts at it.
    if (const double base = std::atof(e.ApplicationSpecial("BPMBASE").c_str()); base > 0 && std::isfinite(base))
        shell_.baseTempo = shell_.tempo = base;
    shell_.rulers.InitRulers(e);
    LoadStartSettings();
    StartArrangerScene();
    // The mix of the last run (or the start mix) loads on the first pass.
    shell_.mixLoadRequest = true;
    // The scenes with a ruler report their presses and releases to the host.
    for (const char* scene : {"MAIN", "ANIMATOR", "DRUMMATRIX", "HYPERGENERATOR", "BASSGENERATOR"})
        if (const int32_t index = scenes_.Organizer().GetSceneIndex(scene); index != 0)
            e.UniversalBefehl("UB_SendMausEventsToCom", {index});
    if (static_cast<int>(failed_.size()) > kBlocksTolerated) {
        // The message must not lie under the intro's cover.
        e.EndIntro();
        Fatal();
        return kStatusInstallationError;
    }
    shell_.softScrollDone = false;
    e.PushButton(e.ElementIndex("MA_MAIN"));
    // A skin whose arranger button does not switch (no such element, or no
    // element object behind it) still gets its first screen.
    if (scenes_.Organizer().SceneSet()[10] == 0) scenes_.Organizer().SzenenUmschalten("MAIN");
    {
        // MAIN's place on the screen is known once it shows; the places
        // above were measured from where it was before.
        const int32_t dx = e.GetCenterX() - centerX, dy = e.GetCenterY() - centerY;
        centerX += dx;
        centerY += dy;
        for (Rect4* r : {&effectBayRect, &poolSceneRect}) {
            r->left += dx;
            r->top += dy;
        }
    }
    // Setting the controls to their first values above went through their
    // commands, as a user's clicks do; they are no change to the song, which
    // a key read before the first pass's load would otherwise ask about.
    SongSaved(shell_);
    // MAIN shows: the intro that hid the start-up goes.
    e.EndIntro();
    return kStatusOk;
}

bool UniMatrix::Pass() {
    if (shell_.quit) return false;
    for (const KeyDuringStart& k : std::exchange(keysDuringStart_, {})) {
        if (k.down)
            HandleShortcutKey(k.keyCode, k.shift);
        else
            HandleKeyUp(k.keyCode, k.shift);
        if (shell_.quit) return false;
    }
    if (!pump()) {
        // The window system asks to close: the same question as the close button.
        if (!shell_.messageShown) AskEndProgram();
    }
    if (shell_.quit) return false;
    NoteInput();
    TransportPass();
    PoolPass();
    DragIconPass();
    ArchiveDropPass();
    ExplorerDropPass();
    MixerPass();
    ArrangerPass();
    GeneratorPass();
    EditorPass();
    RecordingPass();
    VoicePass();
    shell_.engine->MainLoop();
    return !shell_.quit;
}

void UniMatrix::RunMainLoop() {
    while (Pass()) Rest();
}

int UniMatrix::Shutdown() {
    SavePresetsGlobal();
    shell_.engine->WritePersistence();
    shell_.bridge->DoSoundgateCleanUp();
    return kStatusOk;
}

void UniMatrix::DispatchCommand(const std::string& befehl, const std::string& befehlvalue,
                                const std::string& elementName, int32_t elementIndex, int32_t scrollValue) {
    SceneOrganizer& o = scenes_.Organizer();
    if (shell_.creditsShown && SameName(befehl, "UB_MausPosLockOff")) o.DestroyImpressum();
    if (PrefixOf(befehl) == "UB_") {
        shell_.engine->UniversalBefehl(befehl);
        return;
    }
    const SceneModules m = scenes_.Modules();
    const std::string p = PrefixOf(elementName);
    SceneModule* target = nullptr;
    if (p == "DB_") target = m.message;
    if (p == "IM_") target = m.impressum;
    if (p == "MA_") target = m.arranger;
    if (p == "MI_") target = m.mixer;
    if (p == "MX_") target = m.mixer;
    if (p == "FX_") target = m.sampleEditor;
    if (p == "DP_") target = m.drumPads;
    if (p == "DM_") target = m.drumMatrix;
    if (p == "HG_") target = m.hyperGenerator;
    if (p == "BG_") target = m.bassGenerator;
    if (p == "CG_") target = m.chordGenerator;
    if (p == "RS_") target = m.recordingStudio;
    if (p == "SP_") target = m.samplePool;
    if (p == "VG_") target = m.voiceGenerator;
    if (p == "VE_" || p == "VA_") target = m.videoExport;
    if (p == "AN_") target = m.studio3D;
    if (p == "PB_") target = m.progress;
    if (target) target->TakeCommand(befehl, befehlvalue, elementName, elementIndex, scrollValue);
}

void UniMatrix::HandleShortcutKey(int32_t keyCode, int32_t shift) {
    // A key pressed while the program starts is read once it has started:
    // until then the controls being set to their first values count as
    // changes a question would ask about.
    if (startingUp_) {
        keysDuringStart_.push_back({true, keyCode, shift});
        return;
    }
    SceneOrganizer& o = scenes_.Organizer();
    MessageBox& box = scenes_.Message();
    SkinEngine& e = *shell_.engine;
    if (keyCode == kEsc && shell_.creditsShown) {
        o.DestroyImpressum();
        return;
    }
    if (GeneratorKey(keyCode, shift)) return;
    // The editor's keys before the arranger's, which take Ctrl+S everywhere.
    if (EditorKey(keyCode, shift)) return;
    if (RecordingStudio* studio = scenes_.Modules().recordingStudio)
        if (studio->StudioShortcut(keyCode, shift)) return;
    if (VoiceGenerator* voice = scenes_.Modules().voiceGenerator)
        if (voice->VoiceShortcut(keyCode, shift)) return;
    if (HandleArrangerShortcut(keyCode, shift)) return;
    if (!shell_.messageShown) {
        if (PoolKey(keyCode)) return;
        // Noted for the repeats, which poll the keys once per pass.
        if (keyCode == kKeyLeft || keyCode == kKeyRight || keyCode == kKeyPad4 || keyCode == kKeyPad6)
            shell_.keysPressed.insert(keyCode);
        if (!o.noPlay && keyCode == kKeyPageUp) ScrollArrangerLeft();
        if (!o.noPlay && keyCode == kKeyPageDown) ScrollArrangerRight();
        return;
    }
    if (keyCode != kEnter && keyCode != kEsc) return;
    if (!box.messageInUse || shift != 0) return;
    if (keyCode == kEnter) {
        if (box.escMessage) return;
        if (EnterAnswers(box.answerTo))
            e.PushButton(box.BUTTON1_I);
        else
            box.CloseBox();
        return;
    }
    // Esc: ignored while the clock is below the block time.
    const uint32_t now = shell_.now();
    if (now < shell_.escBlockedUntil) return;
    if (box.escMessage) {
        box.escMessage = false;
        shell_.escBlockedUntil = now + 2000;
        box.CloseBox();
        e.UniversalBefehl("UB_MausZeiger");
        return;
    }
    if (EscAnswers(box.answerTo))
        e.PushButton(box.BUTTON2_I);
    else
        box.CloseBox();
}

void UniMatrix::HandleMouseUp() {
    MixerMouseUp();
    shell_.mouseDown = false;
    if (RecordingStudio* studio = scenes_.Modules().recordingStudio) {
        studio->repeat = false;
        studio->CdMouseUp();
    }
    // A pad struck by its name label sounds until the button is let go.
    const SceneModules m = scenes_.Modules();
    if (m.drumMatrix && m.drumPads && m.drumMatrix->padActive >= 1)
        m.drumPads->MakeDrumPassive(m.drumMatrix->padActive);
    // The end of a held wind or rewind button: playback resumes if a repeat stopped it.
    if (!shell_.windFlag && !shell_.rewindFlag) return;
    SkinEngine& e = *shell_.engine;
    const int32_t play = e.ElementIndex("MA_PLAY");
    if (shell_.wasPlaying && !SameName(e.GetButtonState(play), "active")) e.SetButtonState(play, "active", true);
    shell_.wasPlaying = false;
    shell_.windFlag = shell_.rewindFlag = false;
    shell_.stepCount = 0;
}

void UniMatrix::AskEndProgram() {
    SkinEngine& e = *shell_.engine;
    // What plays stops before the question.
    const SceneModules m = scenes_.Modules();
    if (RecordingStudio* studio = m.recordingStudio) {
        studio->fillList = false;
        if (studio->rec) e.PushButton(e.ElementIndex("RS_STOP"));
        if (studio->playing) e.PushButton(e.ElementIndex("RS_STOP"));
        if (studio->grabPlay) e.PushButton(e.ElementIndex("RS_GRABBING_STOP"));
    }
    if (m.voiceGenerator && m.voiceGenerator->isSpeaking) e.PushButton(e.ElementIndex("VG_STOP"));
    MessageBox& box = scenes_.Message();
    box.answerTo = MessageBox::kEndProgram;
    box.ShowMessage(e.Text("M_TITLE"), e.Text("M_ENDPROGRAM"), e.Text("M_YES"), e.Text("M_NO"));
}

void UniMatrix::SetQuit() {
    shell_.quit = true;
    shell_.engine->UniversalBefehl("UB_MausUhr");
}

void UniMatrix::EndProgramAnswer(int32_t answer) {
    if (answer != 1) return;
    if (audioStarted_ && SongChanged(shell_)) {
        SkinEngine& e = *shell_.engine;
        MessageBox& box = scenes_.Message();
        box.answerTo = MessageBox::kKillMixOnQuit;
        box.ShowMessage(e.Text("M_TITLE"), e.Text("M_KILLMIX"), e.Text("M_YES"), e.Text("M_NO"));
        return;
    }
    SetQuit();
}

void UniMatrix::KillMixOnQuitAnswer(int32_t answer) {
    if (answer == 1) SetQuit();
}

}  // namespace kv::shell
