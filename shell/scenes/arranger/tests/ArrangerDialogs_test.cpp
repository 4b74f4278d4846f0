// The arranger's context menu, answers and help box, and its file dialogs:
// the protocol, mix load and save, sample import, wave export and the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/scenes/arranger/tests/ArrangerRig.h"
#include "shell/state/kv_Mix.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A stereo wave file of the given sample depth, rate and length in frames.
std::string WriteWave(const std::string& path, uint16_t bits, uint32_t rate, uint32_t frames) {
    // A frame holds two channels, so a block is 4 bytes at 16 bits and 2 at 8 bits; 200 frames of
    // 16 bits make 800 data bytes. File sizes checked in later tests rest on this.
    const auto block = static_cast<uint16_t>(2 * bits / 8);
    const auto bytes = kv::test::WavBytes()
                           .Riff()
                           .Fmt(1, 2, rate, bits, block)
                           .Id("data")
                           .U32(frames * block)
                           .Raw(frames * block, 0x10)
                           .Done();
    // The stream is a temporary, so the file is flushed and closed when this statement ends. Code
    // that gets the returned path can read the complete file at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Replaces whatever the file held before. The string carries its own length, so zero bytes in a
// mix container are written too, and binary mode keeps line ends as given.
std::string WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Gives each rig its own folder on disk. Folder() ends in a slash, so tests append a bare file
// name to it and can compare it directly with the folders the shell stores.
struct DialogRig : ArrangerRig {
    kv::test::TempFolder dir{"arranger-dialogs"};
    std::string Folder() const { return dir.Path().string() + "/"; }
};

// ---- context menu and answers

TEST(ArrangerContextMenu, LoadOpensAtOnceOnAnUnchangedSongAndAsksOnAChangedOne) {
    // A fresh rig counts as an unchanged song; the second half sets canUndo to get a changed one.
    // The key is sent in capitals here and in small letters there, and both must be understood.
    DialogRig rig;
    rig.shell.mixFolder = "/m/";
    rig.arr.OrganizeContextMenu(std::string("K_LOAD_MIX"));
    // EngineLines picks the recorded lines by their beginnings and keeps their order. The order
    // matters here: the start folder has to reach the dialog before the line that shows it.
    EXPECT_EQ(rig.EngineLines({"Dialog", "UB"}),
              (Lines{"UB UB_MausUhr", "Dialog MA_UNIDLG_LOADMIX SETDEFDIRECTORY /m/",
                     "UB UB_ShowDialog " + std::to_string(rig.Index("MA_UNIDLG_LOADMIX")), "UB UB_QuickTipsOn",
                     "UB UB_UnLockSurface", "UB UB_MausZeiger"}));
    EXPECT_TRUE(rig.shell.dialogOpen);
    EXPECT_EQ(rig.shell.openDialogElement, rig.Index("MA_UNIDLG_LOADMIX"));

    DialogRig changed;
    changed.bridge.canUndo = true;
    changed.arr.OrganizeContextMenu(std::string("k_load_mix"));
    // The number names the receiver of the answer, here MixKiller_Answer_LM. The test then calls
    // that receiver itself, with 1 for yes and 2 for no.
    EXPECT_EQ(changed.message->answerTo, 21);
    EXPECT_TRUE(changed.EngineLines({"Dialog"}).empty());
    // "No": the song stays, focus, cursor and tips come back.
    changed.Clear();
    changed.arr.MixKiller_Answer_LM(2);
    EXPECT_EQ(changed.EngineLines({"UB", "Dialog"}),
              (Lines{"UB UB_SetFocus", "UB UB_QuickTipsOn", "UB UB_UnLockSurface", "UB UB_MausZeiger"}));
    // Yes takes the same way as the unchanged song: the load dialog becomes the open element.
    changed.arr.MixKiller_Answer_LM(1);
    EXPECT_EQ(changed.shell.openDialogElement, changed.Index("MA_UNIDLG_LOADMIX"));
}

// The export dialog offers the song's name with the wave extension; a song
// without a name clears the name an earlier export left.
TEST(ArrangerContextMenu, ExportOffersTheSongsName) {
    // The extension is cut whatever its case, so "beat.MIX" becomes "beat.wav". The empty name
    // must give an empty offer, not the folder with a bare ".wav" behind it.
    const struct {
        const char* song;
        const char* offered;
    } cases[] = {{"Größe Übung.mix", "/e/Größe Übung.wav"}, {"beat.MIX", "/e/beat.wav"}, {"", ""}};
    for (const auto& c : cases) {
        DialogRig rig;
        rig.shell.exportFolder = "/e/";
        rig.shell.displayTexts[1].name = c.song;
        rig.arr.OrganizeContextMenu(std::string("K_EXPORT_SONG"));
        // With an empty offer the recorded line ends right after the command, without a blank,
        // which is why the blank is added only for a name.
        EXPECT_EQ(rig.EngineLines({"Dialog"}), (Lines{"Dialog MA_UNIDLG_WAVEXPORT SETDEFDIRECTORY /e/",
                                                      std::string("Dialog MA_UNIDLG_WAVEXPORT SETDEFPATHANDFILE") +
                                                          (*c.offered ? " " : "") + c.offered}))
            << c.song;
    }
}

// The song is started through the normal command, with the engine reporting the play button as
// active, and Clear then drops what the start recorded. What is left comes from the menu key
// alone.
TEST(ArrangerContextMenu, AKeyDuringPlaybackStopsTheSongFirst) {
    DialogRig rig;
    rig.engine.states["MA_PLAY"] = "active";
    rig.Command("MA_PLAY");
    rig.Clear();
    rig.arr.OrganizeContextMenu(std::string("K_STYLE"));
    EXPECT_FALSE(rig.arr.isPlaying);
    // Playback stops before the arranger is redrawn. The list is compared whole, so a second stop
    // or an extra bridge call would fail here as well.
    EXPECT_EQ(rig.bridge.calls, (Lines{"MainPlay 0", "Proxy UpdateArranger"}));
}

// Unsaved changes are again signalled by canUndo. The first half shows that nothing is cleared
// before a yes, the second that an unchanged song is reset without a question.
TEST(ArrangerContextMenu, ResetAsksOnAChangedSongAndOtherwiseStartsAnEmptyOne) {
    DialogRig changed;
    changed.bridge.canUndo = true;
    changed.arr.OrganizeContextMenu(std::string("K_RESET_ALL"));
    EXPECT_EQ(changed.message->answerTo, 22);
    // The box never hands "no" to this receiver; if it came, nothing changes.
    changed.arr.MixKiller_Answer_RA(2);
    // Counts the calls instead of comparing the whole list, so other bridge traffic caused by the
    // question does not disturb the check.
    EXPECT_EQ(std::count(changed.bridge.calls.begin(), changed.bridge.calls.end(), "ClearAll"), 0);
    EXPECT_EQ(std::count(changed.log.begin(), changed.log.end(), "DrumPads.SetDrumPads"), 0);

    DialogRig rig;
    // Bar and name start with values a reset has to change; with the defaults the checks below
    // could pass without any reset.
    rig.shell.currentBar = 9;
    rig.shell.displayTexts[1].name = "old.mix";
    rig.arr.OrganizeContextMenu(std::string("K_RESET_ALL"));
    // The log, the bridge calls and the engine lines are three separate records. Each fixes the
    // order within itself, but nothing here fixes the order between them.
    EXPECT_EQ(rig.log, (Lines{"Mixer.ContextMenu K_RESET_MIXER", "DrumPads.SetDrumPads", "Shell.Seek 0 update"}));
    EXPECT_EQ(rig.bridge.calls, (Lines{"Proxy UpdateArranger", "ClearAll", "ClearUndo", "AudioSeek 0", "Pitch 1"}));
    // Bars count from 1 while the seek position counts from 0, so "Seek 0" and bar 1 are the same
    // place.
    EXPECT_EQ(rig.shell.currentBar, 1);
    EXPECT_EQ(rig.shell.displayTexts[1].name, "");
    // The scroller and its text both go back to 140, while the bridge is given a pitch of 1 in the
    // list above. The three have to be changed together.
    EXPECT_EQ(rig.EngineLines({"Text", "ScrollerCmd", "UB UB_SetFocus"}),
              (Lines{"Text MA_DISPLAY_NAME ''", "ScrollerCmd MA_PITCH_SCROLL 140", "Text MA_PITCH_TEXT '140'",
                     "UB UB_SetFocus"}));
}

TEST(ArrangerContextMenu, HelpBoxAnswers) {
    DialogRig rig;
    rig.shell.helpFile = "Help/Vimba50.html";
    // Opens the help box through its command. Receiver 9 is HelpMe_Answer, which takes the button
    // and the state of the box's check mark.
    rig.Command("MA_HELP");
    EXPECT_EQ(rig.message->answerTo, 9);
    // Closed with the box cleared: tips off, no help file.
    rig.Clear();
    rig.arr.HelpMe_Answer(2, false);
    EXPECT_FALSE(rig.shell.quickTips);
    EXPECT_EQ(rig.EngineLines({"UB", "OpenDocument"}), Lines{"UB UB_QuicktipsOff"});
    rig.Clear();
    // The check mark decides about the tips and button 1 opens the help file, so this call must do
    // both, tips first.
    rig.arr.HelpMe_Answer(1, true);
    EXPECT_TRUE(rig.shell.quickTips);
    EXPECT_EQ(rig.EngineLines({"UB", "OpenDocument"}), (Lines{"UB UB_QuicktipsOn", "OpenDocument Help/Vimba50.html"}));
    // The label text is the fallback for a file that could not be opened; after a successful
    // opening it must not appear.
    EXPECT_TRUE(rig.EngineLines({"Text DB_LABEL2"}).empty());
    // No program that shows the help: the box says where it is.
    rig.engine.opensDocuments = false;
    rig.engine.texts["M_HELP_NOBROWSER"] = "No browser.";
    rig.Clear();
    rig.arr.HelpMe_Answer(1, true);
    // The message is the skin's text, a line break and the path of the help file, so the user can
    // still find the file by hand.
    const Lines texts = rig.EngineLines({"Text DB_LABEL2"});
    EXPECT_EQ(texts, Lines{"Text DB_LABEL2 'No browser.\r\nHelp/Vimba50.html'"});
}

// ---- the dialog protocol

TEST(ArrangerDialogProtocol, LifeCycle) {
    // One event and the state expected right after it. The flags are compared after each step, so
    // a flag that is wrong for a moment and repaired later still fails.
    struct Step {
        const char* event;  // "" : the opening steps
        const char* value;
        bool dialogOpen, modal;
        bool openElement;  // openDialogElement still set
        int32_t result;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The end of a dialog depends on how it began. OK returns 1 and keeps the open element. Cancel
    // clears the element and returns 0 if OpenDialog had set it, but returns 1 if the dialog came
    // up without those steps. An unknown event returns 0 and touches no flag.
    const Case cases[] = {
        {"ok",
         {{"", "", true, false, true, 0},
          {"DIALOGINITIALIZED", "", true, true, true, 1},
          {"DIRCHANGED", "/x/", true, true, true, 1},
          {"LISTBOXCHANGE", "", true, true, true, 1},
          {"DIALOGEND", "OK", false, false, true, 1}}},
        {"cancel",
         {{"", "", true, false, true, 0},
          {"DIALOGINITIALIZED", "", true, true, true, 1},
          {"DIALOGEND", "CANCEL", false, false, false, 0}}},
        {"cancel of a dialog not opened by the steps",
         {{"DIALOGINITIALIZED", "", true, true, false, 1}, {"DIALOGEND", "CANCEL", false, false, false, 1}}},
        {"unknown event", {{"SOMETHING", "", false, false, false, 0}}},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        const std::string d = "MA_UNIDLG_SAVETEXT";
        for (const Step& s : c.steps) {
            // Stays 0 for the opening step, because the test takes no result from OpenDialog; the
            // opening rows therefore expect 0.
            int32_t result = 0;
            // An empty event name stands for the call of OpenDialog. The other names get the
            // prefix "MA_UNIFDLG_", which has an F that the dialog names with "MA_UNIDLG_" do not
            // have.
            if (*s.event == 0)
                rig.arr.OpenDialog(rig.Index(d), "/t/");
            else
                result = rig.arr.OrganizeFiledialog(std::string("MA_UNIFDLG_") + s.event, s.value, d, rig.Index(d));
            EXPECT_EQ(result, s.result) << c.name << " " << s.event;
            EXPECT_EQ(rig.shell.dialogOpen, s.dialogOpen) << c.name << " " << s.event;
            EXPECT_EQ(rig.shell.modalDialogOpen, s.modal) << c.name << " " << s.event;
            // Tested only for being set or not, since the index itself depends on the rig's
            // elements.
            EXPECT_EQ(rig.shell.openDialogElement != 0, s.openElement) << c.name << " " << s.event;
        }
    }
}

TEST(ArrangerDialogProtocol, CancelEndsTheDialogAndClosesItsSteps) {
    DialogRig rig;
    // The dialog has to be opened by OpenDialog first: the cancel then also has the opening steps
    // to undo, which bring back surface, tips, focus and cursor.
    rig.arr.OpenDialog(rig.Index("MA_UNIDLG_LOADMIX"), "/m/");
    rig.Dialog("MA_UNIDLG_LOADMIX", "DIALOGINITIALIZED");
    rig.Clear();
    rig.Dialog("MA_UNIDLG_LOADMIX", "DIALOGEND", "CANCEL");
    EXPECT_EQ(rig.EngineLines({"UB"}),
              (Lines{"UB UB_CancelDialog " + std::to_string(rig.Index("MA_UNIDLG_LOADMIX")), "UB UB_UnlockSurface",
                     "UB UB_QuickTipsOn", "UB UB_SetFocus", "UB UB_MausZeiger"}));
    // Key states are reset when a dialog ends, here on cancel and in later tests on OK.
    EXPECT_EQ(rig.log, Lines{"ResetKeyStates"});
    // A skin without the dialog opens nothing and leaves no flag set.
    rig.engine.missing = {"MA_UNIDLG_WAVEXPORT"};
    kv_Arranger lacking(rig.shell);
    lacking.FirstInit();
    lacking.OpenDialog(lacking.UNIDLG_WAVEXPORT_I, "/e/");
    // Both arrangers share one shell, so this also needs the cancel above to have cleared the
    // flag. A flag left set would tell the shell of a dialog that nobody can close.
    EXPECT_FALSE(rig.shell.dialogOpen);
}

TEST(ArrangerPaths, FolderRunsToTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A folder named like the file catches a search for the name from the front: in "/a.mix/a.mix"
    // that would find position 1 and give "/" as the folder. Both kinds of slash separate, a path
    // without one has an empty folder, and a path ending in one has an empty name.
    const Case cases[] = {
        {"/a.mix/a.mix", "/a.mix/", "a.mix"},
        {"/home/u/mixes/party.mix", "/home/u/mixes/", "party.mix"},
        {"D:\\a.mix\\a.mix", "D:\\a.mix\\", "a.mix"},
        {"plain", "", "plain"},
        {"/dir/", "/dir/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    }
}

TEST(ArrangerPaths, WhatWasTypedIsThePathBelowTheDialogsFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* typed;
    };
    // The folder may come with or without its last slash. After "/home/u/Mix" the path
    // "/home/u/Mixes/party" goes on with "e" and not with a separator, so it is returned whole.
    // The folder itself, with nothing typed below it, and a path with an empty folder come back
    // whole too.
    const Case cases[] = {
        {"/home/u/Mix/sub/party", "/home/u/Mix", "sub/party"},
        {"/home/u/Mix/sub/party", "/home/u/Mix/", "sub/party"},
        {"/home/u/Mix/party", "/home/u/Mix/", "party"},
        // Another folder of the same beginning is not below it.
        {"/home/u/Mixes/party", "/home/u/Mix", "/home/u/Mixes/party"},
        {"/elsewhere/party", "/home/u/Mix", "/elsewhere/party"},
        {"/home/u/Mix/", "/home/u/Mix", "/home/u/Mix/"},
        {"party", "", "party"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedBelow(c.path, c.folder), c.typed) << c.path << " in " << c.folder;
}

// ---- mix load and save

TEST(ArrangerMixDialogs, LoadPreviewsAndLoadsOnlyOwnMixes) {
    DialogRig rig;
    // BuildContainer gets author before title, here "Ann" and then "Song"; the preview checks
    // below would notice the two being swapped.
    const std::string own =
        WriteBytes(rig.Folder() + "a.mix", kv_Mix::BuildContainer("Ann", "Song", "", "", "", std::string(8, '\0')));
    // A file that starts with the two bytes of a first-generation mix and is filled up to 602
    // bytes.
    const std::string old = WriteBytes(rig.Folder() + "old.mix", std::string("\x07\x0A", 2) + std::string(600, 'x'));
    rig.Dialog("MA_UNIDLG_LOADMIX", "FILECHANGED", old);
    rig.Dialog("MA_UNIDLG_LOADMIX", "FILECHANGED", own);
    const Lines texts = rig.EngineLines({"Dialog"});
    // Each selection sends three dialog lines: 0 to 2 belong to the old mix, 3 to 5 to the own
    // one. The test has to stop here on another count, since the lines are read by index next.
    ASSERT_EQ(texts.size(), 6u);
    // A mix that cannot be previewed shows dashes, so title and author of a file selected earlier
    // do not stay on display.
    EXPECT_EQ(texts[1], "Dialog MA_UNIDLG_LOADMIX SETTEXT STATIC_LM_TITLETEXT '-'");
    EXPECT_EQ(texts[2], "Dialog MA_UNIDLG_LOADMIX SETTEXT STATIC_LM_AUTHORTEXT '-'");
    EXPECT_EQ(texts[4], "Dialog MA_UNIDLG_LOADMIX SETTEXT STATIC_LM_TITLETEXT 'Song'");
    EXPECT_EQ(texts[5], "Dialog MA_UNIDLG_LOADMIX SETTEXT STATIC_LM_AUTHORTEXT 'Ann'");

    // A first-generation mix neither loads nor reports; the shortcuts work again.
    rig.Dialog("MA_UNIDLG_LOADMIX", "DIALOGINITIALIZED");
    rig.engine.dialogAnswers["GETFILENAME 0"] = old;
    rig.Dialog("MA_UNIDLG_LOADMIX", "DIALOGEND", "OK");
    EXPECT_FALSE(rig.shell.mixLoadRequest);
    EXPECT_FALSE(rig.shell.modalDialogOpen);
    // No message is waiting for an answer, so the refused mix leaves the user in the arranger
    // without a box.
    EXPECT_EQ(rig.message->answerTo, MessageBox::kNobody);

    // The same dialog end, now with a loadable file; only the file differs from the refused case.
    rig.engine.dialogAnswers["GETFILENAME 0"] = own;
    rig.Dialog("MA_UNIDLG_LOADMIX", "DIALOGEND", "OK");
    // The dialog does not load the mix itself. It leaves a request and the path in the shell and
    // takes the file's folder as the next default.
    EXPECT_TRUE(rig.shell.mixLoadRequest);
    EXPECT_EQ(rig.shell.requestedMixPath, own);
    EXPECT_EQ(rig.shell.mixFolder, rig.Folder());
}

TEST(ArrangerMixDialogs, SaveNamesTheSongAndGoesToBarOne) {
    DialogRig rig;
    rig.shell.currentBar = 5;
    // In this dialog the check box sets whether imports are saved with the mix; its state arrives
    // as the value of the event.
    rig.Dialog("MA_UNIDLG_SAVEMIX", "CHECKBOXCLICK", "CHECKED");
    EXPECT_TRUE(rig.arr.saveImports);
    // The chosen name has no extension. The save adds ".mix", and song name, path and display must
    // all hold the completed name.
    rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = rig.Folder() + "party";
    rig.engine.dialogAnswers["GETTEXT EDIT_SM_AUTHOR"] = "Ann";
    rig.Dialog("MA_UNIDLG_SAVEMIX", "DIALOGEND", "OK");
    EXPECT_EQ(rig.shell.songName, "party.mix");
    EXPECT_EQ(rig.shell.currentMixPath, rig.Folder() + "party.mix");
    EXPECT_EQ(rig.shell.displayTexts[1].name, "party.mix");
    EXPECT_EQ(rig.shell.mixFolder, rig.Folder());
    EXPECT_EQ(rig.shell.currentBar, 1);
    // The session state is collected before the seek to the start, so collecting still sees the
    // position the user was at.
    EXPECT_EQ(rig.log, (Lines{"Shell.CollectSessionState", "Shell.Seek 0 update", "ResetKeyStates"}));
    EXPECT_EQ(rig.EngineLines({"Text"}), Lines{"Text MA_DISPLAY_NAME 'party.mix'"});
    // An empty choice saves nothing.
    DialogRig none;
    none.Dialog("MA_UNIDLG_SAVEMIX", "DIALOGEND", "OK");
    // "Start" is the song name of a fresh rig. This and later tests use it as the sign that
    // nothing was saved or exported.
    EXPECT_EQ(none.shell.songName, "Start");
    EXPECT_EQ(none.log, Lines{"ResetKeyStates"});
}

// A save never replaces a song without asking, refuses a name that is not one
// file of the dialog's folder with a message, and shows the name as the
// skin's texts hold it.
TEST(ArrangerMixDialogs, SaveAsksBeforeReplacingAndRefusesBadNamesWithAMessage) {
    // Some UTF-8 and Latin-1 literals are split after a hex escape. In "\x9F" followed by "e" the
    // letter is itself a hex digit and would be read as part of the escape, so the pieces must
    // stay separate.
    const struct {
        const char* what;
        std::string name;  // typed into the dialog's folder
        bool exists;
        int32_t answer;     // to the question whether it replaces (0: none asked)
        const char* told;   // the key of the message (nullptr: none)
        std::string named;  // what the message names after its text
        // The box gets the name in Latin-1 although the dialog delivers UTF-8: the two bytes C3 B6
        // become the single byte F6, C3 9F becomes DF and C3 9C becomes DC.
        const char* shown;  // the song name box afterwards (nullptr: unchanged)
    } cases[] = {
        {"new", "party", false, 0, nullptr, "", "party.mix"},
        {"existing, replaced", "party", true, 1, nullptr, "", "party.mix"},
        {"existing, kept", "party", true, 2, nullptr, "", nullptr},
        // The message names the name as typed, not what the save made of it.
        {"260 letters", std::string(260, 'a'), false, 0, "M_SAVE_BADNAME", std::string(260, 'a'), nullptr},
        {"a slash", "sub/party", false, 0, "M_SAVE_BADNAME", "sub/party", nullptr},
        {"UTF-8",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xC3\x9C"
         "bung",
         false, 0, nullptr, "",
         "Gr\xF6\xDF"
         "e \xDC"
         "bung.mix"},
    };
    for (const auto& c : cases) {
        DialogRig rig;
        // The subfolder exists, so "sub/party" could be written. Its refusal then comes from the
        // rule about names and not from a missing folder.
        fs::create_directories(rig.Folder() + "sub");
        // Each text is its own key, so the recorded label lines show which message was used.
        for (const char* key : {"M_SAVE_BADNAME", "M_SAVE_EXISTS", "M_MIX_SAVE_FAILED"}) rig.engine.texts[key] = key;
        // The file on disk has the extension while the dialog answers without it. The question can
        // only come up if the save looks for the completed name.
        if (c.exists) WriteBytes(rig.Folder() + c.name + ".mix", "earlier");
        // Opening the dialog tells the arranger its folder. The messages need that folder to name
        // "sub/party" instead of the full path.
        rig.arr.OpenDialog(rig.Index("MA_UNIDLG_SAVEMIX"), rig.Folder());
        rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = rig.Folder() + c.name;
        rig.Clear();
        rig.Dialog("MA_UNIDLG_SAVEMIX", "DIALOGEND", "OK");
        // Compares two truths, so a missing question fails as well as one that was asked without
        // need.
        EXPECT_EQ(rig.message->answerTo == MessageBox::kSaveOverwrite, c.answer != 0) << c.what;
        if (c.answer != 0) rig.arr.SaveOverwrite_Answer(c.answer);
        // Taken after the answer, so the lines cover the question and what followed from it.
        const Lines texts = rig.EngineLines({"Text"});
        // Compares only the beginning of the label, because a line break and a name can follow the
        // key.
        auto told = [&](const std::string& key) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const std::string& t) { return t.rfind("Text DB_LABEL2 '" + key, 0) == 0; });
        };
        if (c.told) {
            EXPECT_TRUE(told(c.told)) << c.what;
            // The whole message: text, line break, name as typed. For the long name this means 260
            // letters without ".mix".
            const std::string message = std::string("Text DB_LABEL2 '") + c.told + "\r\n" + c.named + "'";
            EXPECT_NE(std::find(texts.begin(), texts.end(), message), texts.end()) << c.what;
        }
        // A refused name or a declined question is not a failed save and must not be reported as
        // one.
        EXPECT_FALSE(told("M_MIX_SAVE_FAILED")) << c.what;
        if (c.shown) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("Text MA_DISPLAY_NAME '") + c.shown + "'"),
                      texts.end())
                << c.what;
        } else {
            EXPECT_EQ(rig.shell.songName, "Start") << c.what << ": saved";
        }
    }
}

