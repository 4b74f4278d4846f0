// One keystroke into a 32,000-character multi-line text box: the character
// goes in, the text is wrapped again and the box repainted (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include "platform/forms/TextBox.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"

namespace {

void TextBoxKeystroke(benchmark::State& state) {
    kv::window::ManualClock clock{1000};
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>(), &clock);
    kv::window::FontLibrary fonts;
    const kv::window::WindowId top = layer.Create(kv::window::kNoWindow, kv::gfx2d::Rect::FromSize(0, 0, 640, 480));
    kv::forms::TextBox box(layer, fonts, true);
    kv::forms::Look look;
    look.font = kv::window::FontSpec{"DejaVu Sans", 10};
    box.SetLook(look);
    box.Create(top, kv::gfx2d::Rect::FromSize(10, 10, 600, 440), "box");
    std::string text;
    for (int i = 0; text.size() < 32000; ++i) text += std::string(size_t(2 + i % 9), char('a' + i % 26)) + ' ';
    text.resize(32000);
    box.SetText(text);
    layer.SetFocus(box.Window());
    box.SetCaret(16000);
    const kv::window::KeyEvent back{kv::window::vk::kBack, 0, 8};
    bool typed = false;
    for (auto _ : state) {
        // Type and take back in turn, so the text keeps its length.
        if (!typed)
            box.OnTextInput(kv::window::TextInputEvent{"x"});
        else
            box.OnKeyDown(back);
        typed = !typed;
    }
    state.counters["lines"] = box.LineCount();
}
BENCHMARK(TextBoxKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
