/*
 * Carries the shell's engine calls to the skin engine and the window layer. Most methods pass
 * their arguments straight on; the others translate between the two sides, turning window ids into
 * references, variant results into integers and missing scene records into empty names. The key
 * receiver is the state managed here: a handler object and a window that the layer connects to it,
 * both made on first use and released with the adapter.
 */
#include "shell/core/EngineAdapter.h"

#include "shell/core/ScreenLevel.h"
#include "shell/state/ShellState.h"

namespace kv::shell {
int32_t EngineAdapter::Init(const std::string& ini, const std::string& appName, const std::string& appPath,
                            bool onBlack) {
    // The level the screen picks, unless MAIN would be cut there.
    const window::Size screen = layer_.ScreenSize();
    // The width has to be known before init runs, because init takes it as its last argument.
    const int32_t force = FittingLevelWidth(appPath, ini, "MAIN", {screen.width, screen.height});
    return e_.init(ini, appName, appPath, {}, onBlack, {}, false, force);
}

std::string EngineAdapter::ApplicationSpecial(const std::string& key) {
    return e_.ApplicationRecord.GetSpecialValue(key);
}

std::string EngineAdapter::SceneName(int32_t sceneIndex) {
    // Scene indices start at 1, so with four records 1 to 3 are accepted and slot 0 is not
    // reachable. The test for values below 1 comes first, which keeps a negative index from
    // turning into a huge size_t.
    if (sceneIndex < 1 || static_cast<size_t>(sceneIndex) >= e_.SceneRecords.size()) return {};
    const auto& r = e_.SceneRecords[static_cast<size_t>(sceneIndex)];
    // A slot in range can still hold no record; the name is then empty, as for a bad index.
    return r ? r->name : std::string{};
}

int32_t EngineAdapter::ElementIndex(const std::string& name) { return e_.GetElementIndex(name); }

int32_t EngineAdapter::LoadSources(int32_t sceneIndex) { return e_.LoadSources(sceneIndex); }

int32_t EngineAdapter::PaintScene(int32_t sceneIndex) { return e_.PaintScene(sceneIndex); }

// Hands the keys sent to the receiver's window to the shell.
class EngineAdapter::KeyReceiver final : public window::WindowHandler {
public:
    // Replaced on each call of KeyReceiverWindow; may be empty.
    std::function<void(int32_t)> onKey;
    // Press and release both report the bare key code, so one keystroke calls onKey twice and the
    // callback cannot tell the two apart.
    void OnKeyDown(const window::KeyEvent& key) override { Pass(key.keyCode); }
    void OnKeyUp(const window::KeyEvent& key) override { Pass(key.keyCode); }

private:
    void Pass(int32_t keyCode) {
        // Calling an empty std::function would throw.
        if (onKey) onKey(keyCode);
    }
};

// Both objects are held by reference and must outlive the adapter, whose destructor still uses the
// layer.
EngineAdapter::EngineAdapter(skin::ZkAppMaster2& engine, window::WindowLayer& layer) : e_(engine), layer_(layer) {}

EngineAdapter::~EngineAdapter() {
    // This runs before the members are freed, so the window is gone before the handler that the
    // layer was given a raw pointer to.
    if (keyReceiverId_ != window::kNoWindow) layer_.Destroy(keyReceiverId_);
}

// Creates the handler and its window on the first call and afterwards swaps only the callback. If
// the layer cannot create the window the answer is 0, the id stays unset, and the next call tries
// again with the handler already made.
uint64_t EngineAdapter::KeyReceiverWindow(std::function<void(int32_t keyCode)> onKey) {
    if (!keyReceiver_) keyReceiver_ = std::make_unique<KeyReceiver>();
    keyReceiver_->onKey = std::move(onKey);
    if (keyReceiverId_ == window::kNoWindow) {
        // Never shown: a top-level window of no size gets no window of the
        // window system.
        keyReceiverId_ = layer_.Create(window::kNoWindow, window::Rect{}, "Receiver");
        if (keyReceiverId_ == window::kNoWindow) return 0;
        // The layer gets a plain pointer while the adapter keeps ownership, so the handler must
        // not be replaced as long as the window exists.
        layer_.SetHandler(keyReceiverId_, keyReceiver_.get());
    }
    return reinterpret_cast<uint64_t>(layer_.Ref(keyReceiverId_));
}

uint64_t EngineAdapter::SceneWindowHandle(int32_t sceneIndex) {
    // Modules are given a window as the layer's reference to it (kept for the
    // layer's life), never as a bare id they could not check.
    return reinterpret_cast<uint64_t>(layer_.Ref(e_.GetSceneWindowHwnd(sceneIndex)));
}

void EngineAdapter::PushButton(int32_t index) { e_.PushButton(index); }

void EngineAdapter::SetButtonState(int32_t index, const std::string& state, bool paint) {
    e_.SetButtonState(index, state, paint);
}

void EngineAdapter::SetButtonStateSilent(int32_t index, const std::string& state, bool paint) {
    e_.SetButtonStateSilent(index, state, paint);
}

std::string EngineAdapter::GetButtonState(int32_t index) { return e_.GetButtonState(index); }

void EngineAdapter::SetElementVisible(int32_t index, bool visible) { e_.SetElementVisible(index, visible); }

void EngineAdapter::SetText(int32_t index, const std::string& text, const std::string& colour,
                            const std::string& state) {
    e_.SetText(index, text, colour, state);
}

void EngineAdapter::RefreshElement(int32_t index) { e_.RefreshElement(index); }

std::string EngineAdapter::TextEditGetText(int32_t element) { return e_.TextEdit_GetText(element); }

void EngineAdapter::TextEditSetTextSilent(int32_t element, const std::string& text) {
    e_.TextEdit_SetTextSilent(element, text);
}

std::string EngineAdapter::ElementSpecial(int32_t index, const std::string& key) {
    return e_.GetElemetSpecial(index, key);
}

Rect4 EngineAdapter::ElementRect(int32_t index) {
    // The last two values are width and height, not the right and bottom edges.
    return {e_.GetElemetLeft(index), e_.GetElemetTop(index), e_.GetElemetWidth(index), e_.GetElemetHeight(index)};
}

int32_t EngineAdapter::GetScrollerValue(int32_t index) { return e_.GetScrollerValue(index); }

void EngineAdapter::SetScrollerValueSilent(int32_t index, int32_t value, bool paint) {
    e_.SetScrollerValueSilent(index, value, paint);
}

// Runs a named engine command with integer arguments and reduces its variant result to an integer:
// a number comes back as it is, true as -1, false as 0, and a text or other type as 0. A caller
// therefore cannot tell false from a result that is not a number.
int32_t EngineAdapter::UniversalBefehl(const std::string& name, const std::vector<int32_t>& values) {
    // The range constructor wraps each integer in a ZkValue, leaving the caller's vector
    // untouched.
    std::vector<skin::ZkValue> v(values.begin(), values.end());
    const skin::ZkValue r = e_.UniversalBefehl(name, v);
    if (const auto* i = std::get_if<int32_t>(&r)) return *i;
    if (const auto* b = std::get_if<bool>(&r)) return *b ? -1 : 0;
    return 0;
}

void EngineAdapter::MainLoop() { e_.MainLoop(); }

void EngineAdapter::CursorPos(int32_t& x, int32_t& y) {
    const window::Point p = layer_.CursorPos();
    x = p.x;
    y = p.y;
}

void EngineAdapter::Minimize() {
    // The command takes the main scene's index as text: without a value it
    // does nothing.
    std::vector<skin::ZkValue> main{std::to_string(e_.GetSceneIndex("MAIN"))};
    e_.UniversalBefehl("UB_Minimize", main);
}

}  // namespace kv::shell