TEST(ArrangerMixDialogs, AFailedSaveIsToldAndKeepsTheSongsName) {
    DialogRig rig;
    // A library in which no function is found; the mix gets it for both of its libraries.
    LateLibrary none{LateLibrary::Lookup([](const std::string&) -> void* { return nullptr; })};
    MixServices nothing;  // the bridge writes no engine data
    kv_Mix mix(nothing, rig.Folder(), rig.Folder(), none, none);
    rig.shell.mix = &mix;
    // An earlier path that the failed save must leave alone. A later save would otherwise aim at a
    // file that was not written.
    rig.shell.currentMixPath = "/home/u/mixes/old.mix";
    rig.engine.texts["M_MIX_SAVE_FAILED"] = "Not saved";
    rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = rig.Folder() + "party.mix";
    rig.Dialog("MA_UNIDLG_SAVEMIX", "DIALOGEND", "OK");
    // The shell keeps the exact reason as a status, while the user gets the general text checked
    // below.
    EXPECT_EQ(rig.shell.lastMixStatus, MixStatus::NoEngineData);
    EXPECT_EQ(rig.shell.songName, "Start");
    EXPECT_EQ(rig.shell.currentMixPath, "/home/u/mixes/old.mix");
    EXPECT_FALSE(fs::exists(rig.Folder() + "party.mix"));
    const Lines texts = rig.EngineLines({"Text"});
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Text DB_LABEL2 'Not saved'"), texts.end());
}

