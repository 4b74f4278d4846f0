// The demo song a new user is offered, in the real program on a private X
// desktop: the first start leaves it in the Mix folder, Ctrl+O with its name
// opens it, Space plays it and it is heard. Its mixer comes with it: saved
// again under another name, the song holds the demo's own faders and master
// effects, not the strips' defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/state/kv_Mix.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

// A value of a mix's set text, read by the program's own persistence store.
std::string DemoSetValue(const std::string& set, const std::string& key) {
    kv::skin::ZkPersistanceMaster2 store;
    return store.SetPersistanceString(5, set) ? store.GetPersistantValue(key, 5) : "(not a set)";
}

TEST(DemoSongDesktop, OpenedWithCtrlOItPlaysWithItsOwnMixer) {
    ProgramDesktop run{{.name = "demosong", .log = true}};
    KV_SKIP_UNLESS_RUNNING(run);
    const fs::path shipped = ProgramDesktop::ProgramFolder() / "Demo.mix";
    if (!fs::exists(shipped)) GTEST_SKIP() << "the demo song is not built";
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const fs::path offered = run.Data() / "Mix" / "Demo.mix";
    ASSERT_TRUE(fs::exists(offered)) << "the first start did not offer the demo";

    kv::test::XDesktop& desk = run.Desk();
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_NE(main, nullptr);
    // The dialogs open over the middle of MAIN.
    const int32_t mx = run.MainX() + main->windowWidth / 2, my = run.MainY() + main->windowHeight / 2;
    desk.MoveTo(2, 2);
    const uint32_t closed = desk.GetPixel(mx, my);
    auto shown = [&] { return desk.GetPixel(mx, my) != closed; };
    // An opened song is wound back to its start once it is in, and the
    // debug log shows it: first the song the program starts with, then the
    // demo. The dialog opens once the first one is in.
    auto opened = [&] {
        const std::string log = run.Log(), mark = "AudioSeekToBar: 0";
        size_t count = 0;
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++count;
        return count;
    };
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return opened() >= 1; })) << "the first song was not opened";

    run.CtrlKey("o");
    ASSERT_TRUE(ProgramDesktop::Wait(shown)) << "Ctrl+O showed no dialog";
    // The name as it is spelt: file names are case-sensitive here.
    desk.KeyDown("Shift_L");
    desk.GetKey("d");
    desk.KeyUp("Shift_L");
    run.Type("emo");
    desk.GetKey("Return");
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return !shown(); })) << "the dialog did not take the name";
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return opened() >= 2; })) << "the demo was not opened";
    run.Grab("demo-opened");

    // The empty first song is silent: sound now comes from the demo.
    const Place name = run.PlaceOf("MA_DISPLAY_NAME");
    desk.MoveTo(name.Cx(), name.Cy());
    const size_t from = run.SoundLevels().size();
    desk.GetKey("space");
    EXPECT_TRUE(run.SoundRises(from)) << "the demo was not heard";
    run.Grab("demo-playing");
    desk.GetKey("space");
    EXPECT_TRUE(run.SoundFalls()) << "Space did not stop the demo";

    // Saved again, the song holds what the mixer shows after opening it.
    const fs::path again = run.Data() / "Mix" / "heard.mix";
    run.CtrlKey("s");
    ASSERT_TRUE(ProgramDesktop::Wait(shown)) << "Ctrl+S showed no dialog";
    run.Type("heard");
    desk.GetKey("Return");
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return !shown(); })) << "the save dialog stayed";
    kv_Mix::Parsed saved, demo;
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return kv_Mix::ParseContainer(kv::test::ReadFileText(again), saved); }))
        << "the song was not saved as " << again;
    ASSERT_TRUE(kv_Mix::ParseContainer(kv::test::ReadFileText(shipped), demo));
    const struct {
        const std::string kv_Mix::Parsed::*set;
        const char* key;
    } kept[] = {
        {&kv_Mix::Parsed::set6, "mxVol01"},    {&kv_Mix::Parsed::set6, "mxVol02"},
        {&kv_Mix::Parsed::set6, "mxPan02"},    {&kv_Mix::Parsed::set5, "mxRev01"},
        {&kv_Mix::Parsed::set5, "mxRevOn"},    {&kv_Mix::Parsed::set5, "mxRevVol"},
        {&kv_Mix::Parsed::set5, "mxStereoOn"}, {&kv_Mix::Parsed::set5, "mxStereoInt"},
    };
    for (const auto& k : kept) {
        const std::string want = DemoSetValue(demo.*k.set, k.key);
        EXPECT_FALSE(want.empty()) << "the demo stores no " << k.key;
        EXPECT_EQ(DemoSetValue(saved.*k.set, k.key), want) << k.key;
    }
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
