// The arranger scene's element table, its commands, the transport, the
// song-view scrolling and the master level meters.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/arranger/kv_Arranger.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

using A = kv_Arranger;

// Halves go to the even neighbour; anything that is no number is 0.
int32_t Nearest(double v) {
    // Catches NaN and both infinities, which a cast to an integer could not represent.
    if (!std::isfinite(v)) return 0;
    // Held to the 32-bit range while still a double, because casting a value outside it is
    // undefined. nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and
    // 3.5 to 4.
    return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// "hh:mm:ss:mmm" of the time of day in UTC, for the debug log.
std::string LogStamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The remainder by one day's 86400000 milliseconds leaves the time of day. For example,
    // 3723004 comes out as 01:02:03:004.
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86400000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

}  // namespace

// The table that ties skin names to index members. It is built once, on the first call. A row
// names its target in one of three ways: a member pointer, a track number from 1, or a private
// cell number from 1, with 0 meaning "not this way". Member() reads the rows by that rule.
const std::vector<A::ElementName>& kv_Arranger::ElementNames() {
    static const std::vector<ElementName> names = [] {
        std::vector<ElementName> n = {
            {"MA_MAIN", &A::MAIN_I, 0, 0},
            {"MA_MIXER", &A::MIXER_I, 0, 0},
            {"MA_EFFECTBAY", &A::EFFECTBAY_I, 0, 0},
            {"MA_RECORDINGSTUDIO", &A::RECORDINGSTUDIO_I, 0, 0},
            {"MA_ANIMATOR", &A::ANIMATOR_I, 0, 0},
            {"MA_VOICEGENERATOR", &A::VOICEGENERATOR_I, 0, 0},
            {"MA_HYPERGENERATOR", &A::HYPERGENERATOR_I, 0, 0},
            {"MA_BASSGENERATOR", &A::BASSGENERATOR_I, 0, 0},
            {"MA_GROOVEGENERATOR", &A::GROOVEGENERATOR_I, 0, 0},
            {"MA_CHORDGENERATOR", &A::CHORDGENERATOR_I, 0, 0},
            {"MA_SAMPLEPOOL", &A::SAMPLEPOOL_I, 0, 0},
            {"MA_IMPRESSUM", &A::IMPRESSUM_I, 0, 0},
            {"MA_VOLUME", &A::VOLUME_I, 0, 0},
            {"MA_PITCH", &A::PITCH_I, 0, 0},
            {"MA_START", &A::START_I, 0, 0},
            {"MA_REWIND", &A::REWIND_I, 0, 0},
            {"MA_PLAY", &A::PLAY_I, 0, 0},
            {"MA_STOP", &A::STOP_I, 0, 0},
            {"MA_LOOP", &A::LOOP_I, 0, 0},
            {"MA_WIND", &A::WIND_I, 0, 0},
            {"MA_END", &A::END_I, 0, 0},
            {"MA_HELP", &A::HELP_I, 0, 0},
            {"MA_WWW", &A::WWW_I, 0, 0},
            {"MA_MIN", &A::MIN_I, 0, 0},
            {"MA_CLOSE", &A::CLOSE_I, 0, 0},
            {"MA_CONTEXT", &A::CONTEXT_I, 0, 0},
            {"MA_VOLUME_PEGEL01", &A::VOLUME_PEGEL01_I, 0, 0},
            {"MA_VOLUME_PEGEL02", &A::VOLUME_PEGEL02_I, 0, 0},
            {"MA_VOLUME_SCROLL", &A::VOLUME_SCROLL_I, 0, 0},
            {"MA_PITCH_SCROLL", &A::PITCH_SCROLL_I, 0, 0},
            {"MA_SCROLL_HOR", &A::SCROLL_HOR_I, 0, 0},
            {"MA_SCROLL_HOR_S", &A::SCROLL_HOR_S_I, 0, 0},
            {"MA_SCROLL_VERT", &A::SCROLL_VERT_I, 0, 0},
            {"MA_SCROLL_VERT_S", &A::SCROLL_VERT_S_I, 0, 0},
            {"MA_SAMPLEVOLUME_SCROLL", &A::SAMPLEVOLUME_SCROLL_I, 0, 0},
        };
        // The bar ruler's cells: 01, 03, 08, 14 and 20 public, the rest private.
        int32_t privateCell = 0;
        for (int32_t bar = 1; bar <= 20; ++bar) {
            // Static because the rows keep only the c_str() pointers: the strings have to outlive
            // this builder and must not be moved or changed afterwards. Slot 0 stays unused so
            // that the bar number is the index.
            static std::string cellNames[21];
            char text[24];
            std::snprintf(text, sizeof text, "MA_TAKT_%02d", bar);
            cellNames[bar] = text;
            // Stays null for a private bar, which gets the next cell number instead. Bars 2, 4, 5,
            // 6 and 7 become cells 1 to 5, bar 9 becomes cell 6, and bar 19 is the last with cell
            // 15.
            int32_t A::*member = nullptr;
            if (bar == 1) member = &A::TAKT_01_I;
            if (bar == 3) member = &A::TAKT_03_I;
            if (bar == 8) member = &A::TAKT_08_I;
            if (bar == 14) member = &A::TAKT_14_I;
            if (bar == 20) member = &A::TAKT_20_I;
            n.push_back({cellNames[bar].c_str(), member, 0, member ? 0 : ++privateCell});
        }
        n.push_back({"MA_BACKGROUND", &A::BACKGROUND_I, 0, 0});
        for (int32_t track = 1; track <= 17; ++track) {
            // Kept static for the same reason as the cell names; 18 slots for tracks 1 to 17, with
            // slot 0 unused.
            static std::string trackNames[18];
            char text[32];
            std::snprintf(text, sizeof text, "MA_TEXT_TRACK%02d", track);
            trackNames[track] = text;
            n.push_back({trackNames[track].c_str(), nullptr, track, 0});
        }
        const std::vector<ElementName> rest = {
            {"MA_PITCH_TEXT", &A::PITCH_TEXT_I, 0, 0},
            {"MA_VOLUME_TEXT", &A::VOLUME_TEXT_I, 0, 0},
            {"MA_DISPLAY_NAME", &A::DISPLAY_NAME_I, 0, 0},
            {"MA_DISPLAY_TIME", &A::DISPLAY_TIME_I, 0, 0},
            {"MA_DISPLAY_TAKT", &A::DISPLAY_TAKT_I, 0, 0},
            {"MA_INSTRUMENTS_NAME", &A::INSTRUMENTS_NAME_I, 0, 0},
            {"MA_WORKINGAREA_NAME", &A::WORKINGAREA_NAME_I, 0, 0},
            {"MA_WWW_KONTEXTMENU_1", &A::WWW_KONTEXTMENU_1_I, 0, 0},
            {"MA_WWW_KONTEXTMENU_2", &A::WWW_KONTEXTMENU_2_I, 0, 0},
            {"MA_UNIDLG_LOADMIX", &A::UNIDLG_LOADMIX_I, 0, 0},
            {"MA_UNIDLG_SAVEMIX", &A::UNIDLG_SAVEMIX_I, 0, 0},
            {"MA_UNIDLG_SAMPLEIMPORT", &A::UNIDLG_SAMPLEIMPORT_I, 0, 0},
            {"MA_UNIDLG_SAMPLEIMPORT_FX", &A::UNIDLG_SAMPLEIMPORT_FX_I, 0, 0},
            {"MA_UNIDLG_WAVEXPORT", &A::UNIDLG_WAVEXPORT_I, 0, 0},
            {"MA_UNIDLG_AVIEXPORT", &A::UNIDLG_AVIEXPORT_I, 0, 0},
            {"MA_UNIDLG_BMPLOAD", &A::UNIDLG_BMPLOAD_I, 0, 0},
            {"MA_UNIDLG_LOADTEXT", &A::UNIDLG_LOADTEXT_I, 0, 0},
            {"MA_UNIDLG_SAVETEXT", &A::UNIDLG_SAVETEXT_I, 0, 0},
            {"MA_SCENES_GROUP", &A::SCENES_GROUP_I, 0, 0},
            {"MA_ARRANGER_CM", &A::ARRANGER_CM_I, 0, 0},
            {"MA_MIXER_CM", &A::MIXER_CM_I, 0, 0},
            {"MA_SAMPLEEDITOR_CM", &A::SAMPLEEDITOR_CM_I, 0, 0},
            {"MA_RECORDINGSTUDIO_CM", &A::RECORDINGSTUDIO_CM_I, 0, 0},
            {"MA_DREIDSTUDIO_CM", &A::DREIDSTUDIO_CM_I, 0, 0},
            {"MA_VOICEGENERATOR_CM", &A::VOICEGENERATOR_CM_I, 0, 0},
            {"MA_GROOVEGENERATOR_CM", &A::GROOVEGENERATOR_CM_I, 0, 0},
            {"MA_HYPERGENERATOR_CM", &A::HYPERGENERATOR_CM_I, 0, 0},
            {"MA_BASSGENERATOR_CM", &A::BASSGENERATOR_CM_I, 0, 0},
            {"MA_CHORDGENERATOR_CM", &A::CHORDGENERATOR_CM_I, 0, 0},
            {"MA_TRACKWINDOW", &A::TRACKWINDOW_I, 0, 0},
        };
        n.insert(n.end(), rest.begin(), rest.end());
        return n;
    }();
    return names;
}

