// The voice generator over the recording skin engine and a speech engine
// that notes every call and ends its output when the test says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/speech/SpeechTextFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/voice/kV_VoiceGenerator.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using kv::speech::SpeechEnd;

// Each call that acts on the engine becomes one line of text, so a test can compare the whole
// order of calls at once. Voices, Limits, Params and TakeEnd leave no line.
class NotingSpeech : public kv::speech::SpeechEngine {
public:
    Lines calls;
    // The third name differs from the first only in case, so FillSpeachColl drops it and the list
    // shows three of these four.
    std::vector<std::string> voices{"English", "German", "english", "French"};
    // With the scrollers at 500 these ranges give 80 + 370 / 2 = 265 for the rate, 50 for the
    // pitch, 100 for the volume and 500 for the second volume, the figures in the expected Params
    // lines.
    kv::speech::SpeechLimits limits{{80, 450}, {0, 100}, {0, 200}, {0, 1000}};
    kv::speech::SpeechParams params;
    std::string output;
    bool speaks = true;
    std::optional<SpeechEnd> end;

    std::vector<std::string> Voices() const override { return voices; }
    bool SelectVoice(int n) override {
        calls.push_back("Voice " + std::to_string(n));
        return n >= 1 && n <= int(voices.size());
    }
    kv::speech::SpeechLimits Limits() const override { return limits; }
    void SetParams(const kv::speech::SpeechParams& p) override {
        params = p;
        calls.push_back("Params " + std::to_string(p.rate) + " " + std::to_string(p.pitch) + " " +
                        std::to_string(p.volume) + " " + std::to_string(p.secondVolume));
    }
    kv::speech::SpeechParams Params() const override { return params; }
    void PassTag(std::string_view tag) override { calls.push_back("Tag " + std::string(tag)); }
    void SetOutput(std::string path) override {
        output = path;
        // Only the file name is noted, because the temporary folder's path is no fixed text to
        // compare with; a dash marks the empty path of plain playback.
        calls.push_back("Output " + (path.empty() ? std::string("-") : fs::path(path).filename().string()));
    }
    bool Speak(std::string text) override {
        calls.push_back("Speak '" + text + "'");
        return speaks;
    }
    void Stop() override {
        calls.push_back("Stop");
        // An end that was waiting is dropped with the output it belongs to, so the next SpeechPass
        // finds nothing.
        end.reset();
    }
    // The exchange leaves the holder empty, so a second pass does not report the same end again.
    std::optional<SpeechEnd> TakeEnd() override { return std::exchange(end, std::nullopt); }

    // The text's output ends; a rendering leaves its 22050 Hz wave.
    void Finish(SpeechEnd how = SpeechEnd::Done) {
        // Plain playback and a failed rendering leave no file. 2205 samples at 22050 Hz last a
        // tenth of a second, as do the 4410 that the rig's conversion writes for 44100 Hz.
        if (!output.empty() && how == SpeechEnd::Done)
            kv::test::WriteWav(output, std::vector<std::int16_t>(2205, 3000), 1, 22050);
        end = how;
    }
};

class NotingEditor : public SampleEditor {
public:
    Lines drops;
    void TakeDropEvent(int32_t x, int32_t y, const std::string& name, int32_t index) override {
        drops.push_back(std::to_string(x) + "," + std::to_string(y) + " " + name + " " + std::to_string(index));
    }
};

// The skin engine with persistence set 2.
class PersistingEngine : public RecordingEngine {
public:
    std::map<std::string, std::string> set2;
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        // The count comes before the lookup because operator[] would add an empty entry for a
        // missing key, and the settings test compares the whole map.
        return set == 2 && set2.count(key) ? set2[key] : std::string();
    }
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        if (set == 2) set2[key] = value;
    }
};

