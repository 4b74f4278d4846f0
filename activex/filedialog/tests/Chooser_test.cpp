/*
 * Drives a Chooser over a small folder tree on disk and checks what it shows, answers and reports.
 * The fixture builds the tree before a test runs, Make starts a chooser in its Songs folder, and a
 * test then types names, clicks entries or changes the type before pressing OK. Results are read
 * back from the chooser itself or from the notes that the shared Recorder gathers through the
 * listener calls. The tree holds two names that differ in case alone, so it needs a file system
 * that tells them apart.
 */
#include "activex/filedialog/Chooser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "activex/filedialog/tests/TempTree.h"

namespace kv::filedialog {
namespace {

using test::TempTree;

// Turns each listener call into one line of text, so that a single list comparison checks both the
// content and the order of the calls.
struct Recorder : ChooserListener {
    std::vector<std::string> notes;
    void OnFileNameChanged(const std::string& p) override { notes.push_back("file " + p); }
    void OnFolderChanged(const std::string& f) override { notes.push_back("folder " + f); }
    void OnTypeChanged(int i) override { notes.push_back("type " + std::to_string(i)); }
    void OnClosed(bool ok) override { notes.push_back(ok ? "closed ok" : "closed cancel"); }
};

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder comes first because writing a file does not create the folder above it.
        t.Folder("Songs/old");
        t.File("Songs/Loop.WAV");
        t.File("Songs/loop.wav");
        t.File("Songs/beat.kvs");
        t.File("Songs/.secret.wav");
        t.File("Songs/notes.txt");
    }
    // Returns a started chooser by value. It was handed the address of rec, which is a fixture
    // member and so outlives a chooser local to the test body. Types count from 1: Audio, Songs,
    // All files.
    Chooser Make(bool open, bool multi = false, std::string def = "") {
        ChooserSettings s;
        s.open = open;
        s.multiSelection = multi;
        s.initialFolder = t.Path("Songs");
        s.defPathAndFile = std::move(def);
        s.filter = "Audio|*.wav|Songs|*.kvs|All files (*.*)|*.*||";
        s.defExtension = "kvs";
        Chooser c(std::move(s), &rec);
        c.Start();
        return c;
    }
    std::vector<std::string> Shown(const Chooser& c) {
        std::vector<std::string> out;
        for (const auto& e : c.Items()) out.push_back(e.name);
        return out;
    }
    // A missing name fails the test but still returns 0, so the calling test runs on with the
    // first entry.
    std::size_t IndexOf(const Chooser& c, const std::string& name) {
        for (std::size_t i = 0; i < c.Items().size(); ++i)
            if (c.Items()[i].name == name) return i;
        ADD_FAILURE() << name;
        return 0;
    }
    TempTree t;
    Recorder rec;
};

TEST_F(ChooserTest, TypesFilterTheViewAndFoldersStay) {
    Chooser c = Make(true);
    // The first type, *.wav, is in force at the start and matches Loop.WAV too, while .secret.wav
    // stays out as a dot file. Loop.WAV stands before loop.wav because names with the same letters
    // are ordered by bytes, 'L' (0x4C) before 'l' (0x6C).
    EXPECT_EQ(Shown(c), (std::vector<std::string>{"old", "Loop.WAV", "loop.wav"}));
    c.SetTypeIndex(2);
    EXPECT_EQ(Shown(c), (std::vector<std::string>{"old", "beat.kvs"}));
    c.SetTypeIndex(3);
    EXPECT_EQ(Shown(c), (std::vector<std::string>{"old", "beat.kvs", "Loop.WAV", "loop.wav", "notes.txt"}));
    c.SetTypeIndex(99);  // out of range: the last type
    EXPECT_EQ(c.TypeIndex(), 3);
}