// Finds where a row's index is stored. Track and cell numbers count from 1 and the arrays from 0,
// hence the subtraction. The member pointer may be used only when both numbers are 0, since rows
// with a number can have a null pointer; a new row needs exactly one of the three.
int32_t& kv_Arranger::Member(const ElementName& entry) {
    if (entry.trackName > 0) return TEXT_TRACK_I[entry.trackName - 1];
    if (entry.privateBar > 0) return TAKT_PRIVATE_I[entry.privateBar - 1];
    return this->*entry.member;
}

kv_Arranger::kv_Arranger(ShellState& shell) : shell_(shell) {
    // The default way to insert a sample goes through the shell's hook. The hook is looked up at
    // each call, so it may be set after this constructor; while it is not set the answer is index
    // 0. The flag and the second string are not used.
    tools.insertSample = [this](const std::string& path, bool, const std::string&) {
        return shell_.insertSample ? shell_.insertSample(path).index : 0;
    };
}

kv_Arranger::~kv_Arranger() = default;

// Links to the other scenes arrive here and not in the constructor. Any of them may be null, which
// is why the methods below test the pointers before they use them.
void kv_Arranger::Attach(const SceneModules& modules, SceneOrganizer* organizer) {
    m_ = modules;
    organizer_ = organizer;
}

