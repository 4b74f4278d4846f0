// A file dropped on the arranger window, through the real bridge library over
// its test modules: the bridge raises the shell's flag and the next pass
// imports the file as a clip on the track the arranger finds at the point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/DocCommandInterpreter.h"
#include "common/KvIds.h"
#include "shell/state/kv_Soundgate.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

TEST(ExplorerDrop, AFileDroppedOnTheArrangerBecomesAClipThere) {
    const kv::test::TempFolder tmp("kv-explorer-drop");
    const std::string wave = tmp.File("loop.wav"), text = tmp.File("notes.txt");
    kv::test::WriteWav(wave, std::vector<int16_t>(4000, 3), 2);
    std::ofstream(text) << std::string(500, 't');

    PlacedEngine engine;
    kv_Soundgate gate(KV_SOUNDGATE_LIB);
    ShellState shell;
    shell.engine = &engine;
    shell.bridge = &gate;
    shell.insertSample = [](const std::string& path) {
        return ShellState::InsertedSample{7, fs::path(path).stem().string(), path, 4, 2};
    };
    SceneObjects scenes(shell);
    UniMatrix uni(shell, scenes);

    const SoundgateStart start{.modulesFolder = KV_BRIDGE_MODULES,
                               .arrangerConstants = "ArrangerConstants_a.txt",
                               .mixPath = "",
                               .x = 10,
                               .y = 20,
                               .width = 640,
                               .height = 480};
    ASSERT_EQ(gate.DoSoundgateInit(start), 0);
    ASSERT_EQ(gate.SetExplorerDropFlag(&shell.explorerDropFlag), 0);
    kv::test::LoadedLibrary audio(std::string(KV_BRIDGE_MODULES) + "/Audio.so");
    kv::test::LoadedLibrary arranger(std::string(KV_BRIDGE_MODULES) + "/Trackview.so");
    auto* controller =
        arranger.Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
    ASSERT_NE(controller, nullptr);
    // The arranger answers track 3 at bar 3 for any point.
    arranger.Call<void>("TestArranger_SetDropAnswer", audio.Call<void*>("TestEngine_TrackHandle", 3), 8.0);
    const auto clips = [&audio] { return audio.Call<int>("TestEngine_ClipCount", 3); };

    // As the arranger window reports a file let go over it.
    controller->ExplorerFileDropped(KvId::SentByArranger, wave.c_str(), 300, 120);
    EXPECT_EQ(shell.explorerDropFlag, 1);
    uni.ExplorerDropPass();
    EXPECT_EQ(shell.explorerDropFlag, 0);
    ASSERT_EQ(clips(), 1);
    EXPECT_DOUBLE_EQ(audio.Call<double>("TestEngine_ClipPosition", 3, 0), 8.0);
    // Once: the next pass finds no new drop.
    uni.ExplorerDropPass();
    EXPECT_EQ(clips(), 1);

    // Three files let go together (the window reports them one by one
    // before the next pass): the waves both land, the text file is ignored.
    for (const std::string& file : {wave, text, wave})
        controller->ExplorerFileDropped(KvId::SentByArranger, file.c_str(), 300, 120);
    uni.ExplorerDropPass();
    EXPECT_EQ(shell.explorerDropFlag, 0);
    EXPECT_EQ(clips(), 3);
    EXPECT_EQ(gate.R_DoSoundgateCleanUp(), 0);
}

}  // namespace
}  // namespace kv::shell::test
