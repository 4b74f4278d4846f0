// Transport exports: play, stop, the loop, the tempo, the play position and
// the metronome.
#include <cmath>

#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/patterns/BarGrid.h"
#include "docmodel/Doc.h"
#ifdef KV_SOUNDGATE_AUDIO
#include "bridge/audio/editor/EditorEngine.h"
#endif

namespace {
// The tempo factor 1.0 is 140 beats per minute.
constexpr double kBaseTempo = 140.0 / 60.0;

// Both null before init and after clean-up: the exports refuse then.

// The generators show the clip of the bar that starts there.
void TellGenerators(double barStart) {
    for (MatrixPattern* g :
         {static_cast<MatrixPattern*>(GrooveGenerator()), static_cast<MatrixPattern*>(HyperGenerator()),
          static_cast<MatrixPattern*>(BassGenerator())})
        if (g != nullptr) g->SetCurrentPosition(barStart);
}
}  // namespace

int MainPlay(int play) {
    if (!HasCurrentDoc()) return -1;
    return Guarded(-1, [&] {
        CurrentDoc().Play(play);
        // A stop also ends the preview of a mini mix.
        if (play == 0) EndMiniMixPreview();
        return 0;
    });
}

int AudioMainLoop(int use, double start, double end) {
    if (!AllFinite(start, end) || start < 0.0 || end < 0.0) return -1;
    return Guarded(-1, [&] {
        CDoc* doc = Document();
        if (doc == nullptr) return -1;
        doc->UseLoop(use);
        // The loop takes in the bar that begins at its end.
        doc->SetLoop(start, end + kBeatsPerBar);
        return 0;
    });
}

int SetMasterPitch(double factor) {
    if (!AllFinite(factor) || factor < 0.0 || !HasCurrentDoc()) return -1;
    return Guarded(-1, [&] {
        CurrentDoc().SetTempo(factor * kBaseTempo);
        return 0;
    });
}

int AudioSeekToBar(double bar) {
    if (!AllFinite(bar) || bar < 0.0) return -1;
    return Guarded(-1, [&] {
        if (Document() == nullptr) return -1;
        const double position = std::floor(bar) * kBeatsPerBar;
        Document()->Seek(position, MM_BEGIN);
        TellGenerators(position);
        return 0;
    });
}

int GetPlayPos(double* position) {
    if (position == nullptr) return -1;
    return Guarded(-1, [&] {
        IPlayer* player = EnginePlayer();
        if (player == nullptr) return -1;
        const double p = player->GetPosition();
        if (std::isfinite(p)) TellGenerators(std::floor(p / kBeatsPerBar) * kBeatsPerBar);
        *position = p;
        return 0;
    });
}

int GetOfflinePlayPos(double* position) {
    if (position == nullptr) return -1;
    return Guarded(-1, [&] {
        if (Engine() == nullptr) return -1;
        double rendered = 0.0;
        Engine()->SetParam(KvId::AudioPlayerPosition, UniPointer(&rendered));
        *position = rendered;
        return 0;
    });
}

double GetMixLength() {
    return Guarded(-1.0, [] { return Document() != nullptr ? Document()->GetLength() / kBeatsPerBar : -1.0; });
}

int AudioUseMetronome(int on) {
    return Guarded(-1, [&] {
        if (Engine() == nullptr) return -1;
        Engine()->SetParam(KvId::MetronomeUse, UniInt(on));
        return 0;
    });
}

int SetMetronomeWave(const char* path) {
    return Guarded(-1, [&] {
        if (path == nullptr || Engine() == nullptr) return -1;
        Engine()->SetParam(KvId::MetronomeWave, UniText(path));
#ifdef KV_SOUNDGATE_AUDIO
        // The sample editor ticks with the same click.
        if (auto* editor = SampleEditor()) editor->SetMetronomeSample(path);
#endif
        return 0;
    });
}