void kv_Arranger::FirstInit() {
    // Made for one product: with another skin no element is claimed.
    if (!shell_.IsProduct()) return;
    // Fills all index members in one pass. A name the skin lacks leaves 0 in its member, and
    // TakeCommand relies on that to refuse it.
    for (const ElementName& entry : ElementNames()) Member(entry) = shell_.engine->ElementIndex(entry.name);
}

void kv_Arranger::SecondInit() {
    // Needs the index that FirstInit stored, so it has to run after it. The scroller takes whole
    // numbers, so the base tempo is rounded first.
    shell_.engine->SetScrollerValueSilent(PITCH_SCROLL_I, Nearest(shell_.baseTempo), true);
}

bool kv_Arranger::Active(int32_t element) { return SameName(shell_.engine->GetButtonState(element), "active"); }

// Tries the elements group by group and leaves at the first match. The answer is 1 when the
// arranger claims the command, even if nothing had to be done, and 0 when the element is not its
// own. The skin has already toggled a button when its command arrives, so Active() tells the new
// state.
int32_t kv_Arranger::TakeCommand(const std::string& commandName, const std::string& commandValue,
                                 const std::string& elementName, int32_t elementIndex, int32_t scrollValue) {
    // Menus and dialogs report their choices with index 0: the name tells.
    if (elementIndex == 0 && elementName.size() > 3 && SameName(elementName.substr(0, 3), "MA_"))
        elementIndex = shell_.engine->ElementIndex(elementName);
    // Index 0 stands for every element the skin lacks: it matches nothing.
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    // Compares indices, not names. It is only safe because index 0 was turned away above:
    // otherwise every member of a missing element would match.
    const auto is = [elementIndex](int32_t member) { return member == elementIndex; };

    struct SceneButton {
        int32_t A::*member;
        const char* scene;
    };
    static constexpr SceneButton sceneButtons[] = {
        {&A::MAIN_I, "MAIN"},
        {&A::MIXER_I, "MIXER"},
        {&A::EFFECTBAY_I, "FXBOX"},
        {&A::RECORDINGSTUDIO_I, "RECORDINGSTUDIO"},
        {&A::ANIMATOR_I, "ANIMATOR"},
        {&A::VOICEGENERATOR_I, "VOICEGENERATOR"},
        {&A::HYPERGENERATOR_I, "HYPERGENERATOR"},
        {&A::GROOVEGENERATOR_I, "GrooveGenerator"},
        {&A::CHORDGENERATOR_I, "CHORDGENERATOR"},
        {&A::BASSGENERATOR_I, "BASSGENERATOR"},
    };
    for (const SceneButton& b : sceneButtons) {
        if (!is(this->*b.member)) continue;
        // A scene the skin does not hold (not built yet) leaves MAIN as it
        // was: the buttons get their states back and nothing else changes.
        // The groove generator is its two sub-scenes.
        const bool held =
            !organizer_ || (SameName(b.scene, "GrooveGenerator") ? organizer_->GetSceneIndex("DRUMMATRIX") != 0 &&
                                                                       organizer_->GetSceneIndex("DRUMPADS") != 0
                                                                 : organizer_->GetSceneIndex(b.scene) != 0);
        if (!held) {
            // The clicked button was already lit by the skin, so it is put out and the button of
            // the scene that still shows is lit again. The command counts as taken.
            e.SetButtonStateSilent(elementIndex, "passive", true);
            e.SetButtonStateSilent(lastSceneButton, "active", true);
            return 1;
        }
        // Scene and button start as what was clicked; the mixer's second click below replaces both
        // together, so that the button remembered at the end belongs to the scene shown.
        std::string scene = b.scene;
        int32_t button = elementIndex;
        // The mixer's key is on/off: put out again, it goes back to the arranger.
        if (is(MIXER_I) && !Active(MIXER_I)) {
            scene = "MAIN";
            button = MAIN_I;
            e.SetButtonStateSilent(MAIN_I, "active", true);
        }
        if (organizer_) organizer_->SzenenUmschalten(scene);
        // The mixer's key is lit while the mixer shows, and only then.
        if (MIXER_I != 0) e.SetButtonStateSilent(MIXER_I, SameName(scene, "MIXER") ? "active" : "passive", true);
        // Remembered for the refusal above, which needs to know which button to light again.
        lastSceneButton = button;
        return 1;
    }
    if (is(SAMPLEPOOL_I) || is(IMPRESSUM_I)) {
        if (organizer_) organizer_->SzenenUmschalten(is(SAMPLEPOOL_I) ? "SAMPLEPOOL" : "IMPRESSUM");
        return 1;
    }
    if (is(VOLUME_I) || is(PITCH_I)) {
        // Only the click that switches the button on opens the scroller; the one that switches it
        // off is claimed and does nothing.
        if (Active(elementIndex)) e.PopupScroller_Popup(is(VOLUME_I) ? VOLUME_SCROLL_I : PITCH_SCROLL_I);
        return 1;
    }
    // The comma runs the action and then returns 1, the answer for a claimed command.
    if (is(START_I)) return SongStart(), 1;
    if (is(REWIND_I) || is(WIND_I)) return Wind(is(WIND_I)), 1;
    if (is(PLAY_I)) return PlayButton(), 1;
    if (is(STOP_I)) {
        // The play button goes out before the song stops, since nothing else puts it out when the
        // stop button is used.
        e.SetButtonStateSilent(PLAY_I, "passive", true);
        TuStop();
        return 1;
    }
    if (is(LOOP_I)) {
        // The flag follows the button even while the song is stopped; PlayButton sends the range
        // again when it starts the song.
        isLooping = Active(LOOP_I);
        if (isLooping)
            LoopRangeToEngine();
        else
            shell_.bridge->ToggleMainLoop(0, 0, 0);
        return 1;
    }
    if (is(END_I)) return SongEnd(), 1;
    if (is(WWW_I)) {
        if (Active(WWW_I)) PopupWww();
        return 1;
    }
    if (is(HELP_I)) return ShowHelpBox(), 1;
    if (is(MIN_I)) return e.Minimize(), 1;
    if (is(CLOSE_I)) {
        if (shell_.askEndProgram) shell_.askEndProgram();
        return 1;
    }
    if (is(CONTEXT_I)) {
        if (Active(CONTEXT_I)) PopupContext();
        return 1;
    }
    // The level meters are scrollers that the program sets itself; a command from them is claimed
    // and ignored.
    if (is(VOLUME_PEGEL01_I) || is(VOLUME_PEGEL02_I)) return 1;
    if (is(VOLUME_SCROLL_I)) return MasterVolume(scrollValue), 1;
    if (is(PITCH_SCROLL_I)) return MasterTempo(scrollValue), 1;
    if (is(SCROLL_HOR_I) || is(SCROLL_HOR_S_I)) {
        ichScrolleHorizontal = true;
        shell_.scrollPosition = scrollValue;
        // The name passed on is that of the scroller's own scene, so this scroller is left alone
        // while the other scenes' scrollers follow.
        ScrollTracksSilent(is(SCROLL_HOR_I) ? "MAIN" : "MIXER", shell_.scrollPosition, false, false, false);
        return 1;
    }
    if (is(SCROLL_VERT_I) || is(SCROLL_VERT_S_I)) return VerticalScroll(scrollValue), 1;
    if (is(SAMPLEVOLUME_SCROLL_I)) {
        // Reads the position from the engine and not from the command's value. The scroller's 0 to
        // 1000 becomes a factor, for example 500 becomes 0.5.
        shell_.bridge->SetClickedClipVolume(e.GetScrollerValue(SAMPLEVOLUME_SCROLL_I) / 1000.0);
        return 1;
    }
    // Background and ruler cells have no action here, but they belong to this scene and are
    // claimed so that the caller sees them as handled.
    if (is(BACKGROUND_I) || is(TAKT_01_I) || is(TAKT_03_I) || is(TAKT_08_I) || is(TAKT_14_I) || is(TAKT_20_I) ||
        std::find(std::begin(TAKT_PRIVATE_I), std::end(TAKT_PRIVATE_I), elementIndex) != std::end(TAKT_PRIVATE_I))
        return 1;
    if (std::find(std::begin(TEXT_TRACK_I), std::end(TEXT_TRACK_I), elementIndex) != std::end(TEXT_TRACK_I)) {
        // A click on an arranger track name is a mixer track action.
        if (m_.mixer) m_.mixer->OrganizeTracks(elementName, m_.mixer->mixerOffset, "", 0);
        return 1;
    }
    if (is(PITCH_TEXT_I) || is(DISPLAY_NAME_I) || is(DISPLAY_TIME_I) || is(DISPLAY_TAKT_I)) return 1;
    if (is(WWW_KONTEXTMENU_1_I) || is(WWW_KONTEXTMENU_2_I) || is(ARRANGER_CM_I)) {
        OrganizeContextMenu(commandValue);
        return 1;
    }
    // All file dialogs share one handler, which gets the element as well as the command and can
    // tell the dialogs apart by it.
    for (int32_t dialog :
         {UNIDLG_LOADMIX_I, UNIDLG_SAVEMIX_I, UNIDLG_SAMPLEIMPORT_I, UNIDLG_SAMPLEIMPORT_FX_I, UNIDLG_WAVEXPORT_I,
          UNIDLG_AVIEXPORT_I, UNIDLG_BMPLOAD_I, UNIDLG_LOADTEXT_I, UNIDLG_SAVETEXT_I}) {
        if (!is(dialog)) continue;
        OrganizeFiledialog(commandName, commandValue, elementName, elementIndex);
        return 1;
    }
    if (is(SCENES_GROUP_I) || is(TRACKWINDOW_I)) return 1;
    if (is(MIXER_CM_I) || is(SAMPLEEDITOR_CM_I) || is(RECORDINGSTUDIO_CM_I) || is(DREIDSTUDIO_CM_I) ||
        is(VOICEGENERATOR_CM_I) || is(GROOVEGENERATOR_CM_I) || is(HYPERGENERATOR_CM_I) || is(BASSGENERATOR_CM_I) ||
        is(CHORDGENERATOR_CM_I)) {
        // The other scenes' menus belong to the arranger's skin elements, so their choices arrive
        // here and are passed on. The answer is 1 whatever the scene returns.
        ForwardSceneMenu(elementIndex, commandName, commandValue, elementName, scrollValue);
        return 1;
    }
    return 0;
}

