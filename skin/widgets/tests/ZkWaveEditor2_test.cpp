// The wave display element on an engine: which sample it loads, which form
// the skin chose, the control in the scene window and its notices to the host.
#include "skin/widgets/ZkWaveEditor2.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "activex/waveeditor/WaveEditorControl.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/widgets/ControlLibraries.h"
#include "skin/widgets/tests/WidgetsFixture.h"
#include "testing/WavBytes.h"

namespace kv::skin::test {
namespace {

struct WaveEditorFixture : WidgetsFixture {
    void SetUp() override {
        WidgetsFixture::SetUp();
        SetWaveEditorMaker(
            [] { return std::make_unique<kv::waveeditor::CKvWaveEditorCtrlCtrl>(kv::waveeditor::ProcessWaveStore()); });
        engine->LoadPersistence();
        std::vector<int16_t> ramp(2 * 44100);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>((i % 200) * 100 - 10000);
        kv::test::WriteWav((scratch / "loop.wav").string(), ramp, 2, 44100);
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        SetWaveEditorMaker({});
    }
    int32_t AddWave(const std::vector<std::pair<std::string, std::string>>& specials, const std::string& persist = {}) {
        const int32_t i = AddElement("FX_WAVEEDITOR", "WAVEEDITOR", "MAIN", "", specials);
        GetRecord(i).left = 10;
        GetRecord(i).top = 20;
        GetRecord(i).width = 300;
        GetRecord(i).height = 100;
        GetRecord(i).Persistent = persist;
        return i;
    }
    ZkWaveEditor2& Wave(int32_t i) { return Widget<ZkWaveEditor2>(i); }
};

TEST_F(WaveEditorFixture, AStoredSampleWinsOverTheSkinsAndTheSkinChoosesTheForm) {
    const struct {
        const char* stored;
        const char* special;
        const char* newEditor;
        const char* path;  // below the application folder
        const char* form;
    } rows[] = {
        {"", "loop.wav", "TRUE", "loop.wav", "kVEditorNew"},
        {"/elsewhere/x.wav", "loop.wav", "true", "/elsewhere/x.wav", "kVEditorNew"},
        {"", "sub\\loop.wav", "yes", "sub/loop.wav", "kVEditor"},
        {"", "", "", "", "kVEditor"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.special);
        // Each row starts from a new engine, so no record or stored value of the row before it is
        // left. The row loop therefore needs both calls, and the scratch path is read only after
        // them.
        TearDown();
        SetUp();
        std::vector<std::pair<std::string, std::string>> specials = {{"NEWEditor", row.newEditor}};
        if (*row.special) specials.emplace_back("SAMPLEPATH", row.special);
        const int32_t i = AddWave(specials, *row.stored ? "User1" : "");
        // The value is stored under the name AddWave gives the element, in the place its record
        // names as Persistent. Rows without a stored value leave Persistent empty and so show the
        // skin's own path.
        if (*row.stored)
            engine->PersistanceMaster()->SetPersistantValue(ZkPersistanceMaster2::CPersistenz("User1"), "FX_WAVEEDITOR",
                                                            row.stored);
        Build();
        // Joining with an empty name leaves a separator at the end of the scratch folder. The last
        // row, with no sample at all, thus expects the bare folder with its separator, not an
        // empty string.
        const std::string expected = row.path[0] == '/' ? std::string(row.path) : (scratch / "").string() + row.path;
        EXPECT_EQ(Wave(i).Samplepath(), expected);
        EXPECT_EQ(Wave(i).FormName(), row.form);
        // Both forms host this system's control.
        EXPECT_NE(Wave(i).WaveEditorControl(), nullptr);
    }
}

TEST_F(WaveEditorFixture, TheControlLiesAtTheElementAndItsNoticesBecomeCommands) {
    const int32_t i = AddWave({{"SAMPLEPATH", "loop.wav"}, {"NEWEditor", "true"}});
    Build();
    engine->SetScene(1, {});
    engine->PaintScene(1);
    layer->Pump();
    KvWaveEditorCtrl* control = Wave(i).WaveEditorControl();
    ASSERT_NE(control, nullptr);
    // The ramp holds 88200 values in two channels, so the length counted in sample frames is
    // 44100.
    EXPECT_EQ(control->UserFunction("GetLengthSamples"), 44100);
    host.calls.clear();
    control->UserFunctionF("Zoom", 0.5f);
    // Only the start of the call is compared, up to the element's index, so the values the notice
    // carries after it are left open.
    const std::string scrolled = "Befehl FX_WAVEEDITOR WE_Scrolled FX_WAVEEDITOR " + std::to_string(i);
    EXPECT_NE(std::find_if(host.calls.begin(), host.calls.end(),
                           [&](const std::string& c) { return c.rfind(scrolled, 0) == 0; }),
              host.calls.end())
        << (host.calls.empty() ? std::string("no calls") : host.calls.front());
    // A press on the element changes only its click state; no command.
    host.calls.clear();
    Wave(i).PushMe();
    EXPECT_EQ(Wave(i).ClickState(), 2);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WaveEditorFixture, WithoutTheLibraryTheDisplayStaysEmpty) {
    // This replaces the maker from SetUp before Build runs, so the element is given a null
    // control.
    SetWaveEditorMaker([] { return std::unique_ptr<KvWaveEditorCtrl>(); });
    const int32_t i = AddWave({{"SAMPLEPATH", "loop.wav"}});
    Build();
    engine->SetScene(1, {});
    engine->PaintScene(1);
    EXPECT_EQ(Wave(i).WaveEditorControl(), nullptr);
    // Nothing is expected of these two calls except that they return with no control to act on.
    Wave(i).TickControl();
    Wave(i).LoadSample((scratch / "loop.wav").string(), nullptr);
}

}  // namespace
}  // namespace kv::skin::test