// Puts the scene together with an organizer and a message box over the recorders and runs both
// init steps. The generator keeps references to shell, modules, hooks and organizerRef, and the
// lambdas capture the rig, so it must stay where it was built. The generator is declared after
// those members and is therefore destroyed before them.
struct VoiceRig {
    kv::test::TempFolder dir{"kv-voice"};
    PersistingEngine engine;
    ShellState shell;
    VoiceHooks hooks;
    // Points at the engine the generator owns. It is null until SecondInit calls the maker, and
    // stays null when a test's maker gives no engine.
    NotingSpeech* speech = nullptr;
    NotingEditor editor;
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<kV_VoiceGenerator> voice;
    Lines inserted;
    bool converts = true;

    // beforeStart runs after the elements are looked up and before SecondInit, the last moment to
    // change the engine maker or the stored settings that SecondInit reads.
    explicit VoiceRig(std::function<void(VoiceRig&)> beforeStart = {}) {
        shell.engine = &engine;
        shell.productValue = "Vimba5";
        shell.quickTips = false;
        shell.UserDataFolder = dir.Path().string() + "/data";
        shell.downloadFolder = dir.Path().string();
        shell.insertSample = [this](const std::string& path) {
            inserted.push_back(fs::path(path).filename().string());
            // The index must not be 0, since InsertNewWav opens the sample editor only for a
            // sample with a non-zero one.
            return ShellState::InsertedSample{9, fs::path(path).stem().string(), path, 0, 0};
        };
        hooks.makeEngine = [this] {
            auto made = std::make_unique<NotingSpeech>();
            speech = made.get();
            return made;
        };
        // The doubling as the mix tools do it, in length only.
        hooks.convert22KTo44K = [this](const std::string& from, const std::string& to) {
            if (!converts || !fs::exists(from)) return false;
            kv::test::WriteWav(to, std::vector<std::int16_t>(4410, 3000), 1);
            return true;
        };
        // organizerRef is still null at this point; the generator refers to the pointer itself and
        // so sees the organizer that is set further down.
        voice = std::make_unique<kV_VoiceGenerator>(shell, organizerRef, modules, hooks);
        modules.voiceGenerator = voice.get();
        modules.sampleEditor = &editor;
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizer->actualScene = "VOICEGENERATOR";
        organizerRef = organizer.get();
        message->FirstInit();
        message->SecondInit();
        // Commanded changes reach the scene as the skin would send them.
        auto route = [this](const std::string& name) {
            // rfind with position 0 matches only at the start of the name, so the scene gets its
            // own VG_ elements and not others such as MA_EFFECTBAY. The recorded scroller value
            // goes along with the command.
            if (name.rfind("VG_", 0) == 0) Command(name, int32_t(engine.scrollerValues[name]));
        };
        engine.onPush = route;
        engine.onScroller = route;
        engine.onList = route;
        voice->FirstInit();
        if (beforeStart) beforeStart(*this);
        voice->SecondInit();
        // Starting up leaves calls in both records; they are cleared so that a test compares only
        // what it causes itself.
        engine.calls.clear();
        if (speech) speech->calls.clear();
    }
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return voice->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    int32_t Press(const std::string& name) {
        // The button shows active before the scene hears of the press, so a test can see whether
        // the scene leaves it lit or puts it back to passive.
        engine.states[name] = "active";
        return Command(name);
    }
    std::string Saved(const std::string& name) { return shell.UserDataFolder + "/RECSAV/" + name; }
    // Ctrl+S and the name typed in the box.
    void SaveAs(const std::string& typed) {
        ASSERT_TRUE(voice->VoiceShortcut('S', 2));
        ASSERT_EQ(message->answerTo, 8);
        voice->DLT001_SampleName_Answer(1, typed);
    }
};