// Picks the module a scene menu belongs to. The groove generator is shown as two sub-scenes but
// has one menu, and that goes to the drum pads. A module that is not attached leaves the target
// null and the choice is dropped. The index cannot be 0 here, so menus the skin lacks do not
// match.
void kv_Arranger::ForwardSceneMenu(int32_t elementIndex, const std::string& commandName,
                                   const std::string& commandValue, const std::string& elementName,
                                   int32_t scrollValue) {
    SceneModule* target = nullptr;
    if (elementIndex == MIXER_CM_I) target = m_.mixer;
    if (elementIndex == SAMPLEEDITOR_CM_I) target = m_.sampleEditor;
    if (elementIndex == RECORDINGSTUDIO_CM_I) target = m_.recordingStudio;
    if (elementIndex == DREIDSTUDIO_CM_I) target = m_.studio3D;
    if (elementIndex == VOICEGENERATOR_CM_I) target = m_.voiceGenerator;
    if (elementIndex == GROOVEGENERATOR_CM_I) target = m_.drumPads;
    if (elementIndex == HYPERGENERATOR_CM_I) target = m_.hyperGenerator;
    if (elementIndex == BASSGENERATOR_CM_I) target = m_.bassGenerator;
    if (elementIndex == CHORDGENERATOR_CM_I) target = m_.chordGenerator;
    if (target) target->TakeCommand(commandName, commandValue, elementName, elementIndex, scrollValue);
}

