// The pool's panels in the real program on a private X desktop. The file
// explorer: a user whose home holds Samples/loop.wav opens the pool, shows
// the explorer over the archive view, opens the folder, previews the loop
// with a double click (it reaches the sound output) and drags it onto track
// 2, where it becomes a clip; a category button brings the archive view
// back. The web archive, its server set to a loopback server: its page
// shows, and its link to beat.wav dragged onto track 1 is downloaded and
// becomes a clip. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "activex/explorer/FolderEntries.h"
#include "testing/FileBytes.h"
#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

// The explorer's list and tree colour (red 255, green 239, blue 208).
constexpr uint32_t kExplorerBack = 0xFFEFD0;
// The list's rows: the list library's default font height.
constexpr int32_t kRowHeight = 13;

// HOME for the program this test starts (it inherits the test's).
class ProgramHome {
public:
    explicit ProgramHome(const fs::path& home) {
        if (const char* h = std::getenv("HOME")) old_ = h;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ProgramHome() {
        if (old_) {
            ::setenv("HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

private:
    std::optional<std::string> old_;
};

// Two seconds of a loud 440 Hz tone, stereo.
std::vector<int16_t> Loop() {
    std::vector<int16_t> out;
    for (int i = 0; i < 88200; ++i) {
        const int16_t v = (i / 50) % 2 == 0 ? 12000 : -12000;
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

class PoolPanelsDesktop : public ::testing::Test {
protected:
    PoolPanelsDesktop() {
        fs::create_directories(home.Path() / "Samples");
        kv::test::WriteWav((home.Path() / "Samples" / "loop.wav").string(), Loop(), 2);
    }
    kv::test::XDesktop& Desk() { return run.Desk(); }
    Place InPool(const char* element) { return run.PlaceOf(element, "SAMPLEPOOL"); }
    bool Shown(const char* button, bool lit) {
        const kv::skin::ZkSceneRecord* pool = run.Skin().Scene("SAMPLEPOOL");
        return pool &&
               bool(run.ShowsElement(button, run.MainX() + pool->windowLeft, run.MainY() + pool->windowTop, lit));
    }
    // The explorer's colour at the bottom left of the tree pane, which its
    // folders never reach.
    bool ExplorerShown(const Place& view) {
        return (Desk().GetPixel(view.x + 6, view.y + view.h - 6) & 0xFFFFFF) == kExplorerBack;
    }
    // A place in the list's row (from 0) of the explorer over view.
    std::pair<int32_t, int32_t> ListRow(const Place& view, int row) {
        const int32_t listLeft = (view.w - 3 + 1) / 2 + 3;
        return {view.x + listLeft + 12, view.y + row * kRowHeight + kRowHeight / 2};
    }
    // The row of an entry of a folder as the explorer lists it (the program
    // may have made folders of its own in the home).
    static int RowOf(const fs::path& folder, const std::string& name) {
        const auto entries = kv::explorer::ReadFolder(folder);
        for (size_t i = 0; entries && i < entries->size(); ++i)
            if ((*entries)[i].name == name) return static_cast<int>(i);
        return -1;
    }
    void DoubleClick(std::pair<int32_t, int32_t> at, const std::string& what) {
        Desk().MoveTo(at.first, at.second);
        EXPECT_TRUE(run.WaitTakenIn("the pointer on " + what));
        Desk().Click(at.first, at.second);
        Desk().Click(at.first, at.second);
        EXPECT_TRUE(run.WaitTakenIn("the double click on " + what));
    }
    // Light pixels along the middle of a track's row.
    int RowLight(int track) {
        const Place name = run.PlaceOf("MA_TEXT_TRACK0" + std::to_string(track));
        const Place window = run.PlaceOf("MA_TRACKWINDOW");
        int n = 0;
        for (uint32_t c : Desk().GetArea(window.x, name.Cy() - 2, window.w, 5)) n += Light(c) ? 1 : 0;
        return n;
    }

    kv::test::TempFolder home{"kv-panels-home"};
    ProgramHome programHome{home.Path()};
    ProgramDesktop run{{.name = "panels"}};
};

TEST_F(PoolPanelsDesktop, TheExplorerBrowsesPreviewsAndDragsALoopOntoATrack) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_Explorer.so"))
        GTEST_SKIP() << "the explorer library is not built";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place view = InPool("SP_SAMPLE_WINDOW");
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the pool open", [&] { return Shown("SP_BASS", false); }));

    run.Click(InPool("SP_EXPLORER"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the explorer over the archive view", [&] { return ExplorerShown(view); }));
    EXPECT_TRUE(run.Settled(view, 4));
    run.Grab("explorer");

    // Into Samples, where loop.wav is the only entry.
    const int samples = RowOf(home.Path(), "Samples");
    ASSERT_GE(samples, 0);
    DoubleClick(ListRow(view, samples), "Samples");
    EXPECT_TRUE(run.Settled(view, 4));
    run.Grab("samples");
    const size_t before = run.SoundLevels().size();
    DoubleClick(ListRow(view, 0), "loop.wav");
    EXPECT_TRUE(run.SoundRises(before)) << "the double-clicked loop was not heard";

    // loop.wav dragged onto bar 2 of track 2: a clip there.
    const int lightBefore = RowLight(2);
    const Place bar2 = run.PlaceOf("MA_TAKT_02"), name2 = run.PlaceOf("MA_TEXT_TRACK02");
    const auto [x0, y0] = ListRow(view, 0);
    ASSERT_TRUE(run.Drag(x0, y0, bar2.x + 4, name2.Cy()));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "a clip on track 2", [&] { return RowLight(2) > lightBefore + 20; },
        [&] { return std::to_string(RowLight(2)) + " light pixels on its row"; }));
    run.Grab("dragged");

    // A category brings the archive view back.
    run.Click(InPool("SP_BEATS"));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the explorer gone", [&] { return !ExplorerShown(view); }));
    run.Grab("category");
}

// The archive's page: a green page whose first line is a link to beat.wav.
constexpr const char* kArchivePage =
    "<html><body style=\"margin:0;background:#20a040\">"
    "<a href=\"/beat.wav\" style=\"display:block;width:120px;height:30px;background:#ffffff\">beat</a>"
    "</body></html>";

bool Greenish(uint32_t c) { return (c & 0xFFFFFF) == 0x20A040; }

TEST_F(PoolPanelsDesktop, AWebArchiveLinkDraggedOntoATrackIsDownloadedAndPlaced) {
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::TempFolder site{"kv-panels-site"};
    fs::create_directories(site.Path() / "software" / "int");
    std::ofstream(site.Path() / "software" / "int" / "soundarchive.hbs") << kArchivePage;
    kv::test::WriteWav((site.Path() / "beat.wav").string(), Loop(), 2);
    kv::test::LoopbackServer server(kv::test::LoopbackServer::kServeFolder, site.Path());
    // The server in the user's settings (set 2), beside the first run's own.
    const std::string firstRun = kv::test::ReadFileText(ProgramDesktop::ProgramFolder() / "persist.ini");
    const size_t second = firstRun.find("\r\n") + 2;
    ASSERT_NE(second, std::string::npos + 2);
    std::string settings = firstRun;
    const std::string host = server.Url("").substr(std::string("http://").size());
    settings.insert(second + 1, "ArchiveServer#\xB0_#" + host + "%\xB0_%");
    fs::create_directories(run.Home() / "config" / "Vimba50");
    std::ofstream(run.Home() / "config" / "Vimba50" / "persist.ini", std::ios::binary) << settings;

    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place view = InPool("SP_SAMPLE_WINDOW");
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the pool open", [&] { return Shown("SP_BASS", false); }));
    run.Click(InPool("SP_WWWARCHIVE"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the archive's page over the archive view",
        [&] { return Greenish(Desk().GetPixel(view.x + view.w / 2, view.y + view.h / 2)); },
        [&] { return "the pixel " + std::to_string(Desk().GetPixel(view.x + view.w / 2, view.y + view.h / 2)); }));
    EXPECT_TRUE(run.Settled(view, 4));
    run.Grab("archive");

    const int lightBefore = RowLight(1);
    const Place bar2 = run.PlaceOf("MA_TAKT_02"), name1 = run.PlaceOf("MA_TEXT_TRACK01");
    ASSERT_TRUE(run.Drag(view.x + 30, view.y + 15, bar2.x + 4, name1.Cy()));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "a clip on track 1", [&] { return RowLight(1) > lightBefore + 20; },
        [&] { return std::to_string(RowLight(1)) + " light pixels on its row"; }));
    run.Grab("downloaded");
    const std::vector<std::string> asked = server.Requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/beat.wav"), asked.end());
}

}  // namespace
}  // namespace kv::shell::test