TEST(VoiceGenerator, StartsWithTheVoicesTheDefaultTextAndMiddleScrollers) {
    VoiceRig rig;
    // A name already listed (case ignored) is not listed again.
    EXPECT_EQ(rig.voice->speachColl, (Lines{"English", "German", "French"}));
    EXPECT_EQ(rig.engine.lists["VG_VOICELIST"].entries, (Lines{"English", "German", "French"}));
    EXPECT_EQ(rig.engine.editTexts["VG_TEXTFELD"], "Play Your Music Loud!");
    EXPECT_EQ(rig.voice->voiceSpeach, 1);
    EXPECT_EQ(rig.engine.lists["VG_VOICELIST"].selected, 1);
    EXPECT_EQ(rig.voice->Speed(), 500);
    EXPECT_EQ(rig.voice->Tune(), 500);
    EXPECT_EQ(rig.voice->Volume(), 500);
    EXPECT_TRUE(rig.voice->gabEsMichSchon);
    EXPECT_EQ(rig.voice->sceneHwnd, 1000u + 19u);
}

TEST(VoiceGenerator, ScrollersMapOntoTheEnginesRangesRoundedDown) {
    struct Case {
        kv::speech::SpeechRange range;
        int32_t scroller;
        int expected;
    };
    // 537 gives 370 * 537 / 1000 = 198.69, cut to 198, and 80 more make 278. The falling range
    // gives -33.3, rounded down to -34, hence 66 and not 67. At position 1 the share of 200 is 0.2
    // and becomes 0.
    const Case cases[] = {
        {{80, 450}, 500, 265}, {{80, 450}, 537, 278}, {{80, 450}, 0, 80},
        {{0, 100}, 1000, 100}, {{100, 0}, 333, 66},   {{0, 200}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.atMin) + ".." + std::to_string(c.range.atMax) + " at " +
                     std::to_string(c.scroller));
        VoiceRig rig;
        rig.speech->limits = {c.range, c.range, c.range, c.range};
        rig.Command("VG_SPEED", c.scroller);
        rig.Command("VG_TUNE", c.scroller);
        rig.Command("VG_VOLUME", c.scroller);
        ASSERT_EQ(rig.Press("VG_PLAY"), 1);
        EXPECT_EQ(rig.speech->params.rate, c.expected);
        EXPECT_EQ(rig.speech->params.pitch, c.expected);
        EXPECT_EQ(rig.speech->params.volume, c.expected);
        EXPECT_EQ(rig.speech->params.secondVolume, c.expected);
    }
}

