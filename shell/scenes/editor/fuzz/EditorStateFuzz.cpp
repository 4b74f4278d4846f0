// libFuzzer target over what the sample editor reads back from the
// settings: the 45 effect state values, the user presets, the EQ lists, the
// lamp list and the last sample's name, as "key=value" lines. Whatever they
// hold, the set-up replays them without failing, every preset and EQ list
// applies, the selected entries stay inside their boxes and every fader
// holds a finite value. Built by scripts/fuzz-editor-state; the seeds in
// fuzz/corpus are replayed by the normal tests.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/scenes/editor/tests/EditorRig.h"

namespace {

using namespace kv::shell;
using namespace kv::shell::test;

constexpr const char* kEqKeys[] = {"FXHiPass", "FXLOPass", "FXBandPass", "FXUser1",
                                   "FXUser2",  "FXUser3",  "FXUser4",    "FXUser5"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EditorEngine engine;
    EditorBridge bridge;
    Lines log;
    FakeWave wave(log, "W"), carrier(log, "C");
    engine.wave = &wave;
    engine.carrier = &carrier;
    ShellState shell;
    shell.engine = &engine;
    shell.bridge = &bridge;
    shell.productValue = "Vimba5";
    shell.random = [](int32_t) { return 3; };
    SceneOrganizer* organizer = nullptr;
    SceneModules modules;
    kv_SampleEditor editor(shell, organizer, modules);
    modules.sampleEditor = &editor;
    engine.command = [&](const std::string& name, int32_t scroll) {
        editor.TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    };

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key(line.substr(0, eq)), value(line.substr(eq + 1));
        bool list = false;
        for (size_t i = 0; i < 8; ++i)
            if (SameName(key, kEqKeys[i])) {
                shell.fxPresets[i] = value;
                list = true;
            }
        if (!list) engine.persisted[key] = value;
    }

    editor.FirstInit();
    editor.SecondInit();
    for (int32_t entry = -1; entry <= 16; ++entry)
        for (int32_t box :
             {editor.ECHO_COMBOBOX_I, editor.REVERB_COMBOBOX_I, editor.POWERSWEEP_COMBOBOX_I, editor.CHORUS_COMBOBOX_I})
            editor.ReadString(box, entry);
    for (int32_t list = -1; list <= 8; ++list) editor.ReadEQString(list);
    for (int32_t list = 0; list < 8; ++list) editor.WriteEQString(list);
    editor.GetFXPresetsGlobal();
    editor.GetUserStringsGlobal();

    if (editor.eqListIndex < 0 || editor.eqListIndex > 7) std::abort();
    for (int32_t box : {editor.pListIndex, editor.cListIndex})
        if (box < 0 || box > 9) std::abort();
    for (int32_t box : {editor.eListIndex, editor.rListIndex})
        if (box < 0 || box > 14) std::abort();
    for (int32_t n = 1; n <= kv_SampleEditor::kFaders; ++n)
        if (!std::isfinite(editor.Fader(n).value)) std::abort();
    if (editor.ttBaseTempo < 1 || !std::isfinite(editor.ttTime) || !std::isfinite(editor.ttTune)) std::abort();
    return 0;
}
