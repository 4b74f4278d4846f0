#include "shell/scenes/generators/SampleSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// The scene side over the recorders, a save folder of the test's own, a
// render that writes a wave of the asked length and a pool that lists what
// it is given.
struct SaveRig : SceneRig {
    kv::test::TempFolder tmp{"kv-samplesave"};
    std::string folder;
    std::vector<std::string> listed;
    // What the render writes (frames; 0: no file) and answers.
    uint64_t renderFrames = 75600;
    int32_t renderResult = 0;

    SaveRig() {
        folder = tmp.Path().string() + "/RECSAV/";
        shell.saveFolder = folder;
        bridge.exportClip = [this](const std::string&, const std::string& path) {
            if (renderFrames > 0)
                kv::test::WriteWav(path, std::vector<int16_t>(static_cast<size_t>(renderFrames) * 2, 100), 2);
            return renderResult;
        };
        shell.insertSample = [this](const std::string& path) {
            listed.push_back(path.substr(folder.size()));
            return ShellState::InsertedSample{static_cast<int32_t>(listed.size()) + 40, "", path, 4, 0};
        };
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(folder, ec)) out.push_back(f.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Exports() const {
        std::vector<std::string> out;
        for (const auto& c : bridge.calls)
            if (c.rfind("Export ", 0) == 0) out.push_back(c.substr(0, c.find(' ', 7)));
        return out;
    }
};

using Names = std::vector<std::string>;

// The box proposes the next number of the kind, shows the file name in its
// field and the whole path, and names the scene that takes the answer.
TEST(SampleSave, AskingProposesTheNextNumberOfTheKindAndOpensTheNameBox) {
    SaveRig r;
    fs::create_directories(r.folder);
    ASSERT_TRUE(kv::test::WriteFileBytes(r.folder + "hyper_001.wav", std::string_view("x")));
    SampleSave save(r.shell, *r.message, kHyperSample);
    r.Clear();
    ASSERT_TRUE(save.AskSampleName());
    EXPECT_EQ(save.ProposedPath(), r.folder + "hyper_002.wav");
    EXPECT_EQ(r.message->answerTo, 4);
    EXPECT_EQ(r.message->EditText(), "hyper_002.wav");
    const std::string calls = r.engine.Take();
    EXPECT_NE(calls.find("EditSilent DB_TEXTEDIT 'hyper_002.wav'"), std::string::npos) << calls;
    EXPECT_NE(calls.find("'M_CHANGE_SAMPLE_NAME_1\r\nM_CHANGE_SAMPLE_NAME_2'"), std::string::npos) << calls;
    EXPECT_NE(calls.find("'" + r.folder + "hyper_002.wav'"), std::string::npos) << calls;

    SampleSave bass(r.shell, *r.message, kBassSample);
    ASSERT_TRUE(bass.AskSampleName());
    EXPECT_EQ(bass.ProposedPath(), r.folder + "bass_001.wav");
    EXPECT_EQ(r.message->answerTo, 1);
}

// The answers of the box: the name it proposed, a typed name (".wav" added
// unless there), a name that would leave the save folder or hide in it
// (refused: nothing rendered, nothing written), the second button.
TEST(SampleSave, AnswersSaveUnderTheProposedOrTypedNameAndRefuseOthers) {
    const struct {
        int32_t answer;
        std::string typed;
        Names files;  // the save folder afterwards
        const char* failure;
    } cases[] = {
        {1, "bass_001.wav", {"bass_001.wav"}, ""},
        {1, "BASS_001.WAV", {"bass_001.wav"}, ""},
        {1, "", {"bass_001.wav"}, ""},
        {1, "my line", {"my line.wav"}, ""},
        {1, "Low.WAV", {"Low.WAV"}, ""},
        {1, "../escape", {}, "M_SAMPLE_NAME_INVALID"},
        {1, "sub/dir", {}, "M_SAMPLE_NAME_INVALID"},
        {1, "back\\slash", {}, "M_SAMPLE_NAME_INVALID"},
        {1, "c:drive", {}, "M_SAMPLE_NAME_INVALID"},
        {1, ".hidden", {}, "M_SAMPLE_NAME_INVALID"},
        {1, "line\nbreak", {}, "M_SAMPLE_NAME_INVALID"},
        {2, "", {}, ""},
    };
    for (const auto& c : cases) {
        SaveRig r;
        SampleSave save(r.shell, *r.message, kBassSample);
        ASSERT_TRUE(save.AskSampleName());
        const bool saved = save.Answer(c.answer, c.typed);
        EXPECT_EQ(r.Files(), c.files) << c.typed;
        EXPECT_EQ(saved, !c.files.empty()) << c.typed;
        EXPECT_EQ(save.LastFailure(), c.failure) << c.typed;
        EXPECT_EQ(r.listed, c.files) << "listed at once in the pool: " << c.typed;
        EXPECT_EQ(r.Exports(), c.files.empty() ? Names{} : Names{"Export BASS"}) << c.typed;
        if (saved) {
            EXPECT_EQ(save.SavedIndex(), 41);
        }
        if (*c.failure) {
            EXPECT_EQ(r.message->answerTo, MessageBox::kNobody);
        }
    }
}

// A render that fails, writes nothing, or writes a wave of another length
// replaces nothing: an older sample of the name stays whole, nothing is
// listed and the user is told. Only a good render replaces it.
TEST(SampleSave, AFailedRenderKeepsTheOldSampleAndListsNothing) {
    const struct {
        const char* what;
        int32_t result;
        uint64_t frames;
        bool saved;
    } cases[] = {
        {"the bridge reports failure", -1, 75600, false},
        {"no file, success reported", 0, 0, false},
        {"a short file", 0, 75599, false},
        {"a good render", 0, 75600, true},
    };
    for (const auto& c : cases) {
        SaveRig r;
        fs::create_directories(r.folder);
        const std::string old = r.folder + "mine.wav";
        kv::test::WriteWav(old, std::vector<int16_t>(8, 7), 2);
        const auto oldBytes = kv::test::ReadFileBytes(old);
        r.renderResult = c.result;
        r.renderFrames = c.frames;
        SampleSave save(r.shell, *r.message, kHyperSample);
        ASSERT_TRUE(save.AskSampleName());
        EXPECT_EQ(save.Answer(1, "mine"), c.saved) << c.what;
        EXPECT_EQ(r.Files(), Names{"mine.wav"}) << "no temporary is left behind: " << c.what;
        if (c.saved) {
            EXPECT_TRUE(IsRenderedSample(old, 75600)) << c.what;
            EXPECT_EQ(r.listed, Names{"mine.wav"});
        } else {
            EXPECT_EQ(kv::test::ReadFileBytes(old), oldBytes) << c.what;
            EXPECT_TRUE(r.listed.empty()) << c.what;
            EXPECT_EQ(save.LastFailure(), "M_SAVE_SAMPLE_FAILED") << c.what;
        }
    }
}

// Saved again under a name the pool lists, the sample keeps its one record;
// a new name gets a record of its own.
TEST(SampleSave, SavingOverAListedSampleKeepsItsRecord) {
    SaveRig r;
    Names relisted;
    r.shell.relistSample = [&r, &relisted](const std::string& path) {
        const std::string file = path.substr(r.folder.size());
        const auto at = std::find(r.listed.begin(), r.listed.end(), file);
        if (at == r.listed.end()) return ShellState::InsertedSample{};
        relisted.push_back(file);
        return ShellState::InsertedSample{static_cast<int32_t>(at - r.listed.begin()) + 41, "", path, 4, 0};
    };
    SampleSave save(r.shell, *r.message, kBassSample);
    for (const char* typed : {"mine", "mine", "other", "MINE.wav"}) {
        ASSERT_TRUE(save.AskSampleName());
        ASSERT_TRUE(save.Answer(1, typed)) << typed;
    }
    EXPECT_EQ(r.listed, (Names{"mine.wav", "other.wav", "MINE.wav"}));
    EXPECT_EQ(relisted, Names{"mine.wav"});
    EXPECT_EQ(save.SavedIndex(), 43);
}

// The chord render is four bars long; the player is rebuilt right before it.
TEST(SampleSave, TheChordSaveRebuildsThePlayerFirstAndIsFourBarsLong) {
    SaveRig r;
    r.renderFrames = 302400;
    SampleSave save(r.shell, *r.message, kChordSample);
    save.beforeRender = [&r] { r.bridge.calls.push_back("rebuild"); };
    ASSERT_TRUE(save.AskSampleName());
    ASSERT_TRUE(save.Answer(1, ""));
    EXPECT_EQ(r.Files(), Names{"chord_001.wav"});
    Names order;
    for (const auto& c : r.bridge.calls)
        if (c == "rebuild" || c.rfind("Export ", 0) == 0) order.push_back(c);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "rebuild");
    // Into a temporary beside the target.
    EXPECT_EQ(order[1].rfind("Export CHORD " + r.folder + "chord_001.wav.", 0), 0u) << order[1];
    // A one-bar render is not a chord sample.
    r.renderFrames = 75600;
    ASSERT_TRUE(save.AskSampleName());
    EXPECT_FALSE(save.Answer(1, ""));
}