// Turns the ruler's loop from bars into beats. Bars count from 1 with four beats each, so bar b
// begins at beat 4b - 4: a loop from 3 to 5 is sent as 8 and 16. The shared ruler must exist.
void kv_Arranger::LoopRangeToEngine() {
    const kv_TaktLeiste& ruler = *shell_.rulers.sharedRuler;
    shell_.bridge->ToggleMainLoop(1, ruler.loopStart * 4 - 4, ruler.loopEnd * 4 - 4);
}

void kv_Arranger::SongStart() {
    ichScrolleHorizontal = true;
    // The current bar counts from 1, while the seek and the scroll position count from 0; hence
    // the subtraction below.
    shell_.currentBar = 1;
    shell_.scrollPosition = 0;
    if (shell_.audioSeekToBar) shell_.audioSeekToBar(shell_.currentBar - 1, false);
    // With no scene name every song scroller is set, and the view that moves is that of the scene
    // now showing.
    ScrollTracksSilent("", shell_.scrollPosition, false, false, true);
}

void kv_Arranger::SongEnd() {
    ichScrolleHorizontal = true;
    // A length that is not a number becomes 0 and a huge one is held to the ruler's last bar, so
    // the positions below stay in range.
    const int32_t n = std::clamp(Nearest(shell_.bridge->MixLength()), 0, kv_TaktLeiste::kMaxBar);
    const int32_t visible = shell_.followBars;
    // Puts the last bar at the right edge of the view. With 16 bars visible, a mix of 40 scrolls
    // to 24, while one of 10 fits entirely and stays at 0.
    shell_.scrollPosition = visible >= n ? 0 : n - visible;
    // An empty mix still stands on bar 1, so the seek below does not get -1.
    shell_.currentBar = n < 1 ? 1 : n;
    if (shell_.audioSeekToBar) shell_.audioSeekToBar(shell_.currentBar - 1, false);
    ScrollTracksSilent("", shell_.scrollPosition, false, false, true);
}

