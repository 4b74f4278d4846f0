// The shell's side of the generators: grid cell events routed to their
// owners, the running columns moved from the play positions, and the stop
// requests of the scenes carried out.
#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/generators/kv_DrumPads.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// One bar of the chord player: 75600 frames at 44100 Hz.
constexpr double kChordBarMs = 75600.0 / 44100.0 * 1000.0;

bool HasPrefix(const std::string& name, const char* prefix) {
    return name.size() >= 3 && SameName(std::string_view(name).substr(0, 3), prefix);
}

}  // namespace

int32_t UniMatrix::MatrixEvent(const std::string& elementName, int32_t elementIndex, int32_t x, int32_t y,
                               int32_t status, int32_t shortcut) {
    const SceneModules m = scenes_.Modules();
    if (HasPrefix(elementName, "HG_")) {
        if (m.hyperGenerator) m.hyperGenerator->MatrixEvent(elementName, elementIndex, x, y, status, shortcut);
    } else if (HasPrefix(elementName, "BG_")) {
        if (m.bassGenerator) m.bassGenerator->MatrixEvent(elementName, elementIndex, x, y, status, shortcut);
    } else if (HasPrefix(elementName, "DM_")) {
        // The bridge guards the call: before the audio side started there is
        // nothing to call.
        shell_.bridge->GroovePadInMatrixToggle(y - 1, x - 1, status);
    } else if (HasPrefix(elementName, "CG_")) {
        WriteChordCell(x, y, status);
    }
    return 0;
}

void UniMatrix::WriteChordCell(int32_t x, int32_t y, int32_t status) {
    using A = ChordArrays;
    const ChordGenerator* chord = scenes_.Modules().chordGenerator;
    const int32_t bar = chord ? chord->actualBar : 1;
    // A cell outside the pattern (a grid larger than the pattern, a bar the
    // scene never shows) writes nothing.
    if (x < 1 || x > A::kSteps || y < 1 || y > A::kRows || bar < 1 || bar > A::kBars) return;
    A& arrays = shell_.chordArrays;
    arrays.Cell(x, y, bar) = status;
    arrays.Stroke(x, y, bar) = status;
    // A tie out of the bar's last step carries into the next bar's first
    // step, unless a tied note already starts there.
    if (x == A::kSteps && status == A::kTied && bar < A::kBars && arrays.Cell(1, y, bar + 1) != A::kTied) {
        arrays.Cell(1, y, bar + 1) = A::kStroke;
        arrays.Stroke(1, y, bar + 1) = A::kStroke;
    }
}

bool UniMatrix::GeneratorKey(int32_t keyCode, int32_t shift) {
    const SceneModules m = scenes_.Modules();
    const std::string& scene = scenes_.Organizer().actualScene;
    const bool modal = shell_.messageShown || shell_.dialogOpen;
    if (modal) return false;
    if ((keyCode == 'S' || keyCode == 's') && shift == kCtrlBit) {
        if ((SameName(scene, "DRUMMATRIX") || SameName(scene, "DRUMPADS")) && m.drumPads) {
            m.drumPads->OrganizeContextMenu("K_SAVE");
            return true;
        }
        if (SameName(scene, "HYPERGENERATOR") && m.hyperGenerator) {
            m.hyperGenerator->OrganizeContextMenu("K_SAVE");
            return true;
        }
        if (SameName(scene, "BASSGENERATOR") && m.bassGenerator) {
            m.bassGenerator->OrganizeContextMenu("K_SAVE");
            return true;
        }
        if (SameName(scene, "CHORDGENERATOR") && m.chordGenerator) {
            m.chordGenerator->OrganizeContextMenu("K_SAVE");
            return true;
        }
        return false;
    }
    if (shift != 0) return false;
    const int32_t pad = kv_DrumPads::PadOfKey(keyCode);
    if (pad == 0 || m.drumPads == nullptr) return false;
    // Noted for the pad buttons, which poll the keys once per pass.
    shell_.keysPressed.insert(keyCode);
    m.drumPads->MakeDrumActive(pad);
    return true;
}

void UniMatrix::HandleKeyUp(int32_t keyCode, int32_t shift) {
    if (startingUp_) {
        keysDuringStart_.push_back({false, keyCode, shift});
        return;
    }
    const SceneModules m = scenes_.Modules();
    if (shell_.messageShown || shell_.dialogOpen || shift != 0 || m.drumPads == nullptr) return;
    if (const int32_t pad = kv_DrumPads::PadOfKey(keyCode); pad != 0) m.drumPads->MakeDrumPassive(pad);
}

void UniMatrix::StopAllPreviews() {
    const SceneModules m = scenes_.Modules();
    SkinEngine& e = *shell_.engine;
    auto stop = [&](auto* g, const char* generator, const char* play) {
        if (g == nullptr || !g->matrixPlay) return;
        g->matrixPlay = false;
        g->matrixStop = true;
        shell_.bridge->GeneratorPlay(generator, 0);
        e.SetButtonStateSilent(e.ElementIndex(play), "passive", true);
    };
    stop(m.hyperGenerator, "HYPER", "HG_PLAY");
    stop(m.bassGenerator, "BASS", "BG_PLAY");
    stop(m.chordGenerator, "CHORD", "CG_PLAY");
}

