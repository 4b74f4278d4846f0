/*
 * Decides which skin scenes are on the screen together and moves the song's track view, rulers and
 * buttons along with them. A scene change enters through SzenenUmschalten: it stops what the old
 * scene plays, lets WorkScene lay out the new one, and the set goes through ShowMainWith to
 * SceneSwitch, which loads scenes on first use and hands them to the engine. The steps share
 * actualScene, poolInUse and the current set, so their order matters. GetScenes has to run first,
 * because the name lookups read the index it builds.
 */
#include "shell/scenes/SceneOrganizer.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

bool IsAny(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (SameName(name, n)) return true;
    return false;
}

// Scenes without the song transport: SzenenUmschalten hides the kTransport buttons for them, and
// StopAllPlayers stops the arranger directly instead of through MA_STOP.
bool IsNoPlayScene(const std::string& name) {
    return IsAny(name, {"CHORDGENERATOR", "RECORDINGSTUDIO", "FXBOX", "VOICEGENERATOR"});
}

constexpr const char* kTransport[] = {"MA_START", "MA_END", "MA_LOOP", "MA_PLAY", "MA_REWIND", "MA_STOP", "MA_WIND"};

// A whole number from an element special; 0 when it is none.
int32_t WholeNumber(const std::string& text) {
    // std::stol reads leading digits and ignores what follows, so "12px" gives 12. Text without a
    // leading number, or one too large for a long, throws and ends as 0.
    try {
        size_t used = 0;
        const long v = std::stol(text, &used);
        return static_cast<int32_t>(v);
    } catch (...) {
        return 0;
    }
}

}  // namespace

// The struct of module pointers is copied, so a pointer the caller sets in its own struct later is
// not seen here. A null module just has its step skipped; shell.engine and shell.bridge are used
// without a check and must be set before the first switch.
SceneOrganizer::SceneOrganizer(ShellState& shell, SceneModules modules) : shell_(shell), m_(modules) {}

// ---- scene list, loading, painting

int32_t SceneOrganizer::GetScenes() {
    const int32_t n = shell_.engine->SceneCount();
    for (int32_t i = 1; i <= n; ++i) {
        const std::string name = shell_.engine->SceneName(i);
        // The first scene of a name wins: emplace refuses a second one, whose slot in names_ is
        // then left empty or not created. A repeated call finds the names present and so keeps the
        // list and the loaded flags.
        if (index_.emplace(ascii::UpperCase(name), i).second) {
            if (static_cast<int32_t>(names_.size()) < i) names_.resize(static_cast<size_t>(i));
            names_[static_cast<size_t>(i - 1)] = name;
        }
    }
    loaded_.resize(names_.size(), false);
    return n;
}

int32_t SceneOrganizer::GetSceneIndex(const std::string& sceneName) const {
    // Scene numbers start at 1, which leaves 0 free to mean a name that is not in the list. Both
    // sides are upper-cased, so case does not matter.
    const auto it = index_.find(ascii::UpperCase(sceneName));
    return it == index_.end() ? 0 : it->second;
}

bool SceneOrganizer::IsLoaded(int32_t sceneIndex) const {
    return sceneIndex >= 1 && static_cast<size_t>(sceneIndex) <= loaded_.size() &&
           loaded_[static_cast<size_t>(sceneIndex - 1)];
}

int32_t SceneOrganizer::LoadSceneSources(int32_t sceneIndex) { return shell_.engine->LoadSources(sceneIndex); }
int32_t SceneOrganizer::PaintSzene(int32_t sceneIndex) { return shell_.engine->PaintScene(sceneIndex); }

// Loads the sources even if the scene was loaded before, and neither paints nor calls SecondInit.
// As the scene then counts as loaded, a later SzeneLaden returns at once and does not make up for
// those two steps.
int32_t SceneOrganizer::LoadScene(const std::string& sceneName) {
    const int32_t i = GetSceneIndex(sceneName);
    if (i == 0) return 0;
    LoadSceneSources(i);
    loaded_[static_cast<size_t>(i - 1)] = true;
    return i;
}