// ---- sample import

// Waves of other encodings and rates are converted into the decoded waves'
// folder and imported from there; the import stops at the first file refused
// and says which and why.
TEST(ArrangerImport, ConvertsOtherWavesAndStopsAtTheFirstRefusedFileWithAMessage) {
    // One import: the kinds of files on disk, the count the dialog reports and the inserts
    // expected from it. The count is text because the dialog answers in text, and it may be empty.
    struct Case {
        const char* name;
        std::vector<std::string> files;  // "8bit", "short", "ok", "22k", "text"
        const char* count;
        Lines inserted;  // "#n": file n itself, "@n": file n converted
        bool told;       // a file was refused with a message
    };
    // The last file of the count carries "refresh", so the display is renewed once per import. In
    // the row with the text file the import stops at file 1 of 3, and file 0 has gone in without
    // it. A count of "0" or "" imports nothing, although a file name is available.
    const Case cases[] = {
        {"8-bit second",
         {"ok", "8bit", "ok"},
         "3",
         {"InsertSample #0", "InsertSample @1", "InsertSample #2 refresh"},
         false},
        {"all good", {"ok", "ok"}, "2", {"InsertSample #0", "InsertSample #1 refresh"}, false},
        {"too short", {"short"}, "1", {}, true},
        {"22 kHz", {"22k"}, "1", {"InsertSample @0 refresh"}, false},
        {"no wave second", {"ok", "text", "ok"}, "3", {"InsertSample #0"}, true},
        {"no files", {"ok"}, "0", {}, false},
        {"no number", {"ok"}, "", {}, false},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        // Converted waves go here and not next to their source, which is how "@" and "#" can be
        // told apart by path.
        rig.shell.webWavesFolder = rig.Folder() + "web/";
        rig.engine.texts["M_IMPORT_REFUSED"] = "Not imported:";
        Lines expected;
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::string path = rig.Folder() + "f" + std::to_string(i) + ".wav";
            const std::string& kind = c.files[i];
            // Just one of these lines applies per file. 200 frames are enough for an import and 10
            // are too few.
            if (kind == "8bit") WriteWave(path, 8, 44100, 200);
            if (kind == "ok") WriteWave(path, 16, 44100, 200);
            if (kind == "short") WriteWave(path, 16, 44100, 10);
            if (kind == "22k") WriteWave(path, 16, 22050, 200);
            if (kind == "text") WriteBytes(path, "no wave at all");
            rig.engine.dialogAnswers["GETFILENAME " + std::to_string(i)] = path;
        }
        // Taken by value, because the line is rewritten in place while the case itself is const.
        for (std::string line : c.inserted) {
            // Turns the short form into the real line. In "InsertSample @1" the mark is at 13, and
            // the two characters "@1" become the web folder plus "f1.wav"; a following " refresh"
            // stays. This works for file numbers of one digit.
            const size_t at = line.find_first_of("#@");
            const std::string folder = line[at] == '#' ? rig.Folder() : rig.shell.webWavesFolder;
            line.replace(at, 2, folder + "f" + line.substr(at + 1, 1) + ".wav");
            expected.push_back(line);
        }
        rig.engine.dialogAnswers["GETFILENAMECOUNT"] = c.count;
        // Sets the modal flag, so that the check after the dialog's end shows it was really
        // cleared, also when a file was refused.
        rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "DIALOGINITIALIZED");
        rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "DIALOGEND", "OK");
        EXPECT_EQ(rig.toolLog, expected) << c.name;
        EXPECT_FALSE(rig.shell.modalDialogOpen) << c.name;
        const Lines texts = rig.EngineLines({"Text"});
        // Looks at the beginning only, since the message goes on after the skin's text.
        const bool told = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
            return t.rfind("Text DB_LABEL2 'Not imported:", 0) == 0;
        });
        EXPECT_EQ(told, c.told) << c.name;
    }
}