void UniMatrix::GeneratorPass() {
    const SceneModules m = scenes_.Modules();
    if (m.drumPads) m.drumPads->CheckDrums();
    GeneratorCursors();
    ChordCursor();
    StopRequests();
}

void UniMatrix::GeneratorCursors() {
    const SceneModules m = scenes_.Modules();
    const std::string& scene = scenes_.Organizer().actualScene;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    const bool songPlays = m.arranger && m.arranger->isPlaying;
    const double songStart = m.arranger ? m.arranger->playStart : 0;
    auto follow = [&](auto* g, const char* prefix, bool rulerFirst) {
        if (g == nullptr || !(g->matrixPlay || songPlays)) return;
        double t = 0;
        if (g->isLoopy || songPlays) {
            double pos = 0;
            if (!b.GetPlayPos(pos)) return;
            t = pos - songStart;
        } else {
            double pos = 0;
            if (!b.GetOfflinePlayPos(pos)) return;
            t = pos - g->playStart;
            if (t >= 4) {
                // The one-bar preview is over: the button goes dark and the
                // scene no longer counts as playing, so a later STOP does not
                // stop the song and the columns are not stopped again on
                // every pass.
                g->matrixPlay = false;
                g->matrixStop = true;
                return;
            }
        }
        const int32_t ruler = e.ElementIndex(std::string(prefix) + "TAKTLEISTE");
        const int32_t matrix = e.ElementIndex(std::string(prefix) + "MATRIX");
        if (rulerFirst) e.PlayMe(ruler, t, 4.0);
        e.PlayMe(matrix, t, 4.0);
        if (!rulerFirst) e.PlayMe(ruler, t, 4.0);
    };
    if (SameName(scene, "HYPERGENERATOR")) follow(m.hyperGenerator, "HG_", false);
    if (SameName(scene, "BASSGENERATOR")) follow(m.bassGenerator, "BG_", false);
    if (SameName(scene, "DRUMMATRIX")) follow(m.drumMatrix, "DM_", true);
}

double UniMatrix::ChordBarMs() const {
    // The chord player keeps its own bar; a base tempo that is missing or
    // rounds to 0 leaves it as it is.
    const double base = shell_.baseTempo;
    const double rounded = std::isfinite(base) ? std::nearbyint(base) : 0;
    return rounded >= 1 ? kChordBarMs * base / rounded : kChordBarMs;
}

void UniMatrix::ChordCursor() {
    ChordGenerator* chord = scenes_.Modules().chordGenerator;
    if (chord == nullptr || !chord->matrixPlay || !SameName(scenes_.Organizer().actualScene, "CHORDGENERATOR")) {
        chordCursor_ = {};
        return;
    }
    SkinEngine& e = *shell_.engine;
    const uint32_t now = shell_.now();
    // Wrap-safe: the clock is a 32-bit tick count.
    const double elapsed = static_cast<double>(static_cast<uint32_t>(now - chord->playStart2)) / ChordBarMs();
    const double before = chordCursor_.running && chordCursor_.start == chord->playStart2 ? chordCursor_.elapsed : 0;
    const int32_t beats = chord->numOfBars;
    // The pattern ends after the last bar it fills: 1 to 4 bars.
    const int32_t endBar = beats >= 13 ? 4 : beats >= 9 ? 3 : beats >= 5 ? 2 : 1;
    static const char* const kBarButtons[] = {"CG_BAR_01", "CG_BAR_02", "CG_BAR_03", "CG_BAR_04"};
    for (int32_t mark = 1; mark < endBar; ++mark)
        if (before < mark && elapsed >= mark) e.PushButton(e.ElementIndex(kBarButtons[mark]));
    chordCursor_ = {true, chord->playStart2, elapsed};
    if (elapsed >= endBar) {
        if (chord->loopy) {
            e.PushButton(e.ElementIndex(kBarButtons[0]));
            chord->playStart2 = now;
            chordCursor_ = {true, now, 0};
        } else {
            e.PushButton(e.ElementIndex("CG_STOP"));
        }
    }
    e.PlayMe(e.ElementIndex("CG_MATRIX"), elapsed, 1.0);
    e.PlayMe(e.ElementIndex("CG_TAKTLEISTE"), elapsed, 1.0);
}

void UniMatrix::StopRequests() {
    const SceneModules m = scenes_.Modules();
    SkinEngine& e = *shell_.engine;
    auto stop = [&e](auto* g, const char* prefix) {
        if (g == nullptr || !g->matrixStop) return;
        e.StopMe(e.ElementIndex(std::string(prefix) + "MATRIX"));
        e.StopMe(e.ElementIndex(std::string(prefix) + "TAKTLEISTE"));
        e.SetButtonStateSilent(e.ElementIndex(std::string(prefix) + "PLAY"), "passive", true);
        g->matrixStop = false;
    };
    stop(m.drumMatrix, "DM_");
    stop(m.hyperGenerator, "HG_");
    stop(m.bassGenerator, "BG_");
    stop(m.chordGenerator, "CG_");
}

}  // namespace kv::shell