// First-use loading: sources, painting, then the owning module's SecondInit. With init false the
// generators, the drum matrix and the effect scene skip SecondInit, yet the scene is still marked
// loaded, so a later call here will not run it either.
void SceneOrganizer::SzeneLaden(int32_t sceneIndex, bool init) {
    // Only scenes of the list load; index 0 stands for a name the skin lacks.
    if (sceneIndex < 1 || static_cast<size_t>(sceneIndex) > loaded_.size() || IsLoaded(sceneIndex)) return;
    LoadSceneSources(sceneIndex);
    PaintSzene(sceneIndex);
    // A name the skin lacks gives 0, which cannot equal sceneIndex because that is at least 1
    // here.
    auto is = [&](const char* name) { return sceneIndex == GetSceneIndex(name); };
    auto second = [](SceneModule* m) {
        if (m) m->SecondInit();
    };
    if (is("ANIMATOR")) {
        second(m_.studio3D);
    } else if (is("MAIN")) {
        second(m_.arranger);
    } else if (is("BASSGENERATOR")) {
        if (init) second(m_.bassGenerator);
    } else if (is("CHORDGENERATOR")) {
        if (init) second(m_.chordGenerator);
    } else if (is("DRUMMATRIX")) {
        if (init) second(m_.drumMatrix);
    } else if (is("DRUMPADS")) {
        second(m_.drumPads);
    } else if (is("HYPERGENERATOR")) {
        if (init) second(m_.hyperGenerator);
    } else if (is("IMPRESSUM")) {
        second(m_.impressum);
    } else if (is("MIXER")) {
        second(m_.mixer);
    } else if (is("RECORDINGSTUDIO")) {
        second(m_.recordingStudio);
    } else if (is("FXBOX")) {
        if (init) second(m_.sampleEditor);
    } else if (is("SAMPLEPOOL")) {
        second(m_.samplePool);
    } else if (is("VIDEOEXPORT")) {
        // The advanced page is loaded along with its parent scene and flagged, so showing it later
        // does not load it again. SecondInit for the video export is not called here but in
        // SzenenUmschalten, once the set is shown.
        const int32_t advanced = GetSceneIndex("VIDEOEXPORTADVANCED");
        if (advanced != 0) {
            LoadSceneSources(advanced);
            PaintSzene(advanced);
            loaded_[static_cast<size_t>(advanced - 1)] = true;
        }
    }
    // Set last, so while SecondInit runs IsLoaded still answers false for this scene.
    loaded_[static_cast<size_t>(sceneIndex - 1)] = true;
}

// ---- scene sets and the modal return

int32_t SceneOrganizer::SceneSwitch(int32_t indexParent, const Children& children, bool showTheMessage) {
    // Three uses: an indexParent other than -1 installs a whole new set; -1 with showTheMessage
    // adds the dialog box to the current set; -1 without it takes the box out again. In all three
    // the resulting set is loaded and given to the engine.
    if (shell_.resetKeyStates) shell_.resetKeyStates();
    if (indexParent != -1) {
        // A set shown over an open box would leave the box modal and in use
        // with nothing on the screen to close it: close it first.
        if (m_.message && m_.message->messageInUse) m_.message->CloseBox();
        // All child slots are overwritten, so scenes of the old set that are not in the new one
        // disappear. This branch does not write messageShown itself, so a caller such as the video
        // export can set it beforehand.
        for (int32_t i = 0; i < kChildSlots; ++i) sceneSet_[static_cast<size_t>(i)] = children[static_cast<size_t>(i)];
        sceneSet_[10] = indexParent;
    } else if (showTheMessage) {
        shell_.messageShown = true;
        const int32_t dialog = GetSceneIndex("DIALOGBOX");
        shell_.engine->SceneResetPos(dialog);
        if (m_.message) m_.message->messageInUse = true;
        sceneSet_[kMessageSlot] = dialog;
    } else {
        shell_.messageShown = false;
        if (m_.message) m_.message->messageInUse = false;
        sceneSet_[kMessageSlot] = 0;
    }
    // Everything in the set is loaded before SetScene shows it. Slots holding 0 are empty and are
    // passed over here, but they stay in the list the engine gets.
    if (sceneSet_[10] != 0) SzeneLaden(sceneSet_[10], true);
    for (int32_t i = 0; i < kChildSlots; ++i)
        if (sceneSet_[static_cast<size_t>(i)] != 0) SzeneLaden(sceneSet_[static_cast<size_t>(i)], true);
    std::vector<int32_t> shown(sceneSet_.begin(), sceneSet_.begin() + kChildSlots);
    shell_.engine->SetScene(sceneSet_[10], shown);
    shell_.engine->UniversalBefehl("UB_SetFocus");
    if (indexParent == -1 && !showTheMessage) shell_.engine->UniversalBefehl("UB_UpdateWindow");

    SoundBridge* bridge = shell_.bridge;
    // Chosen by actualScene, which is why WorkScene assigns the new scene name before it shows the
    // set; otherwise the old scene's windows would be refreshed.
    if (IsAny(actualScene, {"ANIMATOR"})) {
        bridge->SendProxyCommand("Update3D", 0);
        bridge->SendProxyCommand("UpdateArranger", 0);
    } else if (IsAny(actualScene, {"MAIN", "MIXER"})) {
        bridge->SendProxyCommand("UpdateArranger", 0);
    } else if (IsAny(actualScene, {"HYPERGENERATOR", "BASSGENERATOR", "DRUMMATRIX"})) {
        bridge->SendProxyCommand("UpdateArranger", 0);
        if (shell_.refreshMatrix) shell_.refreshMatrix();
    }
    if (poolInUse) bridge->SendProxyCommand("UpdateSampleWindow", 0);
    // Counterpart of the SoftScrollOff in JustDoIt: soft scrolling comes back only after the new
    // set is on the screen. The extra refreshes before it run once, guarded by softScrollDone.
    if (scrollOff) {
        if (!shell_.softScrollDone) {
            for (int i = 0; i < 3; ++i) bridge->SendProxyCommand("UpdateArranger", 0);
            shell_.engine->UniversalBefehl("UB_MausUhr");
            bridge->SendProxyCommand("UpdateSampleWindow", 0);
            shell_.softScrollDone = true;
        }
        bridge->SendProxyCommand("SoftScrollOn", 0);
        scrollOff = false;
    }
    return 0;
}