TEST(ArrangerImport, AnMp3IsDecodedToAFreeNameInTheWebWavesFolder) {
    DialogRig rig;
    rig.shell.webWavesFolder = rig.Folder() + "WEBWAVES/";
    fs::create_directories(rig.shell.webWavesFolder);
    // An earlier decoded sample of the same name stays as it is.
    WriteWave(rig.shell.webWavesFolder + "song.wav", 16, 44100, 300);
    std::vector<std::string> decoded;
    // Stands in for the decoder. It must write a valid wave, because the import goes on with the
    // target file; the source is not read, so "/music/song.MP3" need not exist.
    rig.arr.tools.decodeMp3 = [&](const std::string& source, const std::string& target) {
        decoded.push_back(source + " -> " + target);
        WriteWave(target, 16, 44100, 200);
    };
    rig.engine.dialogAnswers["GETFILENAMECOUNT"] = "1";
    rig.engine.dialogAnswers["GETFILENAME 0"] = "/music/song.MP3";
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "DIALOGEND", "OK");
    // The name "song.wav" is taken, so the next free one gets a number. The extension is
    // recognised in capitals too.
    const std::string target = rig.shell.webWavesFolder + "song_1.wav";
    EXPECT_EQ(decoded, Lines{"/music/song.MP3 -> " + target});
    EXPECT_EQ(rig.toolLog, Lines{"InsertSample " + target + " refresh"});
    // The header has 44 bytes and 300 frames of 4 bytes make 1200. A decoded file in its place
    // would have 44 + 800 bytes.
    EXPECT_EQ(fs::file_size(rig.shell.webWavesFolder + "song.wav"), 44u + 1200u);
}

