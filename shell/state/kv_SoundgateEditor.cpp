// The bridge client's calls of the sample editor's player.
#include <cmath>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

namespace {
using IntCall = int (*)(int);
using DoubleCall = int (*)(double);
constexpr int32_t kRefused = -1;
}  // namespace

// The type of the first argument selects the overload, and with it both the export's name and its
// C signature. EditorParameter values travel as double, the other two kinds as int, so an
// enumerator must belong to the type that matches its export.
int32_t kv_Soundgate::EditorSet(EditorSwitch which, int32_t on) {
    return Pass<IntCall>(EditorExportName(which), kRefused, on);
}

int32_t kv_Soundgate::EditorSet(EditorParameter which, double value) {
    // NaN and the infinities are turned away before the export is looked up, so they cannot reach
    // the player.
    if (!std::isfinite(value)) return kRefused;
    return Pass<DoubleCall>(EditorExportName(which), kRefused, value);
}

int32_t kv_Soundgate::EditorSet(EditorWhole which, int32_t value) {
    return Pass<IntCall>(EditorExportName(which), kRefused, value);
}

std::span<int16_t> kv_Soundgate::AlocateEditSample(int32_t frames) {
    // The previous span is dropped before anything can fail. Each early return therefore hands
    // back an empty span, and editorSample does not go on pointing at an earlier buffer.
    editorSample = {};
    if (!audioPI || frames <= 0) return editorSample;
    const auto fn = Bound<decltype(&::AlocateEditSample)>("AlocateEditSample");
    if (!fn) return editorSample;
    int16_t* address = nullptr;
    // A failed request leaves no buffer to write into: the pointer is only
    // taken with the bridge's success and a real address.
    if (fn(frames, &address) < 0 || address == nullptr) return editorSample;
    // Two 16-bit values per frame: 100 frames give a span of 200 elements. The span only views
    // memory whose address the bridge supplied and does not own it.
    editorSample = std::span<int16_t>(address, static_cast<size_t>(frames) * 2);
    return editorSample;
}

int32_t kv_Soundgate::EditorDataChanged() {
    return Pass<decltype(&::EditorDataChanged)>("EditorDataChanged", kRefused);
}

int32_t kv_Soundgate::GetNoStreamedSamples() {
    return Pass<decltype(&::GetNoStreamedSamples)>("GetNoStreamedSamples", kRefused);
}

int32_t kv_Soundgate::EditSaveSample(const std::string& path) {
    if (!audioPI) return kRefused;
    const auto fn = Bound<decltype(&::EditSaveSample)>("EditSaveSample");
    return fn ? fn(path.c_str()) : kRefused;
}

int32_t kv_Soundgate::EQSetFader(int32_t fader, double value) {
    if (!std::isfinite(value)) return kRefused;
    return Pass<decltype(&::EQSetFader)>("EQSetFader", kRefused, fader, value);
}

int32_t kv_Soundgate::EQReset() { return Pass<decltype(&::EQReset)>("EQReset", kRefused); }

int32_t kv_Soundgate::VocoderSetSound(const std::string& path) {
    if (!audioPI) return kRefused;
    const auto fn = Bound<decltype(&::VocoderSetSound)>("VocoderSetSound");
    return fn ? fn(path.c_str()) : kRefused;
}

double kv_Soundgate::GetSweepSliderValue(double position, int32_t points) {
    const double v = Pass<decltype(&::GetSweepSliderValue)>("GetSweepSliderValue", 0.0, position, points);
    // NaN, infinite and negative answers all become 0.0, which is also the fallback. A caller
    // cannot tell a failed call from a true 0.
    return std::isfinite(v) && v >= 0 ? v : 0.0;
}

}  // namespace kv::shell