// ---- helpers

int32_t SceneOrganizer::ElementIndex(const std::string& name) const { return shell_.engine->ElementIndex(name); }
void SceneOrganizer::Push(const std::string& name) { shell_.engine->PushButton(ElementIndex(name)); }
void SceneOrganizer::SetVisible(const std::string& name, bool visible) {
    shell_.engine->SetElementVisible(ElementIndex(name), visible);
}
void SceneOrganizer::SetSilent(const std::string& name, const std::string& state) {
    shell_.engine->SetButtonStateSilent(ElementIndex(name), state, true);
}
void SceneOrganizer::SetPassive(const std::string& name) {
    shell_.engine->SetButtonState(ElementIndex(name), "passive", true);
}

// Resets only the button and the flag. The pool scene itself leaves the screen with the next set
// that is shown without it, so call this before ShowMainWith.
void SceneOrganizer::ClosePool() {
    if (!poolInUse) return;
    SetSilent("MA_SAMPLEPOOL", "passive");
    poolInUse = false;
}

// The child scenes that belong to actualScene, without the pool. MAIN has none because it is the
// parent of each set built here; the mixer and the effect scene bring a sub-scene along, while the
// drum scenes consist of their sub-scene alone.
std::vector<int32_t> SceneOrganizer::WorkChildren() const {
    if (SameName(actualScene, "MAIN")) return {};
    if (SameName(actualScene, "MIXER"))
        return {GetSceneIndex("MIXER"), GetSceneIndex(m_.mixer ? m_.mixer->actualSubScene : "")};
    if (SameName(actualScene, "FXBOX"))
        return {GetSceneIndex("FXBOX"), GetSceneIndex(m_.sampleEditor ? m_.sampleEditor->actualSubScene : "")};
    if (IsAny(actualScene, {"DRUMPADS", "DRUMMATRIX"}))
        return {GetSceneIndex(m_.drumPads ? m_.drumPads->actualSubScene : "")};
    return {GetSceneIndex(actualScene)};
}

void SceneOrganizer::ShowMainWith(std::vector<int32_t> children, bool withPool) {
    // The pool goes in behind the scene's own children. With slot 9 reserved, nine children fit
    // and further ones are dropped silently.
    if (withPool && poolInUse) children.push_back(GetSceneIndex("SAMPLEPOOL"));
    Children slots{};
    // Slot 9 is the message box's; a set never fills it.
    for (size_t i = 0; i < children.size() && i < static_cast<size_t>(kMessageSlot); ++i) slots[i] = children[i];
    SceneSwitch(GetSceneIndex("MAIN"), slots);
}

// The current work scene plus extras: in the mixer, an extra of IMPRESSUM gives the mixer scene,
// its sub-scene and the credits, in that order.
void SceneOrganizer::ShowWorkSet(std::vector<int32_t> extra, bool withPool) {
    std::vector<int32_t> c = WorkChildren();
    c.insert(c.end(), extra.begin(), extra.end());
    ShowMainWith(std::move(c), withPool);
}

// ---- scene change

