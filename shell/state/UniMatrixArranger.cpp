// The shell's part of the arranger scene: its folders, help file and popup
// numbers at start-up, and the keyboard shortcuts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/arranger/ArrangerPaths.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/UniMatrix.h"

namespace kv::shell {
namespace {

// A folder of the user's data, created when missing, with a trailing "/".
std::string DataFolder(const std::string& userData, const char* name) {
    const std::string folder = userData + "/" + name;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/";
}

}  // namespace

void UniMatrix::StartArrangerScene() {
    SkinEngine& e = *shell_.engine;
    if (!shell_.UserDataFolder.empty()) {
        shell_.mixFolder = DataFolder(shell_.UserDataFolder, "Mix");
        shell_.exportFolder = DataFolder(shell_.UserDataFolder, "MIXWAVES");
        shell_.webWavesFolder = DataFolder(shell_.UserDataFolder, "WEBWAVES");
    }
    // The first sample import starts in the user's home folder.
    if (const char* home = std::getenv("HOME"); home && *home && shell_.importFolder.empty())
        shell_.importFolder = std::string(home) + "/";
    shell_.songName = "Start";
    shell_.helpFile = e.ApplicationSpecial("HELPFILE");
    // "1CONTEXTMENU" to "100CONTEXTMENU" name the scene menus in popup order;
    // the first special that names none ends the list.
    shell_.contextMenuNumbers.clear();
    const int32_t context = e.ElementIndex("MA_CONTEXT");
    for (int32_t n = 1; context != 0 && n <= 100; ++n) {
        const std::string menu = e.ElementSpecial(context, std::to_string(n) + "CONTEXTMENU");
        if (menu.size() < 4 || !EndsWithNoCase(menu, "_CM")) break;
        shell_.contextMenuNumbers[menu] = n;
    }
}

bool UniMatrix::HandleArrangerShortcut(int32_t keyCode, int32_t shift) {
    // While a dialog or a question is open its keys are its own.
    if (shell_.modalDialogOpen || shell_.messageShown) return false;
    Arranger* arranger = scenes_.Modules().arranger;
    if (!arranger) return false;
    SkinEngine& e = *shell_.engine;
    constexpr int32_t kCtrl = 2;
    if (keyCode == kKeySpace && shift == 0) {
        if (scenes_.Organizer().noPlay) return true;
        // Through the buttons, so their states follow the song.
        if (arranger->isPlaying)
            e.PushButton(e.ElementIndex("MA_STOP"));
        else
            e.SetButtonState(e.ElementIndex("MA_PLAY"), "active", true);
        return true;
    }
    if (shift != kCtrl) return false;
    struct Shortcut {
        char key;
        const char* command;
    };
    static constexpr Shortcut shortcuts[] = {{'O', "K_LOAD_MIX"},
                                             {'S', "K_SAVE_MIX"},
                                             {'E', "K_EXPORT_SONG"},
                                             {'I', "K_IMPORT_SAMPLES"},
                                             {'N', "K_RESET_ALL"}};
    for (const Shortcut& s : shortcuts) {
        if (keyCode != s.key && keyCode != s.key - 'A' + 'a') continue;
        arranger->OrganizeContextMenu(std::string(s.command));
        return true;
    }
    // Undo and redo of the song's last edit. The bridge stops playback
    // itself; the transport buttons are stopped first so that they follow.
    const bool undo = keyCode == 'Z' || keyCode == 'z', redo = keyCode == 'Y' || keyCode == 'y';
    if (!undo && !redo) return false;
    if (arranger->isPlaying) e.PushButton(e.ElementIndex("MA_STOP"));
    if (undo)
        shell_.bridge->MainUndo();
    else
        shell_.bridge->MainRedo();
    return true;
}

void UniMatrix::ArrangerPass() {
    Arranger* arranger = scenes_.Modules().arranger;
    playing_ = arranger && arranger->isPlaying;
    if (playing_) arranger->ShowPegel(false);
    if (ArrangerUpdateDue()) shell_.bridge->SendProxyCommand("UpdateArranger", 0);
    // A clip clicked in the arranger: its level slider shows that clip's
    // level, so a move starts from what is heard.
    if (clipClickedFlag != 0) {
        clipClickedFlag = 0;
        const double level = shell_.bridge->GetClickedClipVolume();
        const int32_t slider = shell_.engine->ElementIndex("MA_SAMPLEVOLUME_SCROLL");
        if (slider != 0 && level >= 0.0)
            shell_.engine->SetScrollerValueSilent(
                slider, static_cast<int32_t>(std::lround(std::min(level, 1.0) * 1000.0)), true);
    }
}

}  // namespace kv::shell