TEST(SampleSave, AFullFolderTellsTheUserAndWritesNothing) {
    SaveRig r;
    fs::create_directories(r.folder);
    char name[32];
    for (int i = 1; i <= 999; ++i) {
        std::snprintf(name, sizeof name, "groove_%03d.wav", i);
        ASSERT_TRUE(kv::test::WriteFileBytes(r.folder + name, std::string_view("x")));
    }
    SampleSave save(r.shell, *r.message, kGrooveSample);
    EXPECT_FALSE(save.AskSampleName());
    EXPECT_EQ(save.LastFailure(), "M_RECSAV_FULL");
    EXPECT_FALSE(save.Answer(1, "groove_001.wav")) << "no proposal, no save";
    EXPECT_TRUE(r.Exports().empty());
}

// The rendered file's header: the working format, the data of one bar.
TEST(SampleSave, ARenderedSampleIsTheWorkingFormatOfTheExpectedLength) {
    const kv::test::TempFolder tmp("kv-rendered");
    const std::string p = tmp.Path().string() + "/s.wav";
    const struct {
        const char* what;
        int channels;
        uint32_t rate;
        uint64_t frames;
        bool ok;
    } cases[] = {
        {"stereo 44100", 2, 44100, 75600, true},
        {"mono", 1, 44100, 75600, false},
        {"48000", 2, 48000, 75600, false},
        {"one frame more", 2, 44100, 75601, false},
    };
    for (const auto& c : cases) {
        kv::test::WriteWav(p, std::vector<int16_t>(static_cast<size_t>(c.frames * uint64_t(c.channels)), 1), c.channels,
                           c.rate);
        EXPECT_EQ(IsRenderedSample(p, 75600), c.ok) << c.what;
    }
    EXPECT_FALSE(IsRenderedSample(tmp.Path().string() + "/missing.wav", 75600));
}

}  // namespace
}  // namespace kv::shell::test
