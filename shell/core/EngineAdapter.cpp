#include "shell/core/EngineAdapter.h"

#include "shell/state/ShellState.h"

namespace kv::shell {
namespace {

// The element states of the skin's button protocol.
int32_t stateNumber(const std::string& state) {
    if (sameName(state, "active")) return skin::kActive;
    if (sameName(state, "invisible")) return skin::kInvisible;
    return skin::kPassive;
}

}  // namespace

int32_t EngineAdapter::Init(const std::string& ini, const std::string& appName, const std::string& appPath,
                            bool onBlack) {
    return e_.init(ini, appName, appPath, {}, onBlack);
}

std::string EngineAdapter::ApplicationSpecial(const std::string& key) {
    return e_.ApplicationRecord.GetSpecialValue(key);
}

std::string EngineAdapter::SceneName(int32_t sceneIndex) {
    if (sceneIndex < 1 || static_cast<size_t>(sceneIndex) >= e_.SceneRecords.size()) return {};
    const auto& r = e_.SceneRecords[static_cast<size_t>(sceneIndex)];
    return r ? r->name : std::string{};
}

skin::ZkElement* EngineAdapter::element(int32_t index) const {
    if (index < 1 || static_cast<size_t>(index) >= e_.Elements.size()) return nullptr;
    return e_.Elements[static_cast<size_t>(index)].get();
}

const skin::ZkTransferbutton* EngineAdapter::record(int32_t index) const {
    if (index < 1 || static_cast<size_t>(index) >= e_.ElementRecords.size()) return nullptr;
    return e_.ElementRecords[static_cast<size_t>(index)].get();
}

int32_t EngineAdapter::ElementIndex(const std::string& name) {
    auto& names = e_.GetNameIndexCollection();
    return !name.empty() && names.has(name) ? names.get(name) : 0;
}

int32_t EngineAdapter::LoadSources(int32_t sceneIndex) {
    // engine call pending: the scene's graphics load with the element classes.
    (void)sceneIndex;
    return 0;
}

int32_t EngineAdapter::PaintScene(int32_t sceneIndex) {
    // engine call pending: painting a whole scene comes with the element classes.
    (void)sceneIndex;
    return 0;
}

uint64_t EngineAdapter::SceneWindowHandle(int32_t sceneIndex) {
    return static_cast<uint64_t>(e_.GetSceneWindowHwnd(sceneIndex));
}

void EngineAdapter::PushButton(int32_t index) {
    if (skin::ZkElement* el = element(index)) el->PushMe(true);
}

void EngineAdapter::SetButtonState(int32_t index, const std::string& state, bool paint) {
    int32_t s = stateNumber(state);
    if (skin::ZkElement* el = element(index)) el->SetElementStateLoud(s, paint);
}

void EngineAdapter::SetButtonStateSilent(int32_t index, const std::string& state, bool paint) {
    int32_t s = stateNumber(state);
    if (skin::ZkElement* el = element(index)) el->SetElementState(s, paint);
}

std::string EngineAdapter::GetButtonState(int32_t index) {
    const skin::ZkElement* el = element(index);
    if (!el) return {};
    switch (el->BStatus) {
        case skin::kActive:
        case skin::kActiveRollover:
            return "active";
        case skin::kInvisible:
            return "invisible";
        default:
            return "passive";
    }
}

void EngineAdapter::SetElementVisible(int32_t index, bool visible) {
    if (skin::ZkElement* el = element(index)) el->SetElementVisible(visible);
}

void EngineAdapter::SetText(int32_t index, const std::string& text, const std::string& colour,
                            const std::string& state) {
    std::string t = text;
    if (skin::ZkElement* el = element(index)) el->SetText(t, colour, state);
}

void EngineAdapter::RefreshElement(int32_t index) {
    if (skin::ZkElement* el = element(index)) el->Paint();
}

std::string EngineAdapter::TextEditGetText(int32_t) {
    // engine call pending: the text field's forwarders come with the text field.
    return {};
}

void EngineAdapter::TextEditSetTextSilent(int32_t, const std::string&) {
    // engine call pending: the text field's forwarders come with the text field.
}

std::string EngineAdapter::ElementSpecial(int32_t index, const std::string& key) {
    const skin::ZkTransferbutton* r = record(index);
    if (!r) return {};
    std::string n, v;
    for (int32_t i = 0; i <= r->GetSpecialNumber(); ++i)
        if (r->GetSpecial(i, n, v) && sameName(n, key)) return v;
    return {};
}

Rect4 EngineAdapter::ElementRect(int32_t index) {
    const skin::ZkTransferbutton* r = record(index);
    if (!r) return {};
    return {r->left, r->top, r->width, r->height};
}

int32_t EngineAdapter::GetScrollerValue(int32_t) {
    // engine call pending: scroller values come with the scroller elements.
    return 0;
}

void EngineAdapter::SetScrollerValueSilent(int32_t, int32_t, bool) {
    // engine call pending: scroller values come with the scroller elements.
}

int32_t EngineAdapter::UniversalBefehl(const std::string&, const std::vector<int32_t>&) {
    // engine call pending: the universal commands come with the engine's run time.
    return 0;
}

void EngineAdapter::MainLoop() {
    // engine call pending: the engine's main-loop pass comes with its run time.
}

void EngineAdapter::CursorPos(int32_t& x, int32_t& y) {
    const window::Point p = layer_.cursorPos();
    x = p.x;
    y = p.y;
}

void EngineAdapter::Minimize() {
    // engine call pending: "UB_Minimize" comes with the universal commands.
}

}  // namespace kv::shell
