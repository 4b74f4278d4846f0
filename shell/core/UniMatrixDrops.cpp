// Drops from the archive view onto the scenes, files and links dropped onto
// the program, and the generators' matrices shown from the audio side.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/CaseFolding.h"
#include "platform/net/Download.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/allSamples.h"

namespace kv::shell {
namespace {

using ascii::EndsWithNoCase;

// The edges themselves lie outside: with left 10 and width 5, an x of 11 to 14 is inside, 10 and
// 15 are not. A rectangle of zero width or height holds no point and so takes no drop.
bool StrictlyInside(const Rect4& r, int32_t x, int32_t y) {
    return r.left < x && x < r.left + r.width && r.top < y && y < r.top + r.height;
}

// Writes the display only. The callers store the same name in shell_.displayTexts themselves, so
// the kept text and the shown one agree.
void ShowName(SkinEngine& e, const std::string& name) {
    const int32_t display = e.ElementIndex("MA_DISPLAY_NAME");
    e.SetText(display, name, "", "");
    e.RefreshElement(display);
}

}  // namespace

bool UniMatrix::IsInDropRect(int32_t x, int32_t y) { return StrictlyInside(effectBayRect, x, y); }

// The result tells ArchiveDropPass whether the drop is used up: true ends the drag with nothing
// placed, false lets the arranger place the clip. The name is cut in place, so the caller's string
// changes too.
bool UniMatrix::DispatchDrop(int32_t x, int32_t y, std::string& name) {
    // A sample dropped back onto the pool.
    if (StrictlyInside(poolSceneRect, x, y)) return true;
    // Drops everything from the first NUL on, so the lookups and texts below get no bytes behind
    // it. A name without a NUL stays whole, since substr then receives npos as its length.
    name = name.substr(0, name.find('\0'));
    SkinEngine& e = *shell_.engine;
    const SceneModules m = scenes_.Modules();
    const std::string& scene = scenes_.Organizer().actualScene;
    // The scenes take the sample's record of the database (0 for a name it
    // does not hold); the 3D studio its slot among the objects and backgrounds.
    const allSamples* database = m.samplePool ? m.samplePool->Samples() : nullptr;
    // Without a pool or a database the record is 0 as well, so the scenes still get the drop, as
    // if the name were unknown.
    const int32_t record = database ? database->Find(name) : 0;
    auto is = [&](const char* s) { return SameName(scene, s); };
    if (is("DRUMMATRIX") || is("DRUMPADS")) {
        if (m.drumPads) m.drumPads->TakeDropEvent(x, y, name, record);
        return true;
    }
    if (is("ANIMATOR")) {
        // The studio is told of the drop, yet the result is false: ArchiveDropPass then goes on to
        // place the clip in the animator tracks of this scene.
        if (m.studio3D) m.studio3D->TakeDropEvent(x, y, name, database ? database->FindObject(name) : 0);
        return false;
    }
    if (is("FXBOX")) {
        if (m.sampleEditor) m.sampleEditor->TakeDropEvent(x, y, name, record);
        return true;
    }
    if (is("MAIN")) {
        // Outside the effect bay the drop belongs to the tracks. Inside it the sample editor gets
        // the sample before the button is pushed, so whatever the button sets off comes after the
        // delivery.
        if (!IsInDropRect(x, y)) return false;
        if (m.sampleEditor) m.sampleEditor->TakeDropEvent(x, y, name, record);
        e.PushButton(e.ElementIndex("MA_EFFECTBAY"));
        return true;
    }
    if (is("BASSGENERATOR") || is("HYPERGENERATOR")) {
        const bool bass = is("BASSGENERATOR");
        shell_.bridge->GeneratorSetSound(bass ? "BASS" : "HYPER", name);
        ShowName(e, name);
        // Slots 6 and 5 are the ones the table in RefreshGeneratorMatrix names for BASS and HYPER;
        // change them together.
        shell_.displayTexts[bass ? 6 : 5].name = name;
        return true;
    }
    if (is("CHORDGENERATOR")) {
        ChordGenerator* chord = m.chordGenerator;
        // The group the pool shows at the moment of the drop decides, not the sample: in group 22
        // it is read as a pattern, in another group or without a pool it becomes the sound of a
        // new clip.
        const bool pattern = m.samplePool && m.samplePool->actualGroupNum == 22;
        if (pattern) {
            if (chord) {
                chord->patternSample = name;
                chord->ReadPatternSample(name);
            }
        } else {
            shell_.bridge->ChordCreateNewClip();
            shell_.bridge->GeneratorSetSound("CHORD", name);
            if (chord) chord->soundSample = name;
        }
        const int32_t element = e.ElementIndex(pattern ? "CG_PATTERNNAME" : "CG_SOUNDNAME");
        e.SetText(element, name, "", "");
        e.RefreshElement(element);
        return true;
    }
    return false;
}

void UniMatrix::ArchiveDropPass() {
    SoundBridge& b = *shell_.bridge;
    if (b.DidArchiveDrop() != 1) return;
    int32_t x = 0, y = 0, grabX = 0, grabY = 0, width = 0, height = 0;
    std::string name;
    b.GetDropPos(x, y);
    b.GetDragInfo(grabX, grabY, width, height, name);
    // A consumed drop still ends the drag: a place outside every track takes
    // nothing.
    if (DispatchDrop(x, y, name)) {
        b.DoDrag(-1000000, -1000000);
        return;
    }
    // The arranger's window lies in MAIN's track window; in the 3D studio it
    // lies over that scene's animator tracks, where the clip lands.
    int32_t left = shell_.trackWindowRect.left, top = shell_.trackWindowRect.top;
    const SceneOrganizer& o = scenes_.Organizer();
    if (SameName(o.actualScene, "ANIMATOR")) {
        const Rect4 scene = shell_.engine->SceneRect(o.GetSceneIndex("ANIMATOR"));
        // The animator track rectangle is relative to its scene, so the scene's own origin is
        // added.
        left = scene.left + shell_.animatorTrackRect.left;
        top = scene.top + shell_.animatorTrackRect.top;
    }
    // Turns the pointer's place into the clip's corner inside the track window. A drop at x 500
    // with centerX 100, left 50 and a grab 20 from the clip's edge gives 330.
    b.DoDrag(x - centerX - left - grabX, y - centerY - top - grabY);
}

// Without a given place, ImportDropped works it out from the pointer when it creates the clip.
void UniMatrix::ImportDroppedFile(std::string& path) { ImportDropped(path, nullptr, nullptr); }

void UniMatrix::ExplorerDropPass() {
    if (shell_.explorerDropFlag != 1) return;
    // Cleared before the drops are fetched, so a flag raised again while the imports run is kept
    // for the next pass.
    shell_.explorerDropFlag = 0;
    // Files dropped together each wait for their turn.
    std::string file;
    int32_t x = 0, y = 0;
    bool any = false;
    // The guard is tested before the call, so no drop is fetched that the loop would then not
    // import.
    for (int guard = 0; guard < kMostDropsPerPass && shell_.bridge->TakeExplorerDrop(file, x, y) == 1; ++guard) {
        any = true;
        if (!file.empty()) ImportDropped(file, &x, &y);
    }
    // The drops did not come through the drag-and-drop window, which puts
    // the pointer back after its imports.
    if (any) shell_.engine->UniversalBefehl("UB_MausZeiger");
}

// Takes the path through up to four stages: download, MP3 decode, WAV check, insertion into the
// samples; a stage that fails returns without a clip. The path is rewritten on the way, so the
// caller may find a local WAV file in it afterwards. Early returns leave the busy pointer up for
// the callers' side to put back. windowX and windowY count only when both are given, and are then
// used as they are.
void UniMatrix::ImportDropped(std::string& path, const int32_t* windowX, const int32_t* windowY) {
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_MausUhr");
    // Only whether there is a match matters, not where. A path starting with http: matches at
    // index 1, in upper or lower case; the loop never looks at index 0, and a text of fewer than
    // five characters is not searched.
    const size_t web = [&] {
        for (size_t i = 1; i + 4 <= path.size(); ++i)
            if (SameName(path.substr(i, 4), "ttp:")) return i;
        return std::string::npos;
    }();
    if (web != std::string::npos) {
        // The name behind the last slash must not be able to lead to another folder: a.wav passes,
        // while ..\a.wav, c:a.wav and the empty name after a closing slash are turned away before
        // anything is fetched.
        const std::string file = path.substr(path.rfind('/') + 1);
        const bool plain =
            !file.empty() && file.find_first_of("\\:") == std::string::npos && file.find("..") == std::string::npos;
        if (!plain || !(EndsWithNoCase(file, ".wav") || EndsWithNoCase(file, ".mp3"))) return;
        // Into a fresh file of the cache: never over a file of the program.
        if (download) {
            path = download(path);
        } else {
            std::string saved;
            // Without a download folder nothing is fetched, and the path becomes empty just as
            // after a failed download, which the test below turns into a return.
            const bool ok = !shell_.downloadFolder.empty() &&
                            net::Download(path, shell_.downloadFolder, saved) == net::DownloadStatus::Ok;
            path = ok ? saved : std::string();
        }
        if (path.empty()) return;
    }
    if (EndsWithNoCase(path, ".mp3")) {
        // Decoded into the user's web waves folder under the same name; a
        // cancelled or failed decode imports nothing.
        if (!shell_.decodeMp3 || shell_.UserDataFolder.empty()) return;
        const std::string folder = shell_.UserDataFolder + "/WEBWAVES";
        std::error_code ec;
        // An error goes into ec instead of being thrown; the result of the decode decides whether
        // the import goes on.
        std::filesystem::create_directories(folder, ec);
        const std::string name = path.substr(path.rfind('/') + 1);
        // song.mp3 becomes song.wav. The name holds at least the four characters of its ending,
        // checked above, so the subtraction cannot wrap.
        const std::string target = folder + "/" + name.substr(0, name.size() - 4) + ".wav";
        const bool decoded = shell_.decodeMp3(path, target);
        // A downloaded MP3 has served; a dropped local one stays where it is.
        if (web != std::string::npos) std::filesystem::remove(path, ec);
        // Tested after the removal, so a failed decode leaves no downloaded MP3 behind either.
        if (!decoded) return;
        path = target;
    }
    if (!EndsWithNoCase(path, ".wav")) return;
    struct stat st {};
    // The order matters: st is filled only when stat succeeds, and WavCheck runs only on a file of
    // at least 200 bytes.
    if (::stat(path.c_str(), &st) != 0 || st.st_size <= 199 || !WavCheck(path)) return;
    const ShellState::InsertedSample r = shell_.insertSample ? shell_.insertSample(path) : ShellState::InsertedSample{};
    if (r.index == 0) return;
    int32_t x = 0, y = 0;
    if (windowX != nullptr && windowY != nullptr) {
        x = *windowX;
        y = *windowY;
    } else {
        // The pointer's place less the window's origin, the centering and the sample's offset: 400
        // - 50 - 100 - 10 gives 240.
        int32_t cx = 0, cy = 0;
        e.CursorPos(cx, cy);
        x = cx - shell_.trackWindowRect.left - centerX - xSample;
        y = cy - shell_.trackWindowRect.top - centerY - ySample;
    }
    // Whole beats: 7.6 becomes 8. A length that is not finite gives 0, a negative one is raised to
    // 0, and the cap of 1e9 keeps the cast within 32 bits.
    const double beats = std::nearbyint(r.lengthBeats);
    shell_.bridge->CreateClipAt(x, y, std::isfinite(beats) ? static_cast<int32_t>(std::clamp(beats, 0.0, 1e9)) : 0,
                                r.displayName, r.path, r.colour);
    e.UniversalBefehl("UB_MausZeiger");
}

// Looks only at what is in sight, not at recent input as ArrangerUpdateDue and
// SampleWindowUpdateDue do. The tests are independent: in the ANIMATOR scene with the pool open
// all three commands go out.
void UniMatrix::KeepEngineViewsDrawn() {
    const SceneOrganizer& o = scenes_.Organizer();
    SoundBridge& b = *shell_.bridge;
    if (SameName(o.actualScene, "ANIMATOR")) b.SendProxyCommand("Update3D", 0);
    if (ArrangerInSight()) b.SendProxyCommand("UpdateArranger", 0);
    if (o.poolInUse) b.SendProxyCommand("UpdateSampleWindow", 0);
}

void UniMatrix::StopGeneratorPlayback() {
    const SceneModules m = scenes_.Modules();
    const std::string& scene = scenes_.Organizer().actualScene;
    // Raising matrixStop leaves halting the running columns to StopRequests, which lowers it
    // again. Unlike StopAllPreviews, this does not ask first whether the generator plays.
    auto stop = [this](auto* generator, const char* name, const char* button) {
        if (generator == nullptr) return;
        generator->matrixPlay = false;
        generator->matrixStop = true;
        shell_.bridge->GeneratorPlay(name, 0);
        shell_.engine->SetButtonStateSilent(shell_.engine->ElementIndex(button), "passive", true);
    };
    // At most one generator is stopped per call. The chord generator is tested by its playing, not
    // by the scene, so it is also stopped from scenes not named here.
    if (SameName(scene, "HYPERGENERATOR"))
        stop(m.hyperGenerator, "HYPER", "HG_PLAY");
    else if (SameName(scene, "BASSGENERATOR"))
        stop(m.bassGenerator, "BASS", "BG_PLAY");
    else if (SameName(scene, "DRUMMATRIX"))
        stop(m.drumMatrix, "GROOVE", "DM_PLAY");
    else if (m.chordGenerator && m.chordGenerator->matrixPlay)
        stop(m.chordGenerator, "CHORD", "CG_PLAY");
}

// The grid is cleared first, so a mode other than 16 and 64 leaves it empty. The cells lie row by
// row, 16 to a row and counted from 0, while the element counts columns and rows from 1.
void UniMatrix::ShowMatrixState(int32_t element, const std::vector<int32_t>& cells, int32_t rows, int32_t mode) {
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_ResetDrumMatrix", {element});
    // A cell past the end reads as 0, so a short list shows empty cells.
    const auto cell = [&cells](size_t at) { return at < cells.size() ? cells[at] : 0; };
    if (mode == 16) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < 16; ++c)
                e.SetDrumMatrixElement(element, c + 1, r + 1,
                                       cell(static_cast<size_t>(r) * 16 + static_cast<size_t>(c)));
        return;
    }
    // A negative row count must not reach the casts to size_t below.
    if (mode != 64 || rows < 1) return;
    // The chord pattern: the bar the chord generator shows, its columns
    // walked from the last to the first.
    const ChordGenerator* chord = scenes_.Modules().chordGenerator;
    const int32_t bar = std::clamp(chord ? chord->actualBar : 1, 1, kChordBars);
    // The bars lie one behind the other: with 25 rows bar 2 starts at cell 400, and its column 3
    // of row 2 is cell 400 + 16 + 2 = 418.
    const size_t barStart = static_cast<size_t>(bar - 1) * static_cast<size_t>(rows) * 16;
    for (int32_t y = 1; y <= rows; ++y)
        for (int32_t x = 16; x >= 1; --x)
            e.SetDrumMatrixElement(element, x, y,
                                   cell(barStart + static_cast<size_t>(y - 1) * 16 + static_cast<size_t>(x - 1)));
}