TEST(ArrangerImport, IntoTheSampleEditorDropsTheNewRecord) {
    DialogRig rig;
    const std::string wave = WriteWave(rig.Folder() + "kick.wav", 16, 44100, 200);
    // No file count is given: this dialog imports the first chosen file without asking for one,
    // while the normal import does nothing without a count.
    rig.engine.dialogAnswers["GETFILENAME 0"] = wave;
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT_FX", "DIALOGEND", "OK");
    EXPECT_EQ(rig.toolLog, Lines{"InsertSample " + wave + " refresh"});
    // The editor gets the file name without its folder, and gets it after the sample was inserted.
    EXPECT_EQ(rig.log, (Lines{"SampleEditor.Drop kick.wav 77", "ResetKeyStates"}));
    EXPECT_EQ(rig.shell.importFolder, rig.Folder());
}

TEST(ArrangerImport, PreviewFollowsTheAutoplayBoxAndTheExtension) {
    DialogRig rig;
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "DIALOGINITIALIZED");
    EXPECT_EQ(rig.EngineLines({"Dialog"}),
              Lines{"Dialog MA_UNIDLG_SAMPLEIMPORT SETCHECK CHECKBOX_AUTOPLAY 'UNCHECKED'"});
    // With the autoplay box cleared, a selection just silences the running preview. The path is
    // still remembered, as the button shows next.
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "FILECHANGED", "/s/a.wav");
    EXPECT_EQ(rig.log, Lines{"Preview1.Stop"});
    rig.log.clear();
    // The event carries no path; the button plays the file selected last.
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "BUTTONCLICK", "BUTTON_SPIEL");
    EXPECT_EQ(rig.log, (Lines{"Preview1.Stop", "Preview1.Start /s/a.wav"}));
    rig.log.clear();
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "CHECKBOXCLICK", "CHECKED");
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "FILECHANGED", "/s/b.aif");
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT", "FILECHANGED", "/s/c.mp3");
    // A wave plays on the first preview and an mp3 on the second, while the aif file starts
    // neither. The first preview is stopped before the mp3 starts, so the two do not sound
    // together.
    EXPECT_EQ(rig.log, (Lines{"Preview1.Stop", "Preview1.Stop", "Preview1.Stop", "Preview1.Stop", "Preview1.Stop",
                              "Preview2.Start /s/c.mp3"}));
    rig.Clear();
    // The button does not import by itself. It asks the engine to select all entries of this
    // dialog, which is named by its index.
    rig.Dialog("MA_UNIDLG_SAMPLEIMPORT_FX", "BUTTONCLICK", "BUTTON_IMPORTALL");
    EXPECT_EQ(rig.EngineLines({"UB UB_DialogSelectAll"}),
              Lines{"UB UB_DialogSelectAll " + std::to_string(rig.Index("MA_UNIDLG_SAMPLEIMPORT_FX"))});
}

