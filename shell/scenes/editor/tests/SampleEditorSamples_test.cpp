// Samples into the editor from the database, and the edited sample saved
// as one of the user's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/scenes/ToolBox.h"
#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A packed sample "Kick" of the shipped database; the unpacker writes the
// mark into the file it is given.
int32_t PackedKick(EditorRig& rig, std::string& mark) {
    rig.pool->samples.ReadDatabaseText("\"T\"\r\n[SAMPLES]\r\n1,0,\"a\",0,64,\"Kick\",\"\",1,1,\"\",0,\"\"\r\n");
    rig.pool->samples.unpack = [&mark](const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       const std::string& target) {
        std::ofstream(target, std::ios::binary) << mark;
        return 1;
    };
    return rig.pool->samples.Find("Kick");
}

TEST(SampleEditorSamples, ADropLoadsTheEditedSampleOrTheCarrierByPageAndPlace) {
    const struct {
        const char* page;
        int32_t y;
        bool carrier;
    } rows[] = {{"EQ", 500, false},     {"EQ", 50, false},  {"VOCODER", 399, false},
                {"VOCODER", 401, true}, {"ECHO", -1, true}, {"VOCODER", -1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.page) + " " + std::to_string(row.y));
        EditorRig rig;
        // The vocoder page lies 300 pixels below the main scene's top at 100.
        rig.engine.sceneRects["MAIN"] = {0, 100, 1024, 768};
        rig.engine.sceneRects["VOCODER"] = {0, 300, 1024, 200};
        const int32_t slot = rig.UserSample("loop", 88200);
        const std::string path = rig.pool->samples.RecordTable[static_cast<size_t>(slot)].path;
        rig.editor->actualSubScene = row.page;
        rig.Clear();
        rig.editor->TakeDropEvent(0, row.y, "loop", slot);
        const Lines wave = rig.Wave();
        EXPECT_EQ(Has(wave, "C.LoadMix " + path), row.carrier);
        EXPECT_EQ(Has(wave, "W.LoadMix " + path), !row.carrier);
        EXPECT_EQ(Has(rig.bridge.calls, "VocoderSetSound " + path), row.carrier);
        EXPECT_EQ(rig.editor->vocoderSampleName, row.carrier ? "loop" : "");
        EXPECT_EQ(rig.engine.persisted.count("fxSamName"), row.carrier ? 0u : 1u);
    }
}

TEST(SampleEditorSamples, ALoadedSampleShowsItsNameAndLength) {
    EditorRig rig;
    const int32_t slot = rig.UserSample("loop", 88200);
    rig.wave.length = 88200;
    rig.editor->TakeDropEvent(0, 0, "loop", slot);
    EXPECT_TRUE(Has(rig.engine.calls, "Text MA_DISPLAY_NAME 'loop'"));
    EXPECT_TRUE(Has(rig.engine.calls, "Text MA_DISPLAY_TIME '2.0 s'"));
    EXPECT_EQ(rig.shell.displayTexts[2].time, "2.0 s");
    EXPECT_EQ(rig.engine.persisted["fxSamName"], "loop");
    // Ready to play, not playing.
    EXPECT_TRUE(Has(rig.Wave(), "W.Stream 88200"));
    EXPECT_FALSE(rig.editor->playEditor);
    EXPECT_EQ(TimeToString(2345), "2.3 s");
    EXPECT_EQ(TimeToString(3499), "3.4 s");
}

// The player may not read the buffer while the control writes it: a drop
// while the sample plays stops playback before the new sample is streamed.
TEST(SampleEditorSamples, ADropWhilePlayingStopsThePlayerFirst) {
    EditorRig rig;
    const int32_t slot = rig.UserSample("loop", 88200);
    rig.Click("FX_PLAY");
    ASSERT_TRUE(rig.editor->playEditor);
    rig.Clear();
    rig.editor->TakeDropEvent(0, 0, "loop", slot);
    const Lines bridge = rig.Bridge();
    const auto stop = std::find(bridge.begin(), bridge.end(), "EditPlay 0");
    const auto stream = std::find(bridge.begin(), bridge.end(), "AlocateEditSample 44100");
    ASSERT_NE(stop, bridge.end());
    ASSERT_NE(stream, bridge.end());
    EXPECT_LT(stop - bridge.begin(), stream - bridge.begin());
    EXPECT_FALSE(rig.editor->playEditor);
    EXPECT_EQ(rig.engine.states["FX_PLAY"], "passive");
}

// A file the display cannot load changes nothing the user had: the texts,
// the sample stored for the next run and the buffer stay, and the user is
// told. A rate of 0 is never divided by.
TEST(SampleEditorSamples, AFailedLoadKeepsWhatWasThereAndSaysSo) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        EditorRig rig;
        rig.engine.persisted["fxSamName"] = "before";
        const int32_t slot = rig.UserSample("broken", 88200);
        rig.wave.loadResult = variant == 0 ? 0 : 1;
        rig.wave.frequency = variant == 0 ? 44100 : 0;
        rig.Clear();
        rig.editor->TakeDropEvent(0, 0, "broken", slot);
        EXPECT_EQ(rig.engine.persisted["fxSamName"], "before");
        EXPECT_TRUE(rig.engine.Only({"Text MA_DISPLAY"}).empty());
        EXPECT_EQ(rig.editor->LastFailure(), "M_SAMPLE_LOAD_FAILED");
        for (const std::string& c : rig.Bridge()) EXPECT_EQ(c.rfind("AlocateEditSample", 0), std::string::npos);
    }
}