// With pendingOnly the matrix is drawn only when the scene's clip flag is 1, and the flag is then
// lowered; without it the matrix is drawn regardless and a waiting flag stays up, so the sound
// name still follows later.
void UniMatrix::RefreshGeneratorMatrix(bool pendingOnly) {
    struct Generator {
        const char* scene;
        const char* generator;
        const char* element;
        int32_t rows;
        size_t flag;
        size_t displayText;  // 0: the generator shows no sound name
    };
    static constexpr Generator generators[] = {
        {"HYPERGENERATOR", "HYPER", "HG_MATRIX", 25, 0, 5},
        {"BASSGENERATOR", "BASS", "BG_MATRIX", 25, 1, 6},
        {"DRUMMATRIX", "GROOVE", "DM_MATRIX", 16, 2, 0},
    };
    const std::string& scene = scenes_.Organizer().actualScene;
    for (const Generator& g : generators) {
        if (!SameName(scene, g.scene)) continue;
        int32_t& flag = shell_.sceneClipFlags[g.flag];
        if (pendingOnly && flag != 1) return;
        // The bridge writes into this buffer, so its size must match the rows and the 16 columns
        // passed along: 400 cells for 25 rows, 256 for 16.
        std::vector<int32_t> cells(static_cast<size_t>(g.rows) * 16, 0);
        shell_.bridge->GetMatrixState(g.generator, cells.data(), g.rows, 16);
        ShowMatrixState(shell_.engine->ElementIndex(g.element), cells, g.rows, 16);
        // A changed pattern (a clip clicked in the arranger) shows the sound
        // chosen at the bar under the song position.
        if (pendingOnly && g.displayText != 0) ShowSoundAtBar(g.generator, g.displayText);
        if (pendingOnly) flag = 0;
        return;
    }
}

void UniMatrix::ShowSoundAtBar(const char* generator, size_t displayText) {
    const int32_t record = shell_.bridge->GeneratorSoundAtBar(generator, shell_.currentBar);
    SamplePool* pool = scenes_.Modules().samplePool;
    const allSamples* database = pool ? pool->Samples() : nullptr;
    std::string name;
    // Record 0, one past the table or a missing database leaves the name empty, which also clears
    // the name shown before.
    if (database && record > 0 && static_cast<size_t>(record) < database->RecordTable.size())
        name = database->RecordTable[static_cast<size_t>(record)].displayName;
    shell_.displayTexts[displayText].name = name;
    ShowName(*shell_.engine, name);
}

void UniMatrix::RefreshPendingMatrix() { RefreshGeneratorMatrix(true); }

void UniMatrix::RefreshMatrix() { RefreshGeneratorMatrix(false); }

}  // namespace kv::shell