// ---- wave export

TEST(ArrangerExport, DiskInfoTexts) {
    struct Case {
        int32_t kb;
        const char* text;
    };
    // The text changes to MB at 1000 and divides by 1000: 15360 gives 15.36 and is shown as 15.4,
    // where a division by 1024 would show 15.0.
    const Case cases[] = {{999, "999 KB"}, {1000, "1.0 MB"}, {15360, "15.4 MB"}, {0, "0 KB"}};
    for (const Case& c : cases) {
        DialogRig rig;
        rig.shell.exportSizeKB = c.kb;
        rig.shell.freeDiskMB = 512;
        // The size stands twice in the text, so replacing just the first placeholder would fail.
        EXPECT_EQ(rig.arr.FillDiskInfo("free ##FREEDISKSPACE## MB, size ##fileSize## ##fileSize##"),
                  std::string("free 512 MB, size ") + c.text + " " + c.text);
    }
}

TEST(ArrangerExport, SizeEstimateFollowsLengthAndTempo) {
    // The numbers fit four beats a bar and 16-bit stereo at 44100 Hz: 8 bars at 140 last 32 * 60 /
    // 140 = 13.71 seconds, times 176400 bytes gives 2419200, and divided by 1024 that is 2362.5,
    // cut to 2362. Twice the tempo gives half the size, 1181.
    struct Case {
        double bars, tempo;
        int32_t kb;
    };
    // A tempo of 0 keeps the earlier estimate (here 5).
    const Case cases[] = {{8, 140, 2362}, {8, 280, 1181}, {0, 140, 0}, {8, 0, 5}};
    for (const Case& c : cases) {
        DialogRig rig;
        // A value none of the computed rows yields, so an estimate that was not renewed can be
        // recognised.
        rig.shell.exportSizeKB = 5;
        rig.shell.exportFolder = "/e/";
        rig.bridge.mixLength = c.bars;
        rig.shell.tempo = c.tempo;
        rig.engine.texts["D_FILESIZE"] = "##fileSize##";
        rig.Dialog("MA_UNIDLG_WAVEXPORT", "DIALOGINITIALIZED");
        EXPECT_EQ(rig.shell.exportSizeKB, c.kb) << c.bars << " " << c.tempo;
        EXPECT_EQ(rig.shell.freeDiskMB, 1234);
        // The free space is asked for the export folder, since that may lie on another disk than
        // the program.
        EXPECT_EQ(rig.toolLog, Lines{"AGetDiskFreeSpace /e/"});
    }
}

