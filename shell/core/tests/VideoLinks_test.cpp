// The video export over the real compressor list and media export class,
// opened by name from the program folder as the program does, and over a
// folder without them.
#include "shell/core/VideoLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

class LinkedList : public RecordingEngine {
public:
    std::vector<std::string> entries;
    int32_t List_AddElement(int32_t, const std::string& text) override {
        entries.push_back(text);
        return 1;
    }
    int32_t List_GetListCount(int32_t) override { return static_cast<int32_t>(entries.size()); }
    int32_t List_DeleteElement(int32_t, int32_t entry) override {
        entries.erase(entries.begin() + entry);
        return 1;
    }
};

struct LinkedVideo {
    LinkedList engine;
    RecordingBridge bridge;
    ShellState shell;
    SceneModules modules;
    SceneOrganizer* organizer = nullptr;
    kv::test::TempFolder data{"kv_video_links"};
    std::unique_ptr<ProgressForm> progress;
    std::unique_ptr<SceneOrganizer> organizerObject;
    std::unique_ptr<kv_VideoExport> video;
    explicit LinkedVideo(const std::string& programFolder) {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        shell.UserDataFolder = data.Path().string();
        video = std::make_unique<kv_VideoExport>(shell, organizer, modules);
        organizerObject = std::make_unique<SceneOrganizer>(shell, modules);
        progress = std::make_unique<ProgressForm>(shell, *organizerObject);
        BindVideoExport(*video, programFolder, *progress);
        engine.onPush = [this](const std::string& name) {
            video->TakeCommand("", "", name, engine.ElementIndex(name), 0);
        };
        video->FirstInit();
        video->SecondInit();
    }
};

TEST(VideoLinks, TheProgramsLibrariesListTheCompressorsAndTheVideoProfiles) {
    LinkedVideo v(std::string(KV_PROGRAM_DIR) + "/");
    // The AVI kind is chosen: the compressors of the filter this FFmpeg has.
    EXPECT_FALSE(v.video->mediaExport);
    ASSERT_FALSE(v.engine.entries.empty());
    for (const std::string& name : v.engine.entries)
        EXPECT_TRUE(name.find("Compressor") != std::string::npos || name.find("Encoder") != std::string::npos) << name;
    ASSERT_FALSE(v.video->profiles.empty());
    // The video folder was made in the data folder.
    EXPECT_EQ(v.shell.videoFolder, v.data.Path().string() + "/VIDEO/");
    EXPECT_TRUE(std::filesystem::is_directory(v.shell.videoFolder));
}

TEST(VideoLinks, WithoutTheLibrariesTheListsStayEmpty) {
    kv::test::TempFolder empty{"kv_video_nolibs"};
    LinkedVideo v(empty.Path().string() + "/");
    EXPECT_TRUE(v.engine.entries.empty());
    EXPECT_TRUE(v.video->profiles.empty());
    EXPECT_EQ(v.video->scrollStep, 0);
}

}  // namespace
}  // namespace kv::shell::test
