// The skinned file dialogs' protocol (opening, events, cancel, closing) and
// the two mix dialogs: loading with a preview of format, title and author,
// and saving the song.
#include <filesystem>
#include <system_error>
#include <utility>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/scenes/arranger/kv_Arranger.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SongChanges.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/kv_Mix.h"

namespace kv::shell {
namespace {

// Dialogs are driven by string commands to the skin engine, whose events come back through
// OrganizeFiledialog and are split into start, change and end. An end event carrying OK reaches
// DialogOk, which picks the handler by dialog id, and the handler asks the dialog for the chosen
// path. Loading leaves only a request in shell_, while saving writes at once or waits in
// pendingSave_ for SaveOverwrite_Answer. The flags in shell_ carry the state from one event to the
// next, so both cancel and end must pass through ClosingSteps.
bool OwnFormat(int32_t id) { return id == kv_Mix::kFormatId || id == kv_Mix::kOlderFormatId; }
// The first generation keeps no title or author where later ones do.
bool FirstGeneration(int32_t id) { return (id >= 2566 && id <= 2568) || (id >= 2580 && id <= 2582); }
// The longest file name the file systems take, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

}  // namespace

std::string kv_Arranger::DialogCommand(int32_t dialog, const std::string& command, const std::string& value1,
                                       const std::string& value2) {
    return shell_.engine->UNIDialogbefehl(dialog, command, value1, value2);
}

// Without a fileName the dialog keeps the name it already holds; an empty fileName clears it, and
// any other is joined to the folder. Folder and name are both set before the dialog is shown.
void kv_Arranger::OpenDialog(int32_t dialog, const std::string& folder, const std::optional<std::string>& fileName) {
    // A skin without the dialog shows nothing: no flag may stay set for it.
    if (dialog == 0) return;
    DialogCommand(dialog, "SETDEFDIRECTORY", folder);
    // The dialog keeps a default name until it is given another.
    if (fileName)
        DialogCommand(dialog, "SETDEFPATHANDFILE", fileName->empty() ? "" : WithSeparator(folder) + *fileName);
    // SaveMixOk measures the chosen path against this folder, so it must be known even if the user
    // never changes directory.
    if (dialog == UNIDLG_SAVEMIX_I) saveFolder_ = folder;
    shell_.dialogOpen = true;
    shell_.engine->UniversalBefehl("UB_ShowDialog", {dialog});
    // Cancel acts only while this is nonzero and passes it to UB_CancelDialog.
    shell_.openDialogElement = dialog;
}

void kv_Arranger::ClosingSteps() {
    if (shell_.resetKeyStates) shell_.resetKeyStates();
    shell_.modalDialogOpen = false;
    shell_.dialogOpen = false;
}

// Returns 1 for an event name it knows, including the combo box and list box changes it ignores,
// and 0 for an unknown name. A cancel also returns 0, although it is carried out.
int32_t kv_Arranger::OrganizeFiledialog(const std::string& befehlsName, const std::string& befehlsValue,
                                        const std::string&, int32_t elementIndex) {
    SkinEngine& e = *shell_.engine;
    // The value is tested before the event name, so a cancel ends here whatever event brings it,
    // and DialogOk is not reached. Zeroing the element keeps a repeated cancel from cancelling the
    // dialog twice.
    if (SameName(befehlsValue, "cancel") && shell_.openDialogElement != 0) {
        e.UniversalBefehl("UB_CancelDialog", {shell_.openDialogElement});
        shell_.openDialogElement = 0;
        e.UniversalBefehl("UB_UnlockSurface");
        if (shell_.quickTips) e.UniversalBefehl("UB_QuickTipsOn");
        e.UniversalBefehl("UB_SetFocus");
        e.UniversalBefehl("UB_MausZeiger");
        ClosingSteps();
        return 0;
    }
    int32_t result = 1;
    if (SameName(befehlsName, "MA_UNIFDLG_DIALOGINITIALIZED")) {
        shell_.dialogOpen = true;
        DialogInitialized(elementIndex);
        // The keyboard shortcuts are off until the dialog ends.
        shell_.modalDialogOpen = true;
        shell_.dialogOpen = true;
        e.UniversalBefehl("UB_LockSurface");
        e.UniversalBefehl("UB_MausZeiger");
    } else if (SameName(befehlsName, "MA_UNIFDLG_DIRCHANGED") || SameName(befehlsName, "MA_UNIFDLG_FILECHANGED") ||
               SameName(befehlsName, "MA_UNIFDLG_BUTTONCLICK") || SameName(befehlsName, "MA_UNIFDLG_CHECKBOXCLICK")) {
        DialogChanged(elementIndex, befehlsName, befehlsValue);
    } else if (SameName(befehlsName, "MA_UNIFDLG_COMBOBOXCHANGE") ||
               SameName(befehlsName, "MA_UNIFDLG_LISTBOXCHANGE")) {
    } else if (SameName(befehlsName, "MA_UNIFDLG_DIALOGEND")) {
        shell_.dialogOpen = false;
        e.UniversalBefehl("UB_MausUhr");
        // The handler runs before ClosingSteps, so the modal flag still holds while it works; an
        // end with another value closes without any handler.
        if (SameName(befehlsValue, "OK")) DialogOk(elementIndex);
        ClosingSteps();
    } else {
        result = 0;
    }
    // Looks at the value alone, after the branches above: on an OK end the surface stays locked,
    // with the busy pointer requested, until the handler has returned.
    if (SameName(befehlsValue, "ok")) {
        e.UniversalBefehl("UB_UnlockSurface");
        if (shell_.quickTips) e.UniversalBefehl("UB_QuickTipsOn");
        e.UniversalBefehl("UB_MausZeiger");
    }
    return result;
}

// The meaning of value depends on the event: a path for a file change, a folder for a directory
// change, CHECKED or something else for a check box, the button's name for a click.
void kv_Arranger::DialogChanged(int32_t dialog, const std::string& befehlsName, const std::string& value) {
    const bool fileChanged = SameName(befehlsName, "MA_UNIFDLG_FILECHANGED");
    const bool dirChanged = SameName(befehlsName, "MA_UNIFDLG_DIRCHANGED");
    const bool checkBox = SameName(befehlsName, "MA_UNIFDLG_CHECKBOXCLICK");
    const bool button = SameName(befehlsName, "MA_UNIFDLG_BUTTONCLICK");
    if (dialog == UNIDLG_LOADMIX_I && fileChanged) {
        const std::string label = kv_Mix::MixErkennung(value);
        std::string title = "-", author = "-";
        // An id such as 2567 leaves both fields at "-", while 2569 has them read from the file.
        if (!FirstGeneration(kv_Mix::FormatIdOf(value))) {
            author = kv_Mix::ReadAutor(value);
            title = kv_Mix::ReadTitel(value);
        }
        DialogCommand(dialog, "SETTEXT", "STATIC_LM_TYPETEXT", label);
        DialogCommand(dialog, "SETTEXT", "STATIC_LM_TITLETEXT", title);
        DialogCommand(dialog, "SETTEXT", "STATIC_LM_AUTHORTEXT", author);
        return;
    }
    if (dialog == UNIDLG_SAVEMIX_I) {
        // Picking an existing mix replaces whatever stands in the title and author fields;
        // SaveMixOk later reads them back from there.
        if (fileChanged) {
            DialogCommand(dialog, "SETTEXT", "EDIT_SM_TITLE", kv_Mix::ReadTitel(value));
            DialogCommand(dialog, "SETTEXT", "EDIT_SM_AUTHOR", kv_Mix::ReadAutor(value));
        }
        if (checkBox) saveImports = SameName(value, "CHECKED");
        if (dirChanged) saveFolder_ = value;
        return;
    }
    if (dialog == UNIDLG_SAMPLEIMPORT_I || dialog == UNIDLG_SAMPLEIMPORT_FX_I) {
        if (dirChanged) shell_.importFolder = WithSeparator(value);
        if (checkBox) {
            // Playback stops whichever way the box is switched, so unticking it also silences a
            // running preview.
            StopPreviews();
            autoPlay_ = SameName(value, "CHECKED");
        }
        if (fileChanged) {
            LoadPreviewWindow();
            StopPreviews();
            // Kept even with autoplay off, because the play button has no path of its own and
            // previews this one.
            importFile_ = value;
            if (autoPlay_) Preview(importFile_);
        }
        if (button && SameName(value, "BUTTON_IMPORTALL"))
            shell_.engine->UniversalBefehl("UB_DialogSelectAll", {dialog});
        if (button && SameName(value, "BUTTON_SPIEL")) {
            LoadPreviewWindow();
            Preview(importFile_);
        }
        return;
    }
    if (dialog == UNIDLG_WAVEXPORT_I && dirChanged) {
        shell_.freeDiskMB = tools.diskFreeMB(value);
        DialogCommand(dialog, "SETTEXT", "STATIC_DISKINFO", FillDiskInfo(shell_.engine->Text("D_DISKINFO")));
    }
}

// For the wave export both numbers must be ready before the texts are filled, since FillDiskInfo
// can put either into either text. An estimate of 1536 KB is shown as "1.5 MB", one of 999 as "999
// KB".
void kv_Arranger::DialogInitialized(int32_t dialog) {
    if (dialog == UNIDLG_SAMPLEIMPORT_I || dialog == UNIDLG_SAMPLEIMPORT_FX_I)
        DialogCommand(dialog, "SETCHECK", "CHECKBOX_AUTOPLAY", autoPlay_ ? "CHECKED" : "UNCHECKED");
    if (dialog == UNIDLG_WAVEXPORT_I) {
        shell_.freeDiskMB = tools.diskFreeMB(shell_.exportFolder);
        FillExportEstimate();
        DialogCommand(dialog, "SETTEXT", "STATIC_DISKINFO", FillDiskInfo(shell_.engine->Text("D_DISKINFO")));
        DialogCommand(dialog, "SETTEXT", "STATIC_FILESIZE", FillDiskInfo(shell_.engine->Text("D_FILESIZE")));
    }
}

void kv_Arranger::DialogOk(int32_t dialog) {
    if (dialog == UNIDLG_LOADMIX_I) return LoadMixOk();
    if (dialog == UNIDLG_SAVEMIX_I) return SaveMixOk();
    if (dialog == UNIDLG_SAMPLEIMPORT_I) return ImportOk(false);
    if (dialog == UNIDLG_SAMPLEIMPORT_FX_I) return ImportOk(true);
    if (dialog == UNIDLG_WAVEXPORT_I) return ExportOk();
    if (dialog == UNIDLG_AVIEXPORT_I) {
        if (!m_.videoExport) return;
        m_.videoExport->finalPath = DialogCommand(dialog, "GETSELECTEDFILENAME");
        m_.videoExport->CheckFinalPath();
        return;
    }
    if (dialog == UNIDLG_BMPLOAD_I) {
        const std::string path = DialogCommand(dialog, "GETFILENAME", "0");
        if (path.empty()) return;
        shell_.bridge->SetBackground(path, 0, 3.0, 3.0);
        shell_.bridge->SetBackground(path, 1, 6.0, 6.0);
        shell_.engine->SetPersistantValue(2, "HinBild", path);
        return;
    }
    if (dialog == UNIDLG_LOADTEXT_I || dialog == UNIDLG_SAVETEXT_I) {
        const std::string path = DialogCommand(dialog, "GETFILENAME", "0");
        // Both checks come before textPath is touched, so an empty answer keeps the earlier path.
        if (!m_.voiceGenerator || path.empty()) return;
        m_.voiceGenerator->textPath = path;
        if (dialog == UNIDLG_LOADTEXT_I)
            m_.voiceGenerator->LoadSpeachFromFile(path, true);
        else
            SpeechTextSave(path);
    }
}

// Nothing is loaded here: the path and a request flag are left in shell_. A refused file changes
// neither these nor mixFolder.
void kv_Arranger::LoadMixOk() {
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_MausUhr");
    const std::string path = DialogCommand(UNIDLG_LOADMIX_I, "GETFILENAME", "0");
    // Only this program's own mixes load; anything else is silently passed
    // over. The path becomes the current mix once it has loaded.
    if (!path.empty() && OwnFormat(kv_Mix::FormatIdOf(path))) {
        shell_.requestedMixPath = path;
        shell_.mixLoadRequest = true;
        shell_.mixFolder = FolderPart(path);
    }
    e.UniversalBefehl("UB_MausZeiger");
}

void kv_Arranger::SaveMixOk() {
    std::string path = DialogCommand(UNIDLG_SAVEMIX_I, "GETSELECTEDFILENAME");
    const std::string author = DialogCommand(UNIDLG_SAVEMIX_I, "GETTEXT", "EDIT_SM_AUTHOR");
    const std::string title = DialogCommand(UNIDLG_SAVEMIX_I, "GETTEXT", "EDIT_SM_TITLE");
    if (FileNamePart(path).empty()) return;
    // A refused name is told as the user typed it: the part of the path below
    // the dialog's folder, folders typed into it and all.
    const std::string typed = TypedBelow(path, saveFolder_);
    // A name typed without the extension still saves a mix the load dialog lists.
    if (!EndsWithNoCase(path, ".mix")) path += ".mix";
    // A name is one file in the dialog's folder: a separator typed into it
    // would name another folder, and the file system takes no longer name.
    const std::string name = FileNamePart(path);
    // With an error code the file system calls report failure as false instead of throwing out of
    // the dialog event.
    std::error_code error;
    const std::string folder = FolderPart(path);
    // The comparison asks the file system, so two spellings of one directory match. With /m as the
    // dialog's folder, "a/b" typed into it gives /m/a, which is refused even if it exists. If the
    // dialog's folder is itself no directory, only the check of the target folder remains.
    const bool inFolder =
        !std::filesystem::is_directory(saveFolder_, error) || std::filesystem::equivalent(folder, saveFolder_, error);
    // The extension counts: a typed name of 251 bytes becomes 255 and passes, one of 252 becomes
    // 256 and is refused.
    if (name.size() > kMaxFileNameBytes || !inFolder || !std::filesystem::is_directory(folder, error)) {
        Tell("M_SAVE_BADNAME", typed);
        return;
    }
    if (std::filesystem::exists(path, error)) {
        // Stored before the question is shown, because the answer arrives in a separate call.
        // Without a message box nothing is overwritten.
        pendingSave_ = {path, author, title};
        if (!m_.message) return;
        SkinEngine& e = *shell_.engine;
        m_.message->answerTo = MessageBox::kSaveOverwrite;
        m_.message->ShowMessage(e.Text("M_TITLE"), e.Text("M_SAVE_EXISTS") + "\r\n" + FileNameAsSkinText(name),
                                e.Text("M_YES"), e.Text("M_NO"));
        return;
    }
    SaveMix(path, author, title);
}

// The pending save is emptied whatever the answer, so a stray second answer finds no path and
// writes nothing.
void kv_Arranger::SaveOverwrite_Answer(int32_t answer) {
    const PendingSave save = std::exchange(pendingSave_, {});
    if (answer == 1 && !save.path.empty()) SaveMix(save.path, save.author, save.title);
    shell_.engine->UniversalBefehl("UB_SetFocus");
}

void kv_Arranger::SaveMix(const std::string& path, const std::string& author, const std::string& title) {
    SkinEngine& e = *shell_.engine;
    // Must run before SaveFinalMix, so that what it gathers can go into the written mix.
    if (shell_.collectSessionState) shell_.collectSessionState();
    if (shell_.mix) {
        shell_.lastMixStatus = shell_.mix->SaveFinalMix(path, author, title, 1);
        // A failed save is told and leaves the shown song and its name as
        // they were.
        if (shell_.lastMixStatus != MixStatus::Ok) {
            if (m_.message) {
                m_.message->answerTo = MessageBox::kNobody;
                m_.message->ShowMessage(e.Text("M_TITLE"), e.Text("M_MIX_SAVE_FAILED"), e.Text("M_CLOSE"));
            }
            return;
        }
        SongSaved(shell_);
    }
    shell_.songName = FileNamePart(path);
    shell_.currentMixPath = path;
    shell_.displayTexts[1].name = FileNamePart(path);
    e.SetText(DISPLAY_NAME_I, FileNameAsSkinText(shell_.displayTexts[1].name), "", "");
    e.RefreshElement(DISPLAY_NAME_I);
    // Reached only when no save has failed. currentBar and the ruler go to 1 while the audio seek
    // takes 0; these belong together, or the shown and the played position would part.
    shell_.currentBar = 1;
    shell_.rulers.SetRulerPlayPos(1);
    shell_.rulers.ResetRulerLoop();
    if (shell_.audioSeekToBar) shell_.audioSeekToBar(0, true);
    shell_.mixFolder = FolderPart(path);
}

void kv_Arranger::Tell(const std::string& textKey, const std::string& name) {
    if (!m_.message) return;
    SkinEngine& e = *shell_.engine;
    // Set before every box, since the field keeps its last value: a leftover kSaveOverwrite would
    // turn this OK into an answer to the overwrite question.
    m_.message->answerTo = MessageBox::kNobody;
    m_.message->ShowMessage(e.Text("M_TITLE"), e.Text(textKey) + "\r\n" + FileNameAsSkinText(name), e.Text("M_OK"));
}

}  // namespace kv::shell