TEST(ArrangerExport, WritesNameDotWavAndTakesTheFolderAsTheNextDefault) {
    DialogRig rig;
    // Stands in for the render: it writes a valid wave to the path it is given and reports success
    // with 0. Both are needed for an export to count.
    rig.bridge.exportMix = [](const std::string& path) {
        WriteWave(path, 16, 44100, 100);
        return 0;
    };
    rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = rig.Folder() + "first";
    rig.Dialog("MA_UNIDLG_WAVEXPORT", "DIALOGEND", "OK");
    EXPECT_TRUE(fs::exists(rig.Folder() + "first.wav"));
    // The helper counts temporary files of a save left in the folder; after a finished export
    // there must be none beside the target.
    EXPECT_EQ(kv::test::SaveTemporariesIn(rig.Folder()), 0);
    EXPECT_EQ(rig.shell.songName, "first.wav");
    EXPECT_EQ(rig.shell.exportFolder, rig.Folder());
    EXPECT_FALSE(rig.message->escMessage);
    // The modal state is released exactly once.
    EXPECT_EQ(rig.EngineLines({"ResetModal"}).size(), 1u);
}

// A name of a compressed type is exported compressed under that name, never
// as "song.mp3.wav"; a failed compressed export changes nothing.
TEST(ArrangerExport, ACompressedNameExportsCompressed) {
    // The codec name follows from the extension in any case, while the file name keeps its
    // spelling, so "song.MP3" stays as typed.
    struct Case {
        const char* file;
        const char* codec;
        int32_t result;
    };
    for (const Case c :
         {Case{"song.MP3", "MPEG Layer-3", 0}, Case{"song.flac", "FLAC", 0}, Case{"song.ogg", "Ogg Vorbis", -1}}) {
        DialogRig rig;
        rig.bridge.compressedExport = c.result;
        rig.shell.exportFolder = "/before/";
        rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = rig.Folder() + c.file;
        rig.Dialog("MA_UNIDLG_WAVEXPORT", "DIALOGEND", "OK");
        Lines exports;
        // Collects each bridge call with "Export" in its name. A wave export tried in addition, or
        // after the failed compressed one, would show up as a second line.
        for (const std::string& call : rig.bridge.calls) {
            if (call.find("Export") != std::string::npos) exports.push_back(call);
        }
        EXPECT_EQ(exports, Lines{"CompressedAudioExport " + rig.Folder() + c.file + " '" + c.codec + "'"});
        EXPECT_EQ(rig.shell.songName, c.result == 0 ? std::string(c.file) : std::string("Start")) << c.file;
        // A folder becomes the next default only after a successful export, so the failing case
        // must still show the earlier one.
        EXPECT_EQ(rig.shell.exportFolder, c.result == 0 ? rig.Folder() : std::string("/before/")) << c.file;
        EXPECT_EQ(kv::test::SaveTemporariesIn(rig.Folder()), 0) << c.file;
    }
}