void kv_Arranger::PlayButton() {
    SkinEngine& e = *shell_.engine;
    // The skin toggled the button before the command came.
    e.UniversalBefehl("UB_UpdateWindow");
    if (Active(PLAY_I)) {
        // The range goes out before the song starts, so that it is in force from the first beat.
        // The ruler may have changed since the loop button was pressed.
        if (isLooping) LoopRangeToEngine();
        TuPlay();
        return;
    }
    // A click on the running play button: only the stop button stops.
    e.SetButtonStateSilent(PLAY_I, "active", true);
}

// Starts winding in one direction. The flag is a reference to the shared state, so setting it is
// visible outside; this method only sets it, and clearing it is left to others. Until it is
// cleared, further commands from the held button return at once.
void kv_Arranger::Wind(bool forward) {
    bool& flag = forward ? shell_.windFlag : shell_.rewindFlag;
    // A held button sends its command again: the acceleration goes on.
    if (flag) return;
    // Set to the current time, so the next step is due straight away and not after whatever time
    // was left from an earlier wind.
    shell_.nextStepTime = shell_.now();
    flag = true;
    // Has to be noted before the stop below, because TuStop clears isPlaying and the fact that the
    // song was running would be lost.
    if (isPlaying) shell_.wasPlaying = true;
    if (Active(PLAY_I)) {
        // Pushing the button can bring its command back through TakeCommand, which stops the song.
        // isPlaying is then already false and the check that follows does not stop it a second
        // time.
        shell_.engine->PushButton(STOP_I);
        // Without the stop button's command the song still stops here.
        if (isPlaying) TuStop();
    }
    // The first step is taken here, so that even a short click moves the song.
    const auto& step = forward ? shell_.windStep : shell_.rewindStep;
    if (step) step();
}

void kv_Arranger::MasterVolume(int32_t value) {
    SkinEngine& e = *shell_.engine;
    // The scroller's range in tenths of a percent. 500 gives level 32768 and the text "50"; 333
    // gives 21823 and the text "33", because the integer division cuts the last digit off.
    const int32_t v = std::clamp(value, 0, 1000);
    // The mixer's range ends at 65535: full volume is that, not 65536.
    int32_t level = std::min(Nearest(v * 65536.0 / 1000.0), 65535);
    int32_t right = level;
    // Both channels get the same level, since the master has a single scroller.
    tools.mixerVol(level, right, 3);
    e.SetText(VOLUME_TEXT_I, std::to_string(v / 10), "", "");
    e.RefreshElement(VOLUME_TEXT_I);
}

void kv_Arranger::MasterTempo(int32_t value) {
    SkinEngine& e = *shell_.engine;
    // The mix keeps its tempo: a change is one to save.
    if (value != shell_.tempo) shell_.mixEdited = true;
    // Stored after the comparison above, which needs the old tempo to see whether the mix has
    // changed.
    shell_.tempo = value;
    // The engine takes the tempo as a ratio to the base: 240 on a base of 120 is 2. Without a
    // positive base there is no ratio, so the engine keeps its pitch while the text still changes.
    if (shell_.baseTempo > 0) shell_.bridge->SetMasterPitch(value / shell_.baseTempo);
    e.SetText(PITCH_TEXT_I, std::to_string(value), "", "");
    e.RefreshElement(PITCH_TEXT_I);
}

