// The equaliser page: 21 faders, each moved alone or dragging up to five
// neighbours on each side, and the eight EQ presets as "$%$" lists.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

constexpr const char* kSeparator = "$%$";
// How much of a linked move a neighbour follows, by distance 1..5 (percent).
constexpr std::array<int32_t, 6> kLinkWeights = {0, 90, 60, 35, 20, 10};

bool IsPreset(int32_t listIndex) { return listIndex >= 0 && listIndex < kv_SampleEditor::kEqPresets; }

}  // namespace

std::string kv_SampleEditor::DefaultEQString(int32_t listIndex) {
    if (!IsPreset(listIndex)) return {};
    std::array<double, kFaders> values{};
    values.fill(500);
    constexpr std::array<double, 5> kEdge = {0, 0, 100, 250, 400};
    const bool low = listIndex == 0 || listIndex == 2;   // high pass and band pass cut the lows
    const bool high = listIndex == 1 || listIndex == 2;  // low pass and band pass cut the highs
    for (size_t i = 0; i < kEdge.size(); ++i) {
        if (low) values[i] = kEdge[i];
        if (high) values[kFaders - 1 - i] = kEdge[i];
    }
    std::string list;
    for (double v : values) list += NumberText(v) + kSeparator;
    return list;
}

void kv_SampleEditor::SetEQFader(int32_t fader, double value) {
    if (fader < 1 || fader > kFaders) return;
    value = std::min(std::max(value, 0.0), 1000.0);
    EqFader& f = eqFaders_[static_cast<size_t>(fader)];
    f.value = value;
    shell_.engine->SetScrollerValueSilent(f.element, RoundEven(value), true);
    // The audio side counts its faders from 0.
    shell_.bridge->EQSetFader(fader - 1, value / 1000.0);
}

void kv_SampleEditor::OrganizeEQ(const std::string& elementName, int32_t, const std::string& text) {
    if (elementName.size() < 2) return;
    const int32_t k = std::atoi(elementName.substr(elementName.size() - 2).c_str());
    if (k < 1 || k > kFaders) return;
    const double moved = ReadNumber(text).value_or(0.0);
    EqFader& f = eqFaders_[static_cast<size_t>(k)];
    if (faderLink_) {
        const double delta = moved - f.value;
        for (int32_t d : {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}) {
            const int32_t n = k + d;
            if (n < 1 || n > kFaders) continue;
            const double weight = kLinkWeights[static_cast<size_t>(std::abs(d))];
            SetEQFader(n, eqFaders_[static_cast<size_t>(n)].value + weight * delta / 100.0);
        }
    }
    // The element's own range bounds the dragged fader.
    f.value = moved;
    shell_.bridge->EQSetFader(k - 1, moved / 1000.0);
}

std::string kv_SampleEditor::WriteEQString(int32_t listIndex) {
    std::string list;
    for (int32_t n = 1; n <= kFaders; ++n) list += NumberText(eqFaders_[static_cast<size_t>(n)].value) + kSeparator;
    if (IsPreset(listIndex)) shell_.fxPresets[static_cast<size_t>(listIndex)] = list;
    return list;
}

void kv_SampleEditor::ReadEQString(int32_t listIndex) {
    // An index outside the presets names no list (and no default to fall back on).
    if (!IsPreset(listIndex)) return;
    const std::string& stored = shell_.fxPresets[static_cast<size_t>(listIndex)];
    if (stored.empty()) {
        ClearEQ(listIndex);
        return;
    }
    std::string_view rest = stored;
    for (int32_t n = 1; n <= kFaders; ++n) {
        const size_t at = rest.find(kSeparator);
        // A short list moves the faders it has.
        if (at == std::string_view::npos) break;
        const std::optional<double> value = ReadNumber(rest.substr(0, at));
        rest.remove_prefix(at + 3);
        // A field that is no number leaves its fader as it is.
        if (!value) continue;
        EqFader& f = eqFaders_[static_cast<size_t>(n)];
        f.value = *value;
        shell_.engine->SetScrollerValueSilent(f.element, RoundEven(*value), true);
        shell_.bridge->EQSetFader(n - 1, *value / 1000.0);
    }
}

void kv_SampleEditor::ClearEQ(int32_t listIndex) {
    if (!IsPreset(listIndex)) return;
    shell_.fxPresets[static_cast<size_t>(listIndex)] = DefaultEQString(listIndex);
    ReadEQString(listIndex);
}

}  // namespace kv::shell