// An unpacked sample goes into a new file renamed into place: a reader that
// still has the earlier one open keeps reading what it read.
TEST(SampleEditorSamples, AnUnpackedSampleNeverRewritesTheFileAReaderHolds) {
    EditorRig rig;
    std::string mark = "first";
    const int32_t slot = PackedKick(rig, mark);
    ASSERT_NE(slot, 0);
    rig.editor->TakeDropEvent(0, 0, "Kick", slot);
    const std::string temp = rig.shell.downloadFolder + "/zrkEditTemp1.wav";
    EXPECT_TRUE(Has(rig.Wave(), "W.LoadMix " + temp));
    std::ifstream held(temp, std::ios::binary);
    mark = "second";
    rig.editor->TakeDropEvent(0, 0, "Kick", slot);
    EXPECT_EQ(Bytes(temp), "second");
    std::string old((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
    EXPECT_EQ(old, "first");
    EXPECT_FALSE(fs::exists(temp + ".new"));
    // The carrier's unpack has a file of its own.
    rig.editor->TakeDropEvent(0, -1, "Kick", slot);
    EXPECT_TRUE(fs::exists(rig.shell.downloadFolder + "/zrkEditTemp2.wav"));
}

TEST(SampleEditorSamples, TheAnswerNamesAFileOfTheEffectFolderOrIsRefused) {
    const struct {
        const char* answer;
        const char* file;  // "" refused
    } rows[] = {
        {"effect_001.wav", "effect_001.wav"},
        {"EFFECT_001.WAV", "effect_001.wav"},
        {"", "effect_001.wav"},
        {"myloop", "myloop.wav"},
        {"myloop.mp3", "myloop.mp3.wav"},
        {"Mine.WAV", "Mine.WAV"},
        {"../up", ""},
        {"a/b", ""},
        {"x\\y", ""},
        {"..", ""},
        {".", ""},
        {"bad\x01name", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        EditorRig rig;
        rig.editor->OrganizeContextMenu("K_SAVE_SAMPLE");
        rig.editor->DLT001_SampleName_Answer(1, row.answer);
        const std::string folder = rig.shell.UserDataFolder + "/EFFECSAV/";
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
        if (*row.file) {
            EXPECT_EQ(files, std::vector<std::string>{row.file});
            EXPECT_EQ(rig.editor->savePath, folder + row.file);
            EXPECT_EQ(rig.editor->LastFailure(), "");
            EXPECT_NE(rig.pool->samples.Find(row.file), 0);
        } else {
            EXPECT_TRUE(files.empty());
            EXPECT_EQ(rig.editor->LastFailure(), "M_SAMPLE_NAME_INVALID");
            EXPECT_FALSE(fs::exists(rig.dir.Path() / "up.wav"));
        }
    }
    // The second button saves nothing.
    EditorRig rig;
    rig.editor->OrganizeContextMenu("K_SAVE_SAMPLE");
    rig.editor->DLT001_SampleName_Answer(2, "myloop");
    EXPECT_FALSE(Has(rig.bridge.calls, "EditSaveSample"));
}

// The buffer holds what was streamed last; an edit made since is streamed
// before the save, so the file has it.
TEST(SampleEditorSamples, TheSaveStreamsTheEditsMadeSinceTheLastStream) {
    EditorRig rig;
    rig.editor->StreamEditSample();
    rig.Command("FX_FADEIN");
    rig.editor->OrganizeContextMenu("K_SAVE_SAMPLE");
    rig.Clear();
    rig.editor->DLT001_SampleName_Answer(1, "edited");
    const Lines bridge = rig.Bridge();
    EXPECT_EQ(bridge, (Lines{"AlocateEditSample 44100", "EditorDataChanged", "EditSaveSample"}));
    EXPECT_TRUE(Has(rig.Wave(), "W.Stream 44100"));
}

// A failed save leaves the earlier file of the name, shows no name and
// lists nothing; the user is told. A save without the audio side's buffer
// fails the same way.
TEST(SampleEditorSamples, AFailedSaveKeepsTheEarlierFileAndSaysSo) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        EditorRig rig;
        const std::string folder = rig.shell.UserDataFolder + "/EFFECSAV/";
        fs::create_directories(folder);
        std::ofstream(folder + "myloop.wav", std::ios::binary) << "earlier";
        rig.bridge.saveResult = variant == 0 ? -1 : 0;
        rig.bridge.refuseBuffer = variant == 1;
        rig.editor->OrganizeContextMenu("K_SAVE_SAMPLE");
        rig.Clear();
        rig.editor->DLT001_SampleName_Answer(1, "myloop");
        EXPECT_EQ(Bytes(folder + "myloop.wav"), "earlier");
        EXPECT_EQ(rig.editor->LastFailure(), "M_SAVE_SAMPLE_FAILED");
        EXPECT_TRUE(rig.engine.Only({"Text MA_DISPLAY_NAME"}).empty());
        EXPECT_EQ(rig.pool->samples.Find("myloop.wav"), 0);
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
        EXPECT_EQ(files, 1u);
    }
}

TEST(SampleEditorSamples, SavingOverOnesOwnSampleKeepsOneRecord) {
    EditorRig rig;
    for (int round = 0; round < 2; ++round) {
        rig.editor->OrganizeContextMenu("K_SAVE_SAMPLE");
        rig.editor->DLT001_SampleName_Answer(1, "myloop");
        EXPECT_EQ(rig.editor->LastFailure(), "");
    }
    int32_t records = 0;
    for (const SampleRecord& r : rig.pool->samples.RecordTable)
        if (r.recordNo != 0 && fs::path(r.path).filename() == "myloop.wav") ++records;
    EXPECT_EQ(records, 1);
}

}  // namespace
}  // namespace kv::shell::test