void kv_Arranger::VerticalScroll(int32_t value) {
    vertScrollVal = value;
    ichScrolleVertical = true;
    shell_.bridge->SetDisplayYPos(value, 38);
    // The mixer shares the vertical offset. Comparing first avoids scrolling it when it already
    // stands there, and the new offset is stored before the tracks are drawn from it.
    if (m_.mixer && m_.mixer->mixerOffset != value) {
        m_.mixer->mixerOffset = value;
        m_.mixer->ScrollTracks(value, false, false);
    }
}

void kv_Arranger::PopupWww() {
    const std::string scene = organizer_ ? organizer_->actualScene : std::string();
    static constexpr const char* firstMenu[] = {"ANIMATOR",   "BASSGENERATOR",   "CHORDGENERATOR",
                                                "DRUMMATRIX", "DRUMPADS",        "HYPERGENERATOR",
                                                "MIXER",      "RECORDINGSTUDIO", "VOICEGENERATOR"};
    // 0 means no menu: a scene in neither group, such as the sample pool, opens nothing, and
    // neither does a missing organizer with its empty scene name.
    int32_t menu = 0;
    for (const char* s : firstMenu)
        if (SameName(scene, s)) menu = 1;
    if (SameName(scene, "MAIN") || SameName(scene, "FXBOX")) menu = 2;
    if (menu != 0) shell_.engine->ContextMenu_PopupContextMenu(WWW_I, menu);
}

// Opens the menu of the scene now showing. It takes two steps: the scene gives the menu's name,
// and the shell's list gives the number that the engine wants for it. A name that is not in the
// list, or has the number 0, opens nothing. Both drum scenes lead to the same menu.
void kv_Arranger::PopupContext() {
    const std::string scene = organizer_ ? organizer_->actualScene : std::string();
    struct SceneMenu {
        const char* scene;
        const char* menu;
    };
    static constexpr SceneMenu menus[] = {
        {"ANIMATOR", "MA_DREIDSTUDIO_CM"},
        {"MAIN", "MA_ARRANGER_CM"},
        {"BASSGENERATOR", "MA_BASSGENERATOR_CM"},
        {"CHORDGENERATOR", "MA_CHORDGENERATOR_CM"},
        {"DRUMMATRIX", "MA_GROOVEGENERATOR_CM"},
        {"DRUMPADS", "MA_GROOVEGENERATOR_CM"},
        {"HYPERGENERATOR", "MA_HYPERGENERATOR_CM"},
        {"MIXER", "MA_MIXER_CM"},
        {"RECORDINGSTUDIO", "MA_RECORDINGSTUDIO_CM"},
        {"FXBOX", "MA_SAMPLEEDITOR_CM"},
        {"VOICEGENERATOR", "MA_VOICEGENERATOR_CM"},
    };
    for (const SceneMenu& m : menus) {
        if (!SameName(scene, m.scene)) continue;
        for (const auto& [menu, number] : shell_.contextMenuNumbers)
            if (SameName(menu, m.menu) && number != 0) shell_.engine->ContextMenu_PopupContextMenu(CONTEXT_I, number);
        return;
    }
}

void kv_Arranger::TuPlay() {
    // A generator preview had the song muted: the tracks sound again.
    if (shell_.previewTrack != 0 && m_.mixer) m_.mixer->ResetMute4MainPlay(shell_.previewTrack);
    isPlaying = true;
    double beats = 0;
    // The start position in beats. If the engine cannot tell it, or gives something that is no
    // finite number, the song counts as starting from 0.
    playStart = shell_.bridge->GetPlayPos(beats) && std::isfinite(beats) ? beats : 0;
    // At the song's end nothing is left to hear: it plays from its start,
    // or from the loop's start while the loop is on.
    const double end = shell_.bridge->MixLength() * 4;
    if (std::isfinite(end) && end > 0 && playStart >= end && shell_.audioSeekToBar) {
        // The loop's start counts bars from 1 and the seek from 0: a loop from bar 3 seeks to 2,
        // and playStart becomes 8 beats. The lower limit of 0 covers a loop start that is not set.
        const int32_t bar = isLooping ? std::max(shell_.rulers.sharedRuler->loopStart - 1, 0) : 0;
        // Comes before MainPlay, which starts from the position set here. playStart is corrected
        // along with it, or it would still name the song's end.
        shell_.audioSeekToBar(bar, true);
        playStart = bar * 4.0;
    }
    shell_.bridge->MainPlay(1);
}