void SceneOrganizer::StopAllPlayers(const std::string& target) {
    // The pool's preview stops on each switch, but a mere opening or closing of the pool leaves
    // everything else playing, hence the return after it. Must run while actualScene still names
    // the scene being left.
    if (poolInUse && m_.samplePool) m_.samplePool->PlayerStop();
    if (SameName(target, "SAMPLEPOOL")) return;
    Arranger* a = m_.arranger;
    // The song plays on only between MAIN and MIXER: going from MAIN to MIXER keeps it running,
    // from MAIN to ANIMATOR stops it.
    if (a && a->isPlaying && !(IsAny(actualScene, {"MAIN", "MIXER"}) && IsAny(target, {"MAIN", "MIXER"}))) {
        if (IsNoPlayScene(target))
            a->TuStop();
        else
            Push("MA_STOP");
    }
    if (SameName(actualScene, "RECORDINGSTUDIO")) {
        if (RecordingStudio* r = m_.recordingStudio) {
            r->fillList = false;
            if (r->playing || r->rec) Push("RS_STOP");
            if (r->grabPlay) Push("RS_GRABBING_STOP");
            if (r->isClicky) SetPassive("RS_METRO");
        }
    } else if (SameName(actualScene, "FXBOX")) {
        // Choosing the effect scene again while in it lets the editor play on; the other branches
        // stop their scene's playback whatever the target is.
        if (SampleEditor* e = m_.sampleEditor; e && !SameName(target, "FXBOX")) {
            if (e->playEditor) Push("FX_STOP");
            if (e->isClicky) SetPassive("FX_METRO");
        }
    } else if (SameName(actualScene, "VOICEGENERATOR")) {
        if (m_.voiceGenerator && m_.voiceGenerator->isSpeaking) Push("VG_STOP");
    } else if (SameName(actualScene, "ANIMATOR")) {
        shell_.bridge->MainPlay(0);
    } else if (SameName(actualScene, "BASSGENERATOR")) {
        Push("BG_STOP");
        if (m_.bassGenerator && m_.bassGenerator->isClicky) SetPassive("BG_METRO");
    } else if (SameName(actualScene, "CHORDGENERATOR")) {
        Push("CG_STOP");
    } else if (SameName(actualScene, "DRUMMATRIX")) {
        Push("DM_STOP");
        if (m_.drumMatrix && m_.drumMatrix->isClicky) SetPassive("DM_METRONOME");
    } else if (SameName(actualScene, "HYPERGENERATOR")) {
        Push("HG_STOP");
        if (m_.hyperGenerator && m_.hyperGenerator->isClicky) SetPassive("HG_METRO");
    }
}