TEST_F(ChooserTest, NavigationDownUpAndRefusedFolders) {
    Chooser c = Make(true);
    EXPECT_EQ(c.Activate(IndexOf(c, "old")), Chooser::OkResult::EnteredFolder);
    EXPECT_EQ(c.Folder(), t.Path("Songs/old"));
    EXPECT_TRUE(c.GoUp());
    EXPECT_EQ(c.Folder(), t.Path("Songs"));
    c.SetNameText("old");  // a typed folder name opens the folder
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::EnteredFolder);
    EXPECT_EQ(c.Folder(), t.Path("Songs/old"));
    EXPECT_EQ(c.NameText(), "");
    // A folder that cannot be entered leaves the chooser where it was and sets a message.
    EXPECT_FALSE(c.EnterFolder(t.Path("nowhere")));
    EXPECT_EQ(c.Folder(), t.Path("Songs/old"));
    EXPECT_NE(c.Message(), "");
    // Three moves give three folder notes after the first pair; the refused folder and the typed
    // text add none. With no file named, the file note carries the folder's own path.
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"folder " + t.Path("Songs"), "file " + t.Path("Songs"),
                                                   "folder " + t.Path("Songs/old"), "folder " + t.Path("Songs"),
                                                   "folder " + t.Path("Songs/old")}));
}

TEST_F(ChooserTest, OpenTakesAClickedOrTypedExistingFile) {
    struct Case {
        const char* typed;
        Chooser::OkResult result;
        // Path below the tree's root, or null when the name must be refused and the chooser must
        // stay open.
        const char* answer;
    };
    const Case cases[] = {
        {"loop.wav", Chooser::OkResult::Done, "Songs/loop.wav"},
        {"Loop.WAV", Chooser::OkResult::Done, "Songs/Loop.WAV"},  // names differing in case stay apart
        {"LOOP.wav", Chooser::OkResult::Refused, nullptr},
        {"", Chooser::OkResult::Refused, nullptr},
        // A name typed without its extension: the default one, else the
        // chosen type's (Audio, *.wav); other files stay unfound.
        {"beat", Chooser::OkResult::Done, "Songs/beat.kvs"},
        {"loop", Chooser::OkResult::Done, "Songs/loop.wav"},
        {"notes", Chooser::OkResult::Refused, nullptr},
        {"beat.", Chooser::OkResult::Refused, nullptr},
    };
    // Typing loop tries loop.kvs first, which does not exist, and then finds loop.wav. Typing beat
    // finds beat.kvs through the default extension, although the Audio type does not show that
    // file.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        // A new chooser for each name, since Done closes the one it was given to.
        Chooser c = Make(true);
        c.SetNameText(k.typed);
        EXPECT_EQ(c.PressOk(), k.result);
        if (k.answer != nullptr) {
            EXPECT_EQ(c.Answer(), (std::vector<std::string>{t.Path(k.answer)}));
        }
        EXPECT_EQ(c.Closed(), k.answer != nullptr);
    }
    // A refused name's message goes once a file is picked in the list.
    Chooser c = Make(true);
    c.SetNameText("nosuchsong");
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::Refused);
    EXPECT_EQ(c.Message(), "nosuchsong: file not found.");
    // The click replaces the typed text as well as the message, so the next OK takes Loop.WAV and
    // not the refused name.
    c.Click(IndexOf(c, "Loop.WAV"));
    EXPECT_EQ(c.Message(), "");
    EXPECT_EQ(c.NameText(), "Loop.WAV");
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::Done);
    EXPECT_EQ(c.SelectedFileName(), t.Path("Songs/Loop.WAV"));
}