// Stops the song and everything else that may sound with it: the sample pool's player, the
// previews and the generators. The pool's player is left running in the animator scene. The meters
// are reset last and go to zero without waiting for the engine's level to fall.
void kv_Arranger::TuStop() {
    isPlaying = false;
    shell_.bridge->MainPlay(0);
    if (organizer_ && organizer_->poolInUse && !SameName(organizer_->actualScene, "ANIMATOR") && m_.samplePool)
        m_.samplePool->PlayerStop();
    if (shell_.stopAllPreviews) shell_.stopAllPreviews();
    if (shell_.stopGeneratorPlayback) shell_.stopGeneratorPlayback();
    ShowPegel(true);
}

void kv_Arranger::ScrollTracksSilent(const std::string& sceneName, int32_t value, bool noGL, bool upDate, bool paint) {
    if (shell_.spyLog) {
        shell_.spyLog(LogStamp() + "   ScrollTracks: (bar)" + std::to_string(value) + " (noGL)" +
                      (noGL ? "True" : "False") + " (upDate)" + (upDate ? "True" : "False"));
    }
    // A copy, because ScrollSongView writes the actual scene's name into an empty one and the
    // caller's string must stay as it is.
    std::string scene = sceneName;
    struct SongScroller {
        const char* scene;
        int32_t scroller;
    };
    // Each scene has its own scroller for the same song position. The other scenes' indices are
    // read from their modules at each call, and a scene that is not attached contributes 0.
    const SongScroller scrollers[] = {
        {"MAIN", SCROLL_HOR_I},
        {"MIXER", SCROLL_HOR_S_I},
        {"ANIMATOR", m_.studio3D ? m_.studio3D->SCROLL_HOR_I : 0},
        {"BASSGENERATOR", m_.bassGenerator ? m_.bassGenerator->SCROLL_HOR_I : 0},
        {"DRUMMATRIX", m_.drumMatrix ? m_.drumMatrix->SCROLL_HOR_I : 0},
        {"HYPERGENERATOR", m_.hyperGenerator ? m_.hyperGenerator->SCROLL_HOR_I : 0},
    };
    for (const SongScroller& s : scrollers) {
        // The scroller that sent the value is not set again; its scene's view moves.
        if (SameName(scene, s.scene))
            ScrollSongView(value, scene, noGL, upDate);
        else
            shell_.engine->SetScrollerValueSilent(s.scroller, value, paint);
    }
    // An empty name matches no row, so the loop has set all scrollers and the view is still to be
    // moved, once. A name that is given but not in the table sets the scrollers and moves no view.
    if (scene.empty()) ScrollSongView(value, scene, noGL, upDate);
}

void kv_Arranger::ScrollSongView(double bar, std::string& scene, bool noGL, bool upDate) {
    if (scene.empty() && organizer_) scene = organizer_->actualScene;
    // The ruler works in whole bars and gets the rounded value, while the engine below gets the
    // bar unrounded. The position is set before the update, which draws from it.
    shell_.rulers.SetRulerScrollPos(Nearest(bar));
    shell_.rulers.UpdateRuler(*shell_.engine, scene, upDate);
    if (!noGL) shell_.bridge->SeekToBar(bar);
}

void kv_Arranger::ShowPegel(bool reset) {
    double left = 0, right = 0;
    // The levels are asked for even on a reset, when they are then replaced by 0.
    shell_.bridge->GetMasterVolume(left, right);
    if (reset || !std::isfinite(left)) left = 0;
    if (reset || !std::isfinite(right)) right = 0;
    SkinEngine& e = *shell_.engine;
    // A level of 0 to 100 becomes a scroller position of 0 to 1000: 42.37 gives 424. Levels
    // outside that range are held to its ends.
    e.SetScrollerValueSilent(VOLUME_PEGEL01_I, Nearest(std::clamp(left, 0.0, 100.0) * 10), false);
    e.SetScrollerValueSilent(VOLUME_PEGEL02_I, Nearest(std::clamp(right, 0.0, 100.0) * 10), false);
}

// Moves the meters with random levels, not with measured ones. It acts on each 40th call and
// returns at once on the others, so the pace depends on how often it is called.
void kv_Arranger::SimulierePegel() {
    ++meterTicks;
    if (meterTicks % 40 != 0) return;
    // Seeded with the current time at each change; two changes at the same time value would show
    // the same levels.
    random_.seed(shell_.now());
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    SkinEngine& e = *shell_.engine;
    meterLevel = level(random_);
    e.SetScrollerValueSilent(VOLUME_PEGEL01_I, Nearest(meterLevel * 1000.0), false);
    // Drawn again so that the two channels differ; the field is left holding the second channel's
    // level.
    meterLevel = level(random_);
    e.SetScrollerValueSilent(VOLUME_PEGEL02_I, Nearest(meterLevel * 1000.0), false);
}

}  // namespace kv::shell