// Lays out one work scene. For scenes that show the track view the order is JustDoIt, then
// actualScene, then ShowMainWith, as SceneSwitch reads actualScene and switches soft scrolling
// back on. A target that is in neither the branches nor the table changes nothing.
void SceneOrganizer::WorkScene(const std::string& target) {
    struct Row {
        const char* target;
        int32_t follow, page;  // 0: unchanged
        bool layout, update;
        const char* button;
    };
    // The chord and effect scenes have 0 for both numbers and no layout: followBars and pageBars
    // keep the last scene's values and the track view is not moved.
    static constexpr Row rows[] = {
        {"ANIMATOR", 10, 16, true, true, "MA_ANIMATOR"},
        {"MAIN", 11, 18, true, true, "MA_MAIN"},
        {"BASSGENERATOR", 11, 18, true, true, "MA_BASSGENERATOR"},
        {"HYPERGENERATOR", 11, 18, true, true, "MA_HYPERGENERATOR"},
        {"CHORDGENERATOR", 0, 0, false, false, "MA_CHORDGENERATOR"},
        {"FXBOX", 0, 0, false, false, "MA_EFFECTBAY"},
    };
    if (SameName(target, "MIXER")) {
        shell_.followBars = 4;
        shell_.pageBars = 5;
        JustDoIt("MIXER");
        actualScene = "MIXER";
        shell_.engine->UniversalBefehl("UB_UpDateWindow", {GetSceneIndex("MIXER")});
        // The button's state decides: active shows the mixer's scenes over MAIN and closes the
        // pool, otherwise MAIN is shown alone.
        if (SameName(shell_.engine->GetButtonState(ElementIndex("MA_MIXER")), "active")) {
            ClosePool();
            ShowMainWith(WorkChildren());
            mixerInUse = true;
            // JustDoIt has just set mixerOffset from the arranger's vertical position; the strips
            // are scrolled again now that the mixer's scenes are loaded and shown.
            if (m_.mixer) m_.mixer->ScrollTracks(m_.mixer->mixerOffset, true, false);
        } else {
            ShowMainWith({});
            mixerInUse = false;
        }
        ShowCaption(ElementIndex("MA_MIXER"));
        return;
    }
    if (SameName(target, "RECORDINGSTUDIO")) {
        ClosePool();
        actualScene = "RECORDINGSTUDIO";
        ShowMainWith(WorkChildren());
        ShowCaption(ElementIndex("MA_RECORDINGSTUDIO"));
        return;
    }
    if (SameName(target, "VOICEGENERATOR")) {
        ClosePool();
        actualScene = "VOICEGENERATOR";
        // SzeneLaden has no branch for this scene, so its SecondInit is called here, before the
        // set is shown. The flag is only read: as long as the module leaves it false, SecondInit
        // runs on each visit.
        if (m_.voiceGenerator && !m_.voiceGenerator->gabEsMichSchon) {
            shell_.engine->UniversalBefehl("UB_UpdateWindow");
            m_.voiceGenerator->SecondInit();
        }
        ShowMainWith(WorkChildren());
        ShowCaption(ElementIndex("MA_VOICEGENERATOR"));
        return;
    }
    if (SameName(target, "GrooveGenerator")) {
        // The groove generator is no scene of its own; actualScene becomes the sub-scene last
        // used. Only DRUMMATRIX has a track view, so only it needs the layout step.
        const std::string sub = m_.drumPads ? m_.drumPads->actualSubScene : "";
        shell_.followBars = 11;
        shell_.pageBars = 18;
        if (SameName(sub, "DRUMMATRIX")) JustDoIt("DRUMMATRIX");
        actualScene = sub;
        shell_.engine->UniversalBefehl("UB_UpDateWindow", {GetSceneIndex(actualScene)});
        ShowMainWith(WorkChildren(), true);
        if (m_.samplePool) m_.samplePool->ChangePool("GrooveGenerator", false);
        ShowCaption(ElementIndex("MA_GROOVEGENERATOR"));
        return;
    }
    for (const Row& r : rows) {
        if (!SameName(target, r.target)) continue;
        if (r.follow != 0) {
            shell_.followBars = r.follow;
            shell_.pageBars = r.page;
        }
        if (r.layout) JustDoIt(r.target);
        actualScene = r.target;
        if (r.update) shell_.engine->UniversalBefehl("UB_UpDateWindow", {GetSceneIndex(actualScene)});
        ShowMainWith(WorkChildren(), true);
        // ChangePool is told of the new scene only while the pool is open; SzenenUmschalten calls
        // it when the pool is opened later.
        if (poolInUse && m_.samplePool) m_.samplePool->ChangePool(r.target, false);
        ShowCaption(ElementIndex(r.button));
        return;
    }
}

