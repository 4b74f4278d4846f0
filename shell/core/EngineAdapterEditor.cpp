// The sample editor's parts of the engine: the wave displays' controls, as
// the scenes drive them, and the two-axis sliders.
#include <algorithm>

#include "kv/waveeditor/waveeditor.h"
#include "shell/core/EngineAdapter.h"
#include "shell/state/WaveDisplay.h"
#include "skin/engine/ZkElement.h"

namespace kv::shell {

namespace {

// A wave display element's control behind the scenes' interface.
class ControlDisplay final : public WaveDisplay {
public:
    // Keeps references to both objects and owns neither, so the wrapper is usable only while the
    // element and its control live.
    ControlDisplay(skin::ZkElement& element, KvWaveEditorCtrl& control) : element_(element), control_(control) {}

    int32_t UserFunction(std::string_view verb) override { return control_.UserFunction(verb); }
    int32_t UserFunctionL(std::string_view verb, int32_t v) override { return control_.UserFunctionL(verb, v); }
    int32_t UserFunctionF(std::string_view verb, float v) override { return control_.UserFunctionF(verb, v); }
    int32_t UserFunctionS(std::string_view verb, std::string_view t) override {
        return control_.UserFunctionS(verb, t);
    }
    int32_t UserFunctionSSS(std::string_view verb, std::string_view a, std::string_view b,
                            std::string_view c) override {
        return control_.UserFunctionSSS(verb, a, b, c);
    }
    // Picks an editing call by its exact, case-sensitive name. The control's own result is
    // returned where it is used, and an unknown name gives 0 without touching the control.
    int32_t Edit(std::string_view method) override {
        if (method == "Cut") return control_.Cut();
        if (method == "Copy") {
            control_.Copy();
            // Copy's outcome is not taken from the control, so this branch reports 1 each time.
            return 1;
        }
        if (method == "Paste") return control_.Paste();
        if (method == "Trim") return control_.Trim();
        if (method == "SetSilence") return control_.SetSilence();
        if (method == "Normalize") return control_.Normalize();
        if (method == "Undo") return control_.Undo();
        if (method == "Redo") return control_.Redo();
        return 0;
    }
    int32_t FadeIn(int32_t type) override { return control_.FadeIn(type); }
    int32_t FadeOut(int32_t type) override { return control_.FadeOut(type); }
    int32_t LoadMix(std::string_view path) override { return control_.LoadMix(path); }
    // The control takes the header choice as a number, 1 for with and 0 for without.
    int32_t Save(std::string_view path, bool header) override { return control_.Save(path, header ? 1 : 0); }
    // Fills the caller's buffer in place and reports 1 whatever the control did, so silence is not
    // signalled as a failure. Clearing has to come first: samples left over from the previous
    // block would otherwise be mixed into the new one.
    int32_t Stream(std::span<int16_t> frames) override {
        // The control mixes its range in: what it does not supply stays silent.
        std::fill(frames.begin(), frames.end(), int16_t{0});
        control_.Stream(frames);
        return 1;
    }
    // Goes through the element, not straight to the control like the calls above.
    void Tick() override { element_.TickControl(); }

private:
    skin::ZkElement& element_;
    KvWaveEditorCtrl& control_;
};

}  // namespace

WaveDisplay* EngineAdapter::WaveEditorControl(int32_t element) {
    // Element 0 stands for no element and is not looked up.
    skin::ZkElement* e = element != 0 ? e_.GetWaveeditorElement(element) : nullptr;
    KvWaveEditorCtrl* control = e ? e->WaveEditorControl() : nullptr;
    // Leaving before the map is touched matters, because operator[] would add an empty entry for
    // an element that has no control.
    if (control == nullptr) return nullptr;
    // A reference to the map's slot, so that the assignment below stores the new wrapper in the
    // map.
    std::unique_ptr<WaveDisplay>& display = displays_[element];
    if (!display) display = std::make_unique<ControlDisplay>(*e, *control);
    // The map keeps ownership. Adding wrappers for other elements does not move this one, so the
    // pointer stays good.
    return display.get();
}

void EngineAdapter::LoadSample(int32_t element, const std::string& path) {
    // Any element by its index: a wave graph draws the file, others ignore it.
    if (skin::ZkElement* e = element != 0 ? e_.GetWaveeditorElement(element) : nullptr)
        e->LoadSample(path, e_.SourceMaster());
}

void EngineAdapter::TimeAndTune_SetValues(int32_t element, double x, double y, int32_t knob) {
    // The two axis values and the knob number are passed on without any range check.
    e_.TimeAndTune_SetValues(element, x, y, knob);
}

}  // namespace kv::shell
