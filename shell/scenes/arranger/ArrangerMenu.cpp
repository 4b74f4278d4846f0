// The arranger's context menu with the song-level commands, the question
// before a changed song is dropped, and the help box.
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/scenes/arranger/kv_Arranger.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SongChanges.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

void kv_Arranger::RestoreSurface() {
    SkinEngine& e = *shell_.engine;
    GiveSurfaceBack(e, shell_.quickTips, false);
}

void kv_Arranger::OrganizeContextMenu(const std::string& value) {
    SkinEngine& e = *shell_.engine;
    // Every key stops the song first.
    if (isPlaying) {
        e.PushButton(STOP_I);
        if (isPlaying) TuStop();
    }
    shell_.bridge->SendProxyCommand("UpdateArranger", 0);
    e.UniversalBefehl("UB_MausUhr");
    if (SameName(value, "K_LOAD_MIX")) {
        if (SongChanged(shell_))
            AskDiscard(21);
        else
            OpenDialog(UNIDLG_LOADMIX_I, shell_.mixFolder);
    } else if (SameName(value, "K_SAVE_MIX")) {
        OpenDialog(UNIDLG_SAVEMIX_I, shell_.mixFolder);
    } else if (SameName(value, "K_EXPORT_SONG")) {
        // The export is offered under the song's own name.
        std::string song = shell_.displayTexts[1].name;
        if (EndsWithNoCase(song, ".mix")) song.resize(song.size() - 4);
        OpenDialog(UNIDLG_WAVEXPORT_I, shell_.exportFolder, song.empty() ? song : song + ".wav");
    } else if (SameName(value, "K_EXPORT_AVI")) {
        if (organizer_) organizer_->SzenenUmschalten("VIDEOEXPORT");
    } else if (SameName(value, "K_IMPORT_SAMPLES")) {
        // Samples go into the pool, from the folder of the last import.
        OpenDialog(UNIDLG_SAMPLEIMPORT_I, shell_.importFolder);
    } else if (SameName(value, "K_RESET_ALL")) {
        if (SongChanged(shell_))
            AskDiscard(22);
        else
            MixKiller_Answer_RA(1);
    } else if (SameName(value, "K_MA_WWW_KUVO_HOME")) {
        e.OpenWebAddress(e.Text("T_WWW_HTML"));
    }
    RestoreSurface();
}

void kv_Arranger::AskDiscard(int32_t code) {
    if (!m_.message) return;
    SkinEngine& e = *shell_.engine;
    m_.message->answerTo = code;
    m_.message->ShowMessage(e.Text("M_TITLE"), e.Text("M_KILLMIX"), e.Text("M_YES"), e.Text("M_NO"), "", "", false);
}

void kv_Arranger::MixKiller_Answer_LM(int32_t answer) {
    if (answer == 1) {
        OpenDialog(UNIDLG_LOADMIX_I, shell_.mixFolder);
    } else if (answer == 2) {
        shell_.engine->UniversalBefehl("UB_SetFocus");
        RestoreSurface();
    }
}

void kv_Arranger::MixKiller_Answer_RA(int32_t answer) {
    if (answer != 1) return;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    if (m_.mixer) m_.mixer->OrganizeContextMenu(std::string("K_RESET_MIXER"));
    b.ClearAll();
    if (m_.drumPads) m_.drumPads->SetDrumPads();
    b.ClearUndoStack();
    shell_.displayTexts[1].name.clear();
    e.SetText(DISPLAY_NAME_I, "", "", "");
    e.RefreshElement(DISPLAY_NAME_I);
    shell_.currentBar = 1;
    shell_.rulers.SetRulerPlayPos(1);
    shell_.rulers.ResetRulerLoop();
    if (shell_.audioSeekToBar) shell_.audioSeekToBar(0, true);
    // Sent with its command: the tempo handler sets the engine and the text.
    e.SetScrollerValue(PITCH_SCROLL_I, static_cast<int32_t>(shell_.baseTempo));
    SongSaved(shell_);
    e.UniversalBefehl("UB_SetFocus");
}

void kv_Arranger::ShowHelpBox() {
    if (!m_.message) return;
    SkinEngine& e = *shell_.engine;
    const std::string helpText = e.Text("M_HELPFILE_TEXT"), tipsText = e.Text("M_QUICKTIPS_TEXT"),
                      helpButton = e.Text("M_HELPFILE_BUTTON"), tipsCheck = e.Text("M_QUICKTIPS_CHECK"),
                      close = e.Text("M_CLOSE");
    m_.message->answerTo = 9;
    m_.message->ShowMessage(e.Text("M_TITLE"), helpText + "\r\n" + tipsText, helpButton, close, "", tipsCheck,
                            shell_.quickTips);
}

void kv_Arranger::HelpMe_Answer(int32_t answer, bool checked) {
    SkinEngine& e = *shell_.engine;
    shell_.quickTips = checked;
    e.UniversalBefehl(checked ? "UB_QuicktipsOn" : "UB_QuicktipsOff");
    // The help file lies in the program folder; the desktop's opener shows
    // it. Without one the user is told where the help is.
    if (answer == 1 && !e.OpenDocumentFile(shell_.helpFile) && m_.message) {
        m_.message->answerTo = MessageBox::kNobody;
        m_.message->ShowMessage(e.Text("M_TITLE"),
                                e.Text("M_HELP_NOBROWSER") + "\r\n" + shell_.programFolder + shell_.helpFile,
                                e.Text("M_OK"));
    }
}

}  // namespace kv::shell