// Entry point for a change of scene or for toggling the pool or the credits. Players are stopped
// and hidden buttons brought back first, then the set is shown, and buttons the new scene must not
// have are hidden last. UB_MausUhr at the start is matched by UB_MausZeiger at the end, so an
// early return in between would leave the first in force.
int32_t SceneOrganizer::SzenenUmschalten(const std::string& target) {
    SkinEngine& e = *shell_.engine;
    shell_.messageShown = false;
    e.UniversalBefehl("UB_MausUhr");
    StopAllPlayers(target);
    if (m_.recordingStudio && m_.recordingStudio->afterPlayBack) m_.recordingStudio->afterPlayBack = false;
    const bool poolButtonScene = IsAny(target, {"MIXER", "RECORDINGSTUDIO", "VOICEGENERATOR"});
    // The pool and the credits lie over the current work scene and leave actualScene alone, so
    // they must not change whether the transport buttons are visible.
    const bool toggle = IsAny(target, {"SAMPLEPOOL", "IMPRESSUM"});
    if (!poolButtonScene && poolButtonHidden) {
        SetVisible("MA_SAMPLEPOOL", true);
        poolButtonHidden = false;
    }
    // noPlay remembers that the transport is hidden, so the seven buttons are touched only on a
    // real change. MA_LOOP gets its active state again here when looping is on.
    if (!toggle && !IsNoPlayScene(target) && noPlay) {
        for (const char* t : kTransport) SetVisible(t, true);
        if (m_.arranger && m_.arranger->isLooping) SetSilent("MA_LOOP", "active");
        noPlay = false;
    }
    if (SameName(actualScene, "HYPERGENERATOR") && m_.hyperGenerator) m_.hyperGenerator->matrixStop = true;
    if (SameName(actualScene, "BASSGENERATOR") && m_.bassGenerator) m_.bassGenerator->matrixStop = true;
    if (SameName(actualScene, "CHORDGENERATOR") && m_.chordGenerator) m_.chordGenerator->matrixStop = true;
    if (SameName(actualScene, "DRUMMATRIX") && m_.drumMatrix) m_.drumMatrix->matrixStop = true;

    if (shell_.IsProduct()) {
        if (SameName(target, "SAMPLEPOOL")) {
            // Only the first opening picks a category from the current scene. A scene without an
            // entry pushes no button, but the first opening still counts as used.
            if (SamplePool* p = m_.samplePool; p && p->firstPool) {
                const char* category = nullptr;
                if (SameName(actualScene, "MAIN")) category = "SP_BEATS";
                if (SameName(actualScene, "ANIMATOR")) category = "SP_SKYBOX";
                if (SameName(actualScene, "BASSGENERATOR")) category = "SP_SAMPLES";
                if (SameName(actualScene, "HYPERGENERATOR")) category = "SP_ACID";
                if (IsAny(actualScene, {"DRUMPADS", "DRUMMATRIX"})) category = "SP_KICK";
                if (SameName(actualScene, "CHORDGENERATOR")) category = "SP_SOUNDS";
                if (category) Push(category);
                p->SetPoolDefaults();
                p->firstPool = false;
            }
            // The button's own state, not poolInUse, says whether this call opens or closes the
            // pool.
            if (SameName(e.GetButtonState(ElementIndex("MA_SAMPLEPOOL")), "active")) {
                if (SameName(actualScene, "MAIN")) {
                    ShowMainWith({GetSceneIndex("SAMPLEPOOL")});
                    if (m_.samplePool) m_.samplePool->ChangePool(actualScene, false);
                    poolInUse = true;
                } else if (IsAny(actualScene, {"MIXER", "VOICEGENERATOR", "RECORDINGSTUDIO"})) {
                    ShowWorkSet();
                    poolInUse = false;
                    SetSilent("MA_SAMPLEPOOL", "passive");
                } else {
                    ShowWorkSet({GetSceneIndex("SAMPLEPOOL")});
                    if (m_.samplePool) m_.samplePool->ChangePool(actualScene, false);
                    poolInUse = true;
                }
            } else {
                if (m_.samplePool) m_.samplePool->PlayerStop();
                ShowWorkSet();
                poolInUse = false;
            }
        } else if (SameName(target, "IMPRESSUM")) {
            ClosePool();
            e.UniversalBefehl("UB_SetFocus");
            // The same target opens and closes the credits, depending on creditsShown.
            // DestroyImpressum closes them without a scene switch.
            if (shell_.creditsShown) {
                ShowWorkSet();
                shell_.creditsShown = false;
                e.UniversalBefehl("UB_SetFocus");
            } else {
                ShowWorkSet({GetSceneIndex("IMPRESSUM")});
                shell_.creditsShown = true;
                e.CursorPos(lockX, lockY);
                e.UniversalBefehl("UB_LockMousePos", {lockX, lockY, 50, 50});
            }
        } else if (SameName(target, "VIDEOEXPORT")) {
            // Overrides the false set at the start of this method, so the shell treats the export
            // scene like an open message although messageInUse is not set.
            shell_.messageShown = true;
            ClosePool();
            ShowWorkSet({GetSceneIndex("VIDEOEXPORT")});
            // Runs after ShowWorkSet, so the scene's sources are loaded by the time SecondInit
            // works on it.
            if (m_.videoExport && !m_.videoExport->gabEsMichSchon) {
                e.UniversalBefehl("UB_UpdateWindow");
                m_.videoExport->SecondInit();
            }
        } else if (SameName(target, "VIDEOEXPORTADVANCED")) {
            shell_.messageShown = true;
            ShowWorkSet({GetSceneIndex("VIDEOEXPORT"), GetSceneIndex("VIDEOEXPORTADVANCED")});
        } else {
            WorkScene(target);
        }
    }
    if (poolButtonScene && !poolButtonHidden) {
        SetVisible("MA_SAMPLEPOOL", false);
        poolButtonHidden = true;
    }
    if (!toggle && IsNoPlayScene(target) && !noPlay) {
        for (const char* t : kTransport) SetVisible(t, false);
        noPlay = true;
    }
    // Takes actualScene, not target: opening the pool or the credits keeps the work scene's texts.
    ShowDisplayTexts(actualScene);
    if (poolInUse) e.UniversalBefehl("UB_SetFocus", {GetSceneIndex("SAMPLEPOOL")});
    e.UniversalBefehl("UB_MausZeiger");
    e.UniversalBefehl("UB_SetFocus");
    return 0;
}