TEST(VoiceGenerator, PlaySpeaksTheSelectionOrTheWholeText) {
    struct Case {
        const char* text;
        const char* selection;
        Lines speech;
        bool speaking;
    };
    // Voice 2 is the starting index 1 plus one. In the empty case the voice and the parameters are
    // still sent, because PlayRobotVoice prepares the engine before it looks at the text.
    const Case cases[] = {
        {"Hello musicians", "", {"Voice 2", "Params 265 50 100 500", "Output -", "Speak 'Hello musicians'"}, true},
        {"Hello musicians", "musicians", {"Voice 2", "Params 265 50 100 500", "Output -", "Speak 'musicians'"}, true},
        // Nothing to say: nothing is spoken and the button goes back.
        {"", "", {"Voice 2", "Params 265 50 100 500"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.selection);
        VoiceRig rig;
        rig.engine.editTexts["VG_TEXTFELD"] = c.text;
        rig.engine.selections["VG_TEXTFELD"] = c.selection;
        EXPECT_EQ(rig.Press("VG_PLAY"), 1);
        EXPECT_EQ(rig.speech->calls, c.speech);
        EXPECT_EQ(rig.voice->isSpeaking, c.speaking);
        EXPECT_EQ(rig.engine.states["VG_PLAY"], c.speaking ? "active" : "passive");
    }
}

TEST(VoiceGenerator, PlayWhileSpeakingStartsNothingAndTheEndPutsThePlayButtonOut) {
    VoiceRig rig;
    ASSERT_EQ(rig.Press("VG_PLAY"), 1);
    rig.speech->calls.clear();
    EXPECT_EQ(rig.Press("VG_PLAY"), 0);
    EXPECT_TRUE(rig.speech->calls.empty());
    EXPECT_EQ(rig.engine.states["VG_PLAY"], "active");
    // The end reaches the scene on the next pass, not before.
    rig.speech->Finish();
    EXPECT_TRUE(rig.voice->isSpeaking);
    rig.voice->SpeechPass();
    EXPECT_FALSE(rig.voice->isSpeaking);
    EXPECT_EQ(rig.engine.states["VG_PLAY"], "passive");
    // Stop during speech stops the engine.
    ASSERT_EQ(rig.Press("VG_PLAY"), 1);
    EXPECT_EQ(rig.Command("VG_STOP"), 1);
    EXPECT_FALSE(rig.voice->isSpeaking);
    EXPECT_EQ(rig.speech->calls.back(), "Stop");
    EXPECT_EQ(rig.engine.states["VG_PLAY"], "passive");
}

TEST(VoiceGenerator, CtrlSRendersTheWholeTextAndPutsTheSampleIntoMySounds) {
    VoiceRig rig;
    rig.engine.editTexts["VG_TEXTFELD"] = "Hello musicians";
    // The selection is there to show that a rendering, unlike playback, ignores it: the Speak line
    // carries the whole text.
    rig.engine.selections["VG_TEXTFELD"] = "Hello";
    rig.SaveAs("hello");
    // Stop comes first though nothing is speaking, because SaveRobotVoiceWav always stops before
    // it renders. The tags follow the output path and precede the text.
    EXPECT_EQ(rig.speech->calls, (Lines{"Stop", "Voice 2", "Params 265 50 100 500", "Output vgTemp.wav",
                                        "Tag \\spd=265", "Tag \\pit=50", "Tag \\vol=100", "Speak 'Hello musicians'"}));
    EXPECT_TRUE(rig.voice->isSaving);
    EXPECT_EQ(rig.shell.displayTexts[kV_VoiceGenerator::kDisplay].name, "hello.wav");
    EXPECT_TRUE(rig.inserted.empty());
    rig.speech->Finish();
    rig.voice->SpeechPass();
    EXPECT_FALSE(rig.voice->isSaving);
    EXPECT_EQ(rig.inserted, Lines{"hello.wav"});
    EXPECT_TRUE(fs::exists(rig.Saved("hello.wav")));
    EXPECT_FALSE(fs::exists(rig.voice->TempPath()));
    EXPECT_TRUE(rig.editor.drops.empty());
    // A later plain playback inserts nothing.
    ASSERT_EQ(rig.Press("VG_PLAY"), 1);
    rig.speech->Finish();
    rig.voice->SpeechPass();
    EXPECT_EQ(rig.inserted, Lines{"hello.wav"});
}

TEST(VoiceGenerator, EditSampleInsertsAndOpensTheSampleEditor) {
    VoiceRig rig;
    // This key raises withFX, which outlasts the name question and the rendering until
    // InsertNewWav gives the sample, index 9 from the rig, to the editor and pushes the effect
    // bay.
    rig.voice->OrganizeContextMenu("K_EDIT_SAMPLE");
    ASSERT_EQ(rig.message->answerTo, 8);
    rig.voice->DLT001_SampleName_Answer(1, "voice_001.wav");
    rig.speech->Finish();
    rig.voice->SpeechPass();
    EXPECT_EQ(rig.inserted, Lines{"voice_001.wav"});
    EXPECT_EQ(rig.editor.drops, Lines{"0,0 voice_001 9"});
    EXPECT_EQ(rig.engine.Only({"Push MA_EFFECTBAY"}).size(), 1u);
}

TEST(VoiceGenerator, TypedNamesFollowTheStudiosRules) {
    struct Case {
        const char* typed;
        const char* file;  // "" nothing rendered
        const char* notice;
    };
    // A suffix is recognised in either case and kept, while "wav" is shorter than ".wav" and so
    // gets one added. Separators and ".." are refused with a notice; an empty name ends the
    // question without one.
    const Case cases[] = {
        {"hello", "hello.wav", ""},
        {"Hello.WAV", "Hello.WAV", ""},
        {"voice_001", "voice_001.wav", ""},
        {"wav", "wav.wav", ""},
        {"a\\b", "", "M_SAMPLE_NAME_INVALID"},
        {"../escape", "", "M_SAMPLE_NAME_INVALID"},
        {"sub/take", "", "M_SAMPLE_NAME_INVALID"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        VoiceRig rig;
        rig.SaveAs(c.typed);
        EXPECT_EQ(rig.voice->isSaving, *c.file != 0);
        EXPECT_EQ(rig.voice->LastNotice(), c.notice);
        if (*c.file) {
            EXPECT_EQ(rig.voice->SavePath(), rig.Saved(c.file));
            rig.speech->Finish();
            rig.voice->SpeechPass();
            EXPECT_EQ(rig.inserted, Lines{c.file});
        }
    }
}

TEST(VoiceGenerator, AFileOfThatNameIsReplacedOnlyWhenTheUserSaysSo) {
    VoiceRig rig;
    // Saved with an empty name is the save folder itself, which has to exist before the old sample
    // can be written into it.
    fs::create_directories(rig.Saved(""));
    // Ten samples make a file far below 1000 bytes, whereas the new one holds 4410 two-byte
    // samples, 8820 bytes without the header, so the size at the end tells which of them is there.
    kv::test::WriteWav(rig.Saved("mine.wav"), std::vector<std::int16_t>(10, 1), 1);
    rig.SaveAs("mine");
    EXPECT_EQ(rig.message->answerTo, MessageBox::kReplaceVoice);
    EXPECT_FALSE(rig.voice->isSaving);
    // An answer other than 1 is a no: the waiting path is dropped and the name question opens
    // again.
    rig.voice->ReplaceVoice_Answer(2);
    EXPECT_EQ(rig.message->answerTo, 8);  // asked for another name
    rig.voice->DLT001_SampleName_Answer(1, "mine");
    rig.voice->ReplaceVoice_Answer(1);
    EXPECT_TRUE(rig.voice->isSaving);
    rig.speech->Finish();
    rig.voice->SpeechPass();
    EXPECT_EQ(rig.inserted, Lines{"mine.wav"});
    EXPECT_GT(fs::file_size(rig.Saved("mine.wav")), 1000u);
}

TEST(VoiceGenerator, AFailedRenderingOrConversionInsertsNothingAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(VoiceRig&)> fault;
        const char* notice;
    };
    const Case cases[] = {
        {"the engine refuses", [](VoiceRig& r) { r.speech->speaks = false; }, "M_SPEECH_FAILED"},
        {"the rendering fails", [](VoiceRig& r) { r.speech->end = SpeechEnd::Failed; }, "M_SPEECH_FAILED"},
        {"the conversion fails", [](VoiceRig& r) { r.converts = false; }, "M_SPEECH_FAILED"},
        {"stopped before the end", [](VoiceRig& r) { r.voice->StopRobotVoice(); }, ""},
        {"an empty text", [](VoiceRig& r) { r.engine.editTexts["VG_TEXTFELD"] = ""; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceRig rig;
        // These two act while SaveAs runs, when the text field is read and Speak is called, so
        // they have to be in place before it. The others act on a rendering already under way.
        const bool beforeSave = std::string(c.name) == "the engine refuses" || std::string(c.name) == "an empty text";
        if (beforeSave) c.fault(rig);
        rig.SaveAs("take");
        // The display shows the chosen name in any case.
        EXPECT_EQ(rig.shell.displayTexts[kV_VoiceGenerator::kDisplay].name, "take.wav");
        if (!beforeSave) {
            // The failed end is set directly and no wave is written. In the other two cases the
            // output finishes first: the conversion then fails although the wave is there, and the
            // stop drops an end that was noted but not yet passed on.
            if (std::string(c.name) == "the rendering fails")
                c.fault(rig);
            else {
                rig.speech->Finish();
                c.fault(rig);
            }
        }
        rig.voice->SpeechPass();
        EXPECT_FALSE(rig.voice->isSaving);
        EXPECT_TRUE(rig.inserted.empty());
        EXPECT_EQ(rig.voice->LastNotice(), c.notice);
        EXPECT_FALSE(fs::exists(rig.Saved("take.wav")));
        // No stale insert later.
        rig.speech->speaks = true;
        rig.Press("VG_PLAY");
        rig.speech->Finish();
        rig.voice->SpeechPass();
        EXPECT_TRUE(rig.inserted.empty());
    }
}

TEST(VoiceGenerator, TheVoiceScrollerMovesTheListOnlyWhenLinesAreHidden) {
    struct Case {
        int voices;
        int32_t step;
        int32_t scrollTo;
        int32_t top;  // -1: the list is not moved
    };
    const Case cases[] = {{3, 0, 0, -1}, {4, 0, 500, -1}, {6, 500, 500, 1}, {6, 500, 0, 2}, {9, 200, 600, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voices);
        VoiceRig rig([&c](VoiceRig& r) {
            r.speech = nullptr;
            r.hooks.makeEngine = [&r, n = c.voices] {
                auto made = std::make_unique<NotingSpeech>();
                made->voices.clear();
                for (int i = 1; i <= n; ++i) made->voices.push_back("voice " + std::to_string(i));
                r.speech = made.get();
                return made;
            };
        });
        EXPECT_EQ(rig.voice->ScrollStep(), c.step);
        rig.Command("VG_VOICELIST_SCROLL_BG", c.scrollTo);
        EXPECT_EQ(rig.engine.Only({"ListTop"}),
                  c.top < 0 ? Lines{} : Lines{"ListTop VG_VOICELIST " + std::to_string(c.top)});
        // Picking a voice moves the scroller to the list's top line.
        rig.engine.lists["VG_VOICELIST"].selected = 2;
        rig.engine.lists["VG_VOICELIST"].top = 1;
        rig.Command("VG_VOICELIST");
        EXPECT_EQ(rig.voice->voiceSpeach, 2);
        EXPECT_EQ(rig.engine.Only({"Scroller VG_VOICELIST_SCROLL_BG"}),
                  Lines{"Scroller VG_VOICELIST_SCROLL_BG " + std::to_string(1000 - c.step)});
    }
}

TEST(VoiceGenerator, SettingsReturnAtTheNextStartWithinTheirRanges) {
    VoiceRig first;
    // Before the scene was shown nothing of the user's is overwritten.
    VoiceRig unseen([](VoiceRig& r) { r.engine.set2["vgText"] = "kept"; });
    // The flag is lowered by hand to put the scene back to its state before it was shown, and the
    // store is emptied so that any write would be noticed.
    unseen.voice->gabEsMichSchon = false;
    unseen.engine.set2.clear();
    unseen.voice->GetVGPresetsGlobal();
    EXPECT_TRUE(unseen.engine.set2.empty());

    first.engine.editTexts["VG_TEXTFELD"] = "Hi there";
    first.Command("VG_SPEED", 720);
    first.engine.lists["VG_VOICELIST"].selected = 2;
    first.Command("VG_VOICELIST");
    first.voice->GetVGPresetsGlobal();
    EXPECT_EQ(first.engine.set2,
              (std::map<std::string, std::string>{
                  {"vgText", "Hi there"}, {"vgVoice", "2"}, {"vgSpeed", "720"}, {"vgTune", "500"}, {"vgVol", "500"}}));

    VoiceRig next([&first](VoiceRig& r) {
        r.engine.set2 = first.engine.set2;
        r.engine.set2["vgTune"] = "0";    // 0 is not restored
        r.engine.set2["vgVol"] = "2500";  // kept to the scroller's range
        r.engine.set2["vgVoice"] = "99";  // kept to the list
    });
    EXPECT_EQ(next.engine.editTexts["VG_TEXTFELD"], "Hi there");
    EXPECT_EQ(next.voice->Speed(), 720);
    EXPECT_EQ(next.voice->Tune(), 500);
    EXPECT_EQ(next.voice->Volume(), 1000);
    EXPECT_EQ(next.voice->voiceSpeach, 2);

    // "fast" is no number and leaves the middle value, while -3 is read and then clamped to index
    // 0. The 70 * 1024 = 71680 one-byte characters are cut exactly at the limit, as none of them
    // can be split.
    VoiceRig odd([](VoiceRig& r) {
        r.engine.set2 = {{"vgSpeed", "fast"}, {"vgVoice", "-3"}, {"vgText", std::string(70 * 1024, 'a')}};
    });
    EXPECT_EQ(odd.voice->Speed(), 500);
    EXPECT_EQ(odd.voice->voiceSpeach, 0);
    EXPECT_EQ(odd.voice->Text().size(), kv::speech::kMaxSpeechTextBytes);
}

TEST(VoiceGenerator, SpeechTextFilesSaveAndLoadTheTextWithItsSettings) {
    VoiceRig rig;
    const std::string path = rig.dir.File("speech.txt");
    rig.engine.editTexts["VG_TEXTFELD"] = "Line one\r\nLine two";
    rig.Command("VG_SPEED", 537);
    rig.Command("VG_TUNE", 500);
    rig.engine.lists["VG_VOICELIST"].selected = 2;
    rig.Command("VG_VOICELIST");
    ASSERT_TRUE(rig.voice->SaveSpeachToFile(path));

    VoiceRig other;
    other.speech->calls.clear();
    other.voice->LoadSpeachFromFile(path, true);
    // 537 was saved and 540 comes back: the file holds the scroller more coarsely than the scene
    // does, while 500 returns unchanged.
    EXPECT_EQ(other.voice->Speed(), 540);
    EXPECT_EQ(other.voice->Tune(), 500);
    EXPECT_EQ(other.voice->voiceSpeach, 2);
    EXPECT_EQ(other.engine.editTexts["VG_TEXTFELD"], "Line one\r\nLine two");
    EXPECT_EQ(other.voice->LastNotice(), "");
    // The engine is prepared with the loaded settings.
    EXPECT_EQ(other.speech->calls.front(), "Voice 3");

    // A file that is not a speech text file changes nothing and says so.
    const std::string junk = rig.dir.File("junk.txt");
    std::ofstream(junk) << "no\nnumbers\nhere\n";
    other.voice->LoadSpeachFromFile(junk, true);
    EXPECT_EQ(other.voice->LastNotice(), "M_NOT_A_SPEECH_FILE");
    EXPECT_EQ(other.voice->Speed(), 540);
    EXPECT_EQ(other.engine.editTexts["VG_TEXTFELD"], "Line one\r\nLine two");
}

TEST(VoiceGenerator, WithoutASpeechEngineTheSceneStaysSilent) {
    VoiceRig rig([](VoiceRig& r) { r.hooks.makeEngine = [] { return std::unique_ptr<kv::speech::SpeechEngine>(); }; });
    EXPECT_TRUE(rig.voice->speachColl.empty());
    // The press is still taken and answers 1; the notice and the passive button tell that nothing
    // was spoken.
    EXPECT_EQ(rig.Press("VG_PLAY"), 1);
    EXPECT_FALSE(rig.voice->isSpeaking);
    EXPECT_EQ(rig.engine.states["VG_PLAY"], "passive");
    EXPECT_EQ(rig.voice->LastNotice(), "M_SPEECH_FAILED");
    // Without an engine there is nothing to poll, and the pass has to return without touching one.
    rig.voice->SpeechPass();
}

}  // namespace
}  // namespace kv::shell::test
