/*
 * Checks how a file chooser's events become the commands an element passes on.
 * TranslateDialogEvent is tested as a table of inputs and expected commands, each with what to do
 * about the dialog title. A UniDialog host is then driven by events, and their effect is read back
 * from findDialogName on a ZkInterface. The last tests cover a host without a control and, where
 * KV_UNIDIALOG_FOLDER is defined, one holding the real control.
 */
#include "skin/dialogs/UniDialog.h"

#include <gtest/gtest.h>

#include "skin/engine/ZkInterface.h"

namespace kv::skin {
namespace {

// Event names match in either case. For DialogEnd state 1 gives OK and 0 gives CANCEL; a check box
// turns its state into CHECKED or UNCHECKED, while combo and list box changes pass no value at
// all.
TEST(UniDialog, EventsBecomeTheElementsCommands) {
    using T = DialogCommand::Title;
    struct Case {
        std::string element, event, name;
        long state;
        DialogCommand expected;
    };
    const Case cases[] = {
        {"MA_UNIDLG_LOADMIX", "DialogEnd", "", 1, {"MA_UNIFDLG_DIALOGEND", "OK", T::Clear}},
        {"MA_UNIDLG_LOADMIX", "dialogend", "", 0, {"MA_UNIFDLG_DIALOGEND", "CANCEL", T::Clear}},
        {"MA_X", "DirectoryChanged", "/home/u", 0, {"MA_UNIFDLG_DIRCHANGED", "/home/u", T::Keep}},
        {"MA_X", "FileChanged", "/home/u/a.kvs", 0, {"MA_UNIFDLG_FILECHANGED", "/home/u/a.kvs", T::Keep}},
        {"MA_X", "ButtonClick", "Play", 0, {"MA_UNIFDLG_BUTTONCLICK", "Play", T::Keep}},
        {"MA_X", "CheckBoxClick", "Keep", 1, {"MA_UNIFDLG_CHECKBOXCLICK", "CHECKED", T::Keep}},
        {"MA_X", "CHECKBOXCLICK", "Keep", 0, {"MA_UNIFDLG_CHECKBOXCLICK", "UNCHECKED", T::Keep}},
        {"MA_X", "ComboBoxChange", "Kind", 2, {"MA_UNIFDLG_COMBOBOXCHANGE", "", T::Keep}},
        {"MA_X", "ListBoxChange", "List", 1, {"MA_UNIFDLG_LISTBOXCHANGE", "", T::Keep}},
        {"MA_X", "DialogInitialized", "", 0, {"MA_UNIFDLG_DIALOGINITIALIZED", "", T::Set}},
        {"M", "DialogEnd", "", 1, {"UB_UNIFDLG_DIALOGEND", "OK", T::Clear}},  // short name
        {"MA_X", "TypeChanged", "2", 2, {"TypeChanged", "", T::Keep}},        // raw, no prefix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element + " " + c.event);
        EXPECT_EQ(TranslateDialogEvent(c.element, c.event, c.name, c.state), c.expected);
    }
}

TEST(UniDialog, TitleIsSetAtInitialisationAndClearedAtTheEnd) {
    // Declared before host, so it is destroyed after the host that holds its address.
    ZkInterface engineSide;
    UniDialog host(nullptr);
    host.SetName("MA_UNIDLG_SAVEMIX");
    host.SetTitle("Save mix");
    host.UniFileDialogEvent("DialogInitialized", "", 0);  // no interface yet: nothing
    EXPECT_EQ(engineSide.findDialogName, "");
    host.SetComObject(&engineSide);
    host.UniFileDialogEvent("DialogInitialized", "", 0);
    EXPECT_EQ(engineSide.findDialogName, "Save mix");
    // A file change is a Keep command, so the title set by the initialisation must survive it.
    host.UniFileDialogEvent("FileChanged", "/x", 0);
    EXPECT_EQ(engineSide.findDialogName, "Save mix");
    host.UniFileDialogEvent("DialogEnd", "", 1);
    EXPECT_EQ(engineSide.findDialogName, "");
    host.UnloadAll();
    // The same event that set the title above leaves it empty after UnloadAll.
    host.UniFileDialogEvent("DialogInitialized", "", 0);
    EXPECT_EQ(engineSide.findDialogName, "");
}

TEST(UniDialog, WithoutTheLibraryEverythingAnswersEmpty) {
    UniDialog host(LoadUniDialogControl("/nonexistent-folder-for-this-test/"));
    if (host.Control() != nullptr) GTEST_SKIP() << "the library is on the loader's path";
    EXPECT_EQ(host.GetSelectedFileName(), "");
    EXPECT_EQ(host.OKDialog(), 0);
    EXPECT_EQ(host.KillDialog(), 0);
}

#ifdef KV_UNIDIALOG_FOLDER
TEST(UniDialog, LoadsTheControlFromTheProgramFolder) {
    UniDialog host(LoadUniDialogControl(KV_UNIDIALOG_FOLDER));
    ASSERT_NE(host.Control(), nullptr);
    EXPECT_TRUE(host.Control()->CreateDialog(0, 0));
    EXPECT_EQ(host.GetSelectedFileName(), "");  // nothing started yet
    EXPECT_EQ(host.KillDialog(), 0);            // not running: nothing
}
#endif

}  // namespace
}  // namespace kv::skin