// The caption goes into one of two labels, work areas or instruments, and the other is emptied, so
// only one shows a name. A button of neither group is remembered in lastButton but leaves both
// labels as they are.
void SceneOrganizer::ShowCaption(int32_t button) {
    lastButton = button;
    SkinEngine& e = *shell_.engine;
    const int32_t work = ElementIndex("MA_WORKINGAREA_NAME");
    const int32_t instruments = ElementIndex("MA_INSTRUMENTS_NAME");
    const std::string colour = e.ElementSpecial(work, "COLOR2");
    const std::string caption = e.ElementSpecial(button, "CAPTION");
    auto is = [&](std::initializer_list<const char*> names) {
        // Index 0 must not match, even if a listed name should itself resolve to 0.
        if (button == 0) return false;
        for (const char* n : names)
            if (button == ElementIndex(n)) return true;
        return false;
    };
    int32_t captionTo = 0, emptied = 0;
    if (is({"MA_ANIMATOR", "MA_RECORDINGSTUDIO", "MA_VOICEGENERATOR", "MA_MIXER", "MA_MAIN", "MA_EFFECTBAY"})) {
        captionTo = work;
        emptied = instruments;
    } else if (is({"MA_BASSGENERATOR", "MA_CHORDGENERATOR", "MA_GROOVEGENERATOR", "MA_HYPERGENERATOR"})) {
        captionTo = instruments;
        emptied = work;
    } else {
        return;
    }
    e.SetText(captionTo, caption, colour, "");
    e.RefreshElement(captionTo);
    e.SetText(emptied, "", "", "");
    e.RefreshElement(emptied);
}

// The mode is an index into displayTexts, which needs entries 0 to 6. Nothing is written while the
// mode stays the same, for example between MAIN and MIXER.
void SceneOrganizer::ShowDisplayTexts(const std::string& sceneName) {
    int32_t mode = 0;
    if (IsAny(sceneName, {"MAIN", "MIXER", "ANIMATOR", "DRUMPADS", "DRUMMATRIX", "CHORDGENERATOR"})) mode = 1;
    if (SameName(sceneName, "FXBOX")) mode = 2;
    if (SameName(sceneName, "RECORDINGSTUDIO")) mode = 3;
    if (SameName(sceneName, "VOICEGENERATOR")) mode = 4;
    if (SameName(sceneName, "HYPERGENERATOR")) mode = 5;
    if (SameName(sceneName, "BASSGENERATOR")) mode = 6;
    if (mode == displayMode) return;
    displayMode = mode;
    SkinEngine& e = *shell_.engine;
    auto put = [&](const char* name, const std::string& text) {
        const int32_t el = ElementIndex(name);
        e.SetText(el, text, "", "");
        e.RefreshElement(el);
    };
    const auto& t = shell_.displayTexts;
    put("MA_DISPLAY_NAME", t[static_cast<size_t>(mode)].name);
    if (mode == 0) return;
    // The editor has no bar of its own to show: the song's stays in view.
    const DisplayText& bar =
        (mode == 1 || mode == 4 || (mode == 2 && !t[2].bar.empty())) ? t[static_cast<size_t>(mode)] : t[1];
    const DisplayText& time = (mode == 1 || mode == 2 || mode == 4) ? t[static_cast<size_t>(mode)]
                              : mode == 3                           ? t[3]
                                                                    : t[1];
    put("MA_DISPLAY_TAKT", bar.bar);
    put("MA_DISPLAY_TIME", time.time);
}

// ---- arranger layout