TEST(ArrangerExport, AFailedRenderShowsTheFailureAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<int32_t(const std::string&)> render;
    };
    // A result of 0 alone does not prove a render: the first case writes no file and the third
    // writes one that is no wave. The third uses the comma operator to write the file and then
    // return 0.
    const Case cases[] = {
        {"no file", [](const std::string&) { return 0; }},
        {"bridge refused", [](const std::string&) { return -1; }},
        {"not a wave", [](const std::string& p) { return WriteBytes(p, "RIFF....junk"), 0; }},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        // The target exists beforehand with 7 bytes, while the junk render writes 12. The size
        // check below thus shows that the earlier file survived.
        const std::string target = WriteBytes(rig.Folder() + "old.wav", "earlier");
        rig.shell.exportFolder = "/before/";
        rig.bridge.exportMix = c.render;
        rig.engine.texts["M_EXPORT_FAILED"] = "Export failed";
        rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = target;
        rig.Dialog("MA_UNIDLG_WAVEXPORT", "DIALOGEND", "OK");
        EXPECT_EQ(rig.shell.songName, "Start") << c.name;
        EXPECT_EQ(rig.shell.exportFolder, "/before/") << c.name;
        EXPECT_EQ(fs::file_size(target), 7u) << c.name;
        EXPECT_EQ(kv::test::SaveTemporariesIn(rig.Folder()), 0) << c.name;
        const Lines texts = rig.EngineLines({"Text"});
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Text DB_LABEL2 'Export failed'"), texts.end()) << c.name;
    }
}

// ---- the other dialogs

TEST(ArrangerOtherDialogs, BackgroundVideoAndSpeechText) {
    DialogRig rig;
    // This one answer serves both the background and the speech text dialog, so the voice is later
    // handed the path of a picture. Only the passing on of the path is tested.
    rig.engine.dialogAnswers["GETFILENAME 0"] = "/p/sky.bmp";
    rig.engine.dialogAnswers["GETSELECTEDFILENAME"] = "/v/film.avi";
    rig.Dialog("MA_UNIDLG_BMPLOAD", "DIALOGEND", "OK");
    // One chosen picture is set twice, for two targets with different tilings.
    EXPECT_EQ(rig.bridge.calls, (Lines{"Background /p/sky.bmp 0 3x3", "Background /p/sky.bmp 1 6x6"}));
    rig.Dialog("MA_UNIDLG_AVIEXPORT", "DIALOGEND", "OK");
    rig.Dialog("MA_UNIDLG_LOADTEXT", "DIALOGEND", "OK");
    // The log is not cleared between the three dialogs. Each ends with the reset of the key
    // states, after its own work.
    EXPECT_EQ(rig.log, (Lines{"ResetKeyStates", "Video.CheckFinalPath /v/film.avi", "ResetKeyStates",
                              "Voice.Load /p/sky.bmp", "ResetKeyStates"}));
    EXPECT_EQ(rig.voiceFake.textPath, "/p/sky.bmp");
}

TEST(ArrangerOtherDialogs, SpeechTextIsReplacedOnlyByAWrittenText) {
    // Runs once with a voice that writes its text and once with one that fails; the file exists in
    // both runs.
    for (const bool saves : {true, false}) {
        DialogRig rig;
        const std::string text = WriteBytes(rig.Folder() + "speech.txt", "old text");
        rig.voiceFake.saves = saves;
        rig.engine.dialogAnswers["GETFILENAME 0"] = text;
        rig.Dialog("MA_UNIDLG_SAVETEXT", "DIALOGEND", "OK");
        std::ifstream in(text);
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, saves ? "speech" : "old text");
        // Holds for the failing run too: an unfinished text must not stay behind in the user's
        // folder.
        EXPECT_EQ(kv::test::SaveTemporariesIn(rig.Folder()), 0);
    }
}

// ---- the tools library by name

TEST(ArrangerTools, BoundByNameWithStandInsWhileMissing) {
    // Finds no function under any name, as when the library is not installed.
    LateLibrary missing(LateLibrary::Lookup([](const std::string&) -> void* { return nullptr; }));
    ArrangerTools tools;
    BindToolLibrary(tools, missing);
    int32_t l = 65535, r = 65535;
    // Without the library the tools can still be called: the volume call reports 1, where the real
    // function below reports 0, and the free space is 0.
    EXPECT_EQ(tools.mixerVol(l, r, 3), 1);
    EXPECT_EQ(tools.diskFreeMB("/"), 0);

    // Static, because the functions of the local struct below cannot use the test's ordinary local
    // variables.
    static int32_t seenLeft = -1, seenFlags = -1;
    static std::string seenPath;
    // The functions are passed on as bare pointers, so the compiler cannot compare their
    // parameters with what the binding expects. A change of a signature there has to be repeated
    // here.
    struct Exports {
        static int MixerVol(int* left, int*, int flags) {
            seenLeft = *left;
            seenFlags = flags;
            return 0;
        }
        static int DiskFree(const char* path) {
            seenPath = path;
            return 321;
        }
    };
    LateLibrary table(LateLibrary::Lookup([](const std::string& name) -> void* {
        if (name == "AMixerVol") return reinterpret_cast<void*>(&Exports::MixerVol);
        if (name == "AGetDiskFreeSpace") return reinterpret_cast<void*>(&Exports::DiskFree);
        return nullptr;
    }));
    BindToolLibrary(tools, table);
    EXPECT_EQ(tools.mixerVol(l, r, 3), 0);
    // The arguments must arrive unchanged: the left volume through its pointer, the flags and the
    // path by value.
    EXPECT_EQ(seenLeft, 65535);
    EXPECT_EQ(seenFlags, 3);
    EXPECT_EQ(tools.diskFreeMB("/e/"), 321);
    EXPECT_EQ(seenPath, "/e/");
}

}  // namespace
}  // namespace kv::shell::test