// Names a typed text cannot say (a double quote, leading blanks) are picked
// from the list as they are, alone or among others; a typed text with an
// unclosed quote says why nothing is taken.
TEST_F(ChooserTest, NamesWithQuotesOrLeadingBlanksArePickedFromTheList) {
    // Linux accepts these names, since a file name there excludes just the slash and the null
    // byte.
    for (const char* name : {"say \"hi\".wav", "  lead.wav", "\"", " \" odd\" .wav"})
        t.File(std::string("Songs/") + name);
    for (const bool multi : {false, true}) {
        for (const char* name : {"say \"hi\".wav", "  lead.wav", "\"", " \" odd\" .wav"}) {
            SCOPED_TRACE(name);
            Chooser c = Make(true, multi);
            // The name made of a single double quote has no .wav ending, so the type that shows
            // everything is needed to find it in the list.
            c.SetTypeIndex(3);
            c.Click(IndexOf(c, name));
            std::vector<std::string> expected{t.Path(std::string("Songs/") + name)};
            if (multi) {
                // The second argument adds to the selection instead of replacing it.
                c.Click(IndexOf(c, "loop.wav"), true);
                expected.push_back(t.Path("Songs/loop.wav"));
            }
            EXPECT_EQ(c.PressOk(), Chooser::OkResult::Done);
            std::vector<std::string> answer = c.Answer();
            // Both sides are sorted, so the order of several answers plays no part in this
            // comparison.
            std::sort(answer.begin(), answer.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(answer, expected);
        }
    }
    Chooser typed = Make(true);
    typed.SetNameText("say \"hi.wav");
    EXPECT_EQ(typed.PressOk(), Chooser::OkResult::Refused);
    EXPECT_FALSE(typed.Message().empty());
}

TEST_F(ChooserTest, MultipleSelectionJoinsFolderAndNames) {
    Chooser c = Make(true, true);
    c.Click(IndexOf(c, "Loop.WAV"));
    c.Click(IndexOf(c, "loop.wav"), true);
    // With several files the name field holds the names in quotes, separated by a blank.
    EXPECT_EQ(c.NameText(), "\"Loop.WAV\" \"loop.wav\"");
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::Done);
    EXPECT_EQ(c.Answer(), (std::vector<std::string>{t.Path("Songs/Loop.WAV"), t.Path("Songs/loop.wav")}));
    // Several files have no single path, so this gives their folder and the full paths come from
    // Answer.
    EXPECT_EQ(c.SelectedFileName(), t.Path("Songs"));

    Chooser all = Make(true, true);
    all.SetTypeIndex(3);
    all.SelectAllFiles();  // files only, never the folder
    // The four are beat.kvs, Loop.WAV, loop.wav and notes.txt; .secret.wav is not listed and so
    // not taken.
    EXPECT_EQ(all.Selection().size(), 4u);
    EXPECT_FALSE(all.IsSelected(IndexOf(all, "old")));

    Chooser single = Make(true, false);
    // Both files exist; the refusal comes from giving two names to a chooser that takes one.
    single.SetNameText("\"loop.wav\" \"Loop.WAV\"");
    EXPECT_EQ(single.PressOk(), Chooser::OkResult::Refused);
}

TEST_F(ChooserTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    Chooser fresh = Make(false);
    // The name becomes song.kvs, which does not exist yet, so OK finishes without a question.
    fresh.SetNameText("song");
    EXPECT_EQ(fresh.PressOk(), Chooser::OkResult::Done);
    EXPECT_EQ(fresh.Answer(), (std::vector<std::string>{t.Path("Songs/song.kvs")}));

    Chooser c = Make(false);
    // The question concerns the completed name: beat turns into beat.kvs, which is already in the
    // folder.
    c.SetNameText("beat");
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::AskReplace);
    EXPECT_TRUE(c.AskingReplace());
    c.AnswerReplace(false);  // back to the chooser, nothing chosen
    EXPECT_FALSE(c.Closed());
    // The name survives a no, so OK asks again without new typing.
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::AskReplace);
    c.AnswerReplace(true);
    EXPECT_TRUE(c.Closed());
    EXPECT_EQ(c.Answer(), (std::vector<std::string>{t.Path("Songs/beat.kvs")}));

    Chooser missing = Make(false);
    // Saving may name a new file, but the folder it goes into has to exist.
    missing.SetNameText("no/such/folder/x.kvs");
    EXPECT_EQ(missing.PressOk(), Chooser::OkResult::Refused);
}

TEST_F(ChooserTest, DefaultPathPicksFolderAndNameAndCancelHandsItBack) {
    // The default path wins over the initial folder Songs and is split into folder and name;
    // mix.kvs need not exist.
    Chooser c = Make(false, false, t.Path("Songs/old/mix.kvs"));
    EXPECT_EQ(c.Folder(), t.Path("Songs/old"));
    EXPECT_EQ(c.NameText(), "mix.kvs");
    c.Cancel();
    // Cancelling answers with the default path, so a caller reads back the name it gave.
    EXPECT_EQ(c.Answer(), (std::vector<std::string>{t.Path("Songs/old/mix.kvs")}));
    EXPECT_EQ(rec.notes.back(), "closed cancel");
    EXPECT_EQ(c.PressOk(), Chooser::OkResult::Refused);  // closed for good
}

}  // namespace
}  // namespace kv::filedialog