int32_t SceneOrganizer::JustDoIt(const std::string& newScene) {
    // Moves the one arranger window into the scene that is about to show and sets its position
    // there. The caller must show a set afterwards, because soft scrolling stays off until
    // SceneSwitch sees scrollOff.
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    b.SendProxyCommand("SoftScrollOff", 0);
    scrollOff = true;
    Arranger* a = m_.arranger;
    const double vert = a ? a->vertScrollVal : 0;
    const bool main = SameName(newScene, "MAIN");
    if (main || SameName(newScene, "MIXER")) {
        // MAIN and MIXER each have their own pair of scrollers; one pair is hidden, the other
        // shown and set to the arranger's vertical position.
        const char* hide1 = main ? "MA_SCROLL_HOR_S" : "MA_SCROLL_HOR";
        const char* show1 = main ? "MA_SCROLL_HOR" : "MA_SCROLL_HOR_S";
        const char* hide2 = main ? "MA_SCROLL_VERT_S" : "MA_SCROLL_VERT";
        const char* show2 = main ? "MA_SCROLL_VERT" : "MA_SCROLL_VERT_S";
        SetVisible(hide1, false);
        SetVisible(show1, true);
        SetVisible(hide2, false);
        SetVisible(show2, true);
        e.SetScrollerValueSilent(ElementIndex(show2), static_cast<int32_t>(std::nearbyint(vert)), true);
        // Marks the move as the arranger's own, so the next TakeOwnVerticalScroll answers true and
        // the mixer does not follow it back.
        if (a) a->ichScrolleVertical = true;
        b.SetDisplayYPos(static_cast<int32_t>(std::nearbyint(vert)), 38);
        // MIXER changes only left and width, leaving room for the strips; top and height stay
        // those of the full track window. A MIXERWIDTH that is no number counts as 0 before
        // conversion.
        Rect4 r = shell_.trackWindowRect;
        if (!main) {
            const int32_t track = ElementIndex("MA_TRACKWINDOW");
            // Skin units, as the element rectangles are before scaling.
            r.left = e.CalcKoordinate(WholeNumber(e.ElementSpecial(track, "MIXERLEFT")), 0);
            r.width = e.CalcKoordinate(WholeNumber(e.ElementSpecial(track, "MIXERWIDTH")), 0);
        }
        // MIXER uses MAIN's window as well, since its scenes are shown as children of MAIN.
        MoveArrangerToScene("MAIN", r.left, r.top, r.width, r.height);
        shell_.rulers.CopyRulerState(*shell_.rulers.sharedRuler, shell_.rulers.RulerOf(newScene));
        HowToCallIt("MAIN");
        if (m_.mixer) {
            // Halves go to the even neighbour, as the scroll value's rounding does.
            m_.mixer->mixerOffset = static_cast<int32_t>(std::nearbyint(vert));
            m_.mixer->ScrollTracks(m_.mixer->mixerOffset, true, false);
        }
        return 0;
    }
    struct Row {
        const char* scene;
        const char* track;  // nullptr: the 3D rectangle
        int32_t position, maximum;
    };
    // These scenes show a fixed track position instead of the scrolled one. vertScrollVal is not
    // written, so the next MAIN or MIXER layout starts from it again.
    static constexpr Row rows[] = {
        {"ANIMATOR", nullptr, 51, 51},
        {"DRUMMATRIX", "DM_DRUMTRACK", 50, 54},
        {"HYPERGENERATOR", "HG_HYPERTRACK", 48, 54},
        {"BASSGENERATOR", "BG_BASSTRACK", 49, 54},
    };
    for (const Row& row : rows) {
        if (!SameName(newScene, row.scene)) continue;
        Rect4 r = shell_.animatorTrackRect;
        if (row.track) {
            r = e.ElementRect(ElementIndex(row.track));
        }
        MoveArrangerToScene(row.scene, r.left, r.top, r.width, r.height);
        shell_.rulers.CopyRulerState(*shell_.rulers.sharedRuler, shell_.rulers.RulerOf(row.scene));
        HowToCallIt(row.scene);
        if (a) a->ichScrolleVertical = true;
        b.SetDisplayYPos(row.position, row.maximum);
    }
    return 0;
}

void SceneOrganizer::MoveArrangerToScene(const std::string& sceneName, int32_t left, int32_t top, int32_t width,
                                         int32_t height) {
    SoundBridge& b = *shell_.bridge;
    // The window is detached, placed, and only then attached to the new scene's window, so the
    // move is never made under the old parent.
    const uint64_t window = shell_.engine->SceneWindowHandle(GetSceneIndex(sceneName));
    b.SetArrangerParent(0, 1);
    b.MoveArranger(left, top, width, height);
    b.SetArrangerParent(window, 1);
}

int32_t SceneOrganizer::HowToCallIt(const std::string& scene) {
    // The ruler hand-over happens before the call (the caller knows the
    // target ruler); the view follows the arranger's horizontal scroller.
    const int32_t value = shell_.engine->GetScrollerValue(ElementIndex("MA_SCROLL_HOR"));
    if (m_.arranger) m_.arranger->ScrollTracksSilent(scene, value, false, true, false);
    return 0;
}

// ---- credits

int32_t SceneOrganizer::DestroyImpressum() {
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_MausUhr");
    e.UniversalBefehl("UB_SetFocus");
    // Showing the work set without the credits is what removes them; actualScene has not changed,
    // so the user returns to the same scene. Clearing creditsShown lets the next IMPRESSUM switch
    // open them again.
    ShowWorkSet();
    shell_.creditsShown = false;
    e.UniversalBefehl("UB_SetFocus");
    e.UniversalBefehl("UB_MausZeiger");
    return 0;
}

}  // namespace kv::shell
