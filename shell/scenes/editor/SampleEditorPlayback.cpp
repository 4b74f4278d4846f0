// Playback of the edited sample: the hand-off of the selection (or the whole
// sample) into the audio side's edit buffer, the play line that follows the
// audio side's position, the scrollers that mirror the display, and the
// power sweep's curve.
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/WaveDisplay.h"

namespace kv::shell {
namespace {

// The play line and the lamps are not redrawn more often than this (ms).
constexpr uint32_t kSweepRedraw = 100;
constexpr uint32_t kLampPass = 125;

// Whether the clock has reached the moment (a 32-bit clock that wraps).
bool Reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

bool kv_SampleEditor::StreamEditSample() {
    WaveDisplay* w = Wave();
    if (!w) return false;
    SoundBridge& b = *shell_.bridge;
    const int32_t start = w->UserFunction("GetSelectionStart");
    const int32_t end = w->UserFunction("GetSelectionEnd");
    const int32_t length = end - start > 0 ? end - start : w->UserFunction("GetLengthSamples");
    const bool changed = w->UserFunction("DataChangedSinceLastPlayback") != 0;
    if (streamStart < 0) streamStart = start;
    if (length <= 0) return false;
    // The control writes only into a buffer the audio side handed out for
    // exactly these frames; without one nothing is streamed, and the next
    // play streams again.
    const std::span<int16_t> buffer = b.AlocateEditSample(length);
    if (buffer.data() == nullptr || buffer.size() != static_cast<size_t>(length) * 2) return false;
    if (length != streamLength || start != streamStart || changed) {
        b.EditorDataChanged();
        streamLength = length;
        streamStart = start;
    }
    w->UserFunction("Play");
    w->Stream(buffer);
    w->UserFunction("Stop");
    return true;
}

void kv_SampleEditor::EditorPass() {
    if (!resolved_) return;
    if (playEditor) FollowPlayback();
    for (WaveDisplay* w : {sampleEditorWave_, vocoderCarrierWave_})
        if (w) w->Tick();
    if (!organizer_ || !SameName(organizer_->actualScene, "FXBOX")) return;
    const uint32_t now = shell_.now ? shell_.now() : 0;
    if (ledPassOnce_ && !Reached(now, nextLedPass_)) return;
    ledPassOnce_ = true;
    nextLedPass_ = now + kLampPass;
    FlickerLeds();
}

void kv_SampleEditor::FollowPlayback() {
    SoundBridge& b = *shell_.bridge;
    const int32_t pos = b.GetNoStreamedSamples();
    if (pos < 0) {
        // The end: as a click on the stop button.
        shell_.engine->SetButtonState(STOP_I, "passive", true);
        if (playEditor) StopPlayback();
        return;
    }
    WaveDisplay* w = Wave();
    if (pos < lastPos) {
        // A new playback or a loop's wrap: the play line starts again.
        lastPos = 0;
        if (w) {
            w->UserFunction("Stop");
            w->UserFunction("Play");
        }
    }
    const uint32_t now = shell_.now ? shell_.now() : 0;
    if (!sweepDrawnOnce_ || Reached(now, nextSweepDraw_)) {
        sweepDrawnOnce_ = true;
        SetPowerSweepDisplay();
        nextSweepDraw_ = now + kSweepRedraw;
    }
    if (w) w->UserFunctionL("StreamToNowhere", pos - lastPos);
    lastPos = pos;
}

void kv_SampleEditor::UpDateScrollerFromEditor() {
    WaveDisplay* w = Wave();
    if (!w) return;
    SkinEngine& e = *shell_.engine;
    editorScroll = w->UserFunction("GetScroll1000") / 1000.0;
    e.SetScrollerValueSilent(Element("FX_WAVE_SCROLL"), RoundEven(editorScroll * 1000.0), true);
    // An empty display shows all there is: its zoom scroller stands at the
    // whole view, as it does for a sample just loaded.
    editorZoom = w->UserFunction("GetLengthSamples") > 0 ? w->UserFunction("GetZoom1000") / 1000.0 : 1.0;
    e.SetScrollerValueSilent(ZOOM_SCROLL_I, RoundEven((1.0 - editorZoom) * 1000.0), true);
}

void kv_SampleEditor::UpDateEditorFromZoomScroller(double& value) {
    if (value == -1.0) value = shell_.engine->GetScrollerValue(ZOOM_SCROLL_I) / 1000.0;
    if (WaveDisplay* w = Wave()) w->UserFunctionF("Zoom", static_cast<float>(1.0 - value));
}

void kv_SampleEditor::UpDateEditorFromWaveScroller(double value) {
    if (WaveDisplay* w = Wave()) w->UserFunctionF("Scroll", static_cast<float>(value));
}

double kv_SampleEditor::SweepKnobX(int32_t knob) {
    // The step is taken in single precision, as the display always had it.
    const float step = 1000.0f / 24.0f;
    return static_cast<double>(step) * knob;
}

void kv_SampleEditor::ResetPowerSweepDisplay() {
    const int32_t display = Element("FX_POWERSWEEP_DISPLAY");
    for (int32_t i = 1; i <= kSweepKnobs; ++i)
        shell_.engine->TimeAndTune_SetValues(display, SweepKnobX(i), SweepKnobX(i), i);
}

void kv_SampleEditor::SetPowerSweepDisplay() {
    const int32_t display = Element("FX_POWERSWEEP_DISPLAY");
    for (int32_t i = 1; i <= kSweepKnobs; ++i) {
        const double v = shell_.bridge->GetSweepSliderValue(i / 23.0, kSweepKnobs);
        shell_.engine->TimeAndTune_SetValues(display, SweepKnobX(i), v * 1000.0, i);
    }
}

}  // namespace kv::shell
