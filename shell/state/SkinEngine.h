#pragma once
// The calls the shell makes on the skin engine, and nothing more: the shell
// and the scene organizer see the engine only through this interface, so a
// test can put a recording engine in its place. EngineAdapter maps it onto
// the real engine. Scene and element indices are the engine's (1-based, 0:
// none); every call on index 0 does nothing. Every member has its "not
// answered" default (nothing done, 0, false or empty; a start that failed), so
// a stand-in writes only what it answers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::shell {

class WaveDisplay;

struct Rect4 {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class SkinEngine {
public:
    virtual ~SkinEngine() = default;

    // ---- start-up
    virtual int32_t SetFlags(const std::string& /*flags*/) { return 0; }
    // 0 when the skin started; negative when there is nothing it could show.
    virtual int32_t Init(const std::string& /*ini*/, const std::string& /*appName*/, const std::string& /*appPath*/,
                         bool /*onBlack*/) {
        return -1;
    }
    // Ends the intro that Init left covering the screen. Always 0.
    virtual int32_t EndIntro() { return 0; }
    virtual std::string ApplicationSpecial(const std::string& /*key*/) { return {}; }
    virtual std::string Text(const std::string& /*key*/) { return {}; }

    // ---- scenes
    virtual int32_t SceneCount() { return 0; }
    virtual std::string SceneName(int32_t /*sceneIndex*/) { return {}; }
    virtual int32_t LoadSources(int32_t /*sceneIndex*/) { return 0; }
    virtual int32_t PaintScene(int32_t /*sceneIndex*/) { return 0; }
    virtual void SetScene(int32_t /*parent*/, const std::vector<int32_t>& /*children*/) {}
    virtual int32_t SceneSetModal(int32_t /*sceneIndex*/) { return 0; }
    virtual int32_t SceneResetModal() { return 0; }
    virtual int32_t SceneResetPos(int32_t /*sceneIndex*/) { return 0; }
    // The scene's window (0: none) for the arranger window to live in.
    virtual uint64_t SceneWindowHandle(int32_t /*sceneIndex*/) { return 0; }
    // A window that is never shown and hands every key it is sent (down or
    // up) to onKey; its handle, as SceneWindowHandle gives them (0: none).
    // It lives as long as the engine.
    virtual uint64_t KeyReceiverWindow(std::function<void(int32_t keyCode)> /*onKey*/) { return 0; }

    // ---- elements
    virtual int32_t ElementIndex(const std::string& /*name*/) { return 0; }
    virtual void PushButton(int32_t /*element*/) {}
    // Sets the state and reports the element's command, as a click does.
    virtual void SetButtonState(int32_t /*element*/, const std::string& /*state*/, bool /*paint*/) {}
    virtual void SetButtonStateSilent(int32_t /*element*/, const std::string& /*state*/, bool /*paint*/) {}
    virtual std::string GetButtonState(int32_t /*element*/) { return {}; }
    virtual void SetElementVisible(int32_t /*element*/, bool /*visible*/) {}
    virtual void SetText(int32_t /*element*/, const std::string& /*text*/, const std::string& /*colour*/,
                         const std::string& /*state*/) {}
    virtual void RefreshElement(int32_t /*element*/) {}
    virtual std::string TextEditGetText(int32_t /*element*/) { return {}; }
    virtual void TextEditSetTextSilent(int32_t /*element*/, const std::string& /*text*/) {}
    virtual std::string ElementSpecial(int32_t /*element*/, const std::string& /*key*/) { return {}; }
    // Left, top, width, height in screen pixels of the skin's resolution.
    virtual Rect4 ElementRect(int32_t /*element*/) { return {}; }
    virtual int32_t GetScrollerValue(int32_t /*element*/) { return 0; }
    virtual void SetScrollerValueSilent(int32_t /*element*/, int32_t /*value*/, bool /*paint*/) {}

    // ---- run time
    // A "UB_" command with its whole-number arguments.
    virtual int32_t UniversalBefehl(const std::string& /*command*/, const std::vector<int32_t>& /*values*/ = {}) {
        return 0;
    }
    // One pass of the engine's own run time (fades, animations, timers).
    virtual void MainLoop() {}
    // The cursor in screen pixels.
    virtual void CursorPos(int32_t& x, int32_t& y) { x = y = 0; }
    // Whether the key is down now (window-layer key code).
    virtual bool KeyDown(int32_t /*keyCode*/) { return false; }
    // Writes the persistence sets: 1 written, 0 not.
    virtual int32_t WritePersistence() { return 0; }
    virtual void Minimize() {}

    // ---- the chosen screen level
    // The graphics folder of the level the skin was read at ("grafika\\" to
    // "grafikk\\"); empty when the skin has none.
    virtual std::string GetGrafikStr() { return {}; }

    // ---- transport repeats
    // Whether the left mouse button is down now.
    virtual bool LeftButtonDown() { return false; }

    // ---- persistence sets (1..10) and animation phases for the song state
    // The value under the key (case ignored); "" when missing.
    virtual std::string GetPersistantValue(const std::string& /*key*/, int32_t /*set*/) { return {}; }
    virtual void SetPersistantValue(int32_t /*set*/, const std::string& /*key*/, const std::string& /*value*/) {}
    virtual std::string GetPersistanceString(int32_t /*set*/) { return {}; }
    virtual bool SetPersistanceString(int32_t /*set*/, const std::string& /*text*/) { return false; }
    virtual void AnimationSetPhase(int32_t /*element*/, int32_t /*phase*/) {}
    // One cell of a matrix element (x, y from 1).
    virtual void SetDrumMatrixElement(int32_t /*element*/, int32_t /*x*/, int32_t /*y*/, int32_t /*state*/) {}
    // ---- generator grids and rulers
    // The running column at t within a bar of the given width (same unit).
    virtual void PlayMe(int32_t /*element*/, double /*t*/, double /*barWidth*/) {}
    virtual void StopMe(int32_t /*element*/) {}

    // ---- sample pool
    // Skin units (1024-wide design) to screen pixels of the chosen level.
    virtual int32_t CalcKoordinate(int32_t koordinateValue, int32_t /*xResolution*/) { return koordinateValue; }
    // The element's numbered context menu pops up (0: its main menu).
    virtual int32_t ContextMenu_PopupContextMenu(int32_t /*element*/, int32_t /*contextIndex*/) { return 0; }
    // ---- mixer: loud scroller values and combo boxes
    // Sets the value and reports the element's command, as a drag does.
    virtual void SetScrollerValue(int32_t /*element*/, double /*value*/) {}
    virtual void ComboBox2_AddElement(int32_t /*element*/, const std::string& /*text*/) {}
    // Selects the entry and reports "COMBOBOXEVENT", as a pick does.
    virtual void ComboBox2_SetSelectedIndex(int32_t /*element*/, int32_t /*listIndex*/) {}
    virtual void ComboBox2_SetSelectedIndexSilent(int32_t /*element*/, int32_t /*listIndex*/) {}
    virtual void ComboBox2_SetText(int32_t /*element*/, const std::string& /*text*/, const std::string& /*colour*/) {}
    virtual std::string ComboBox2_GetItemText(int32_t /*element*/, int32_t /*listIndex*/) { return {}; }
    // ---- lists: entries by index from 0
    virtual int32_t List_AddElement(int32_t /*list*/, const std::string& /*text*/) { return 0; }
    virtual int32_t List_DeleteElement(int32_t /*list*/, int32_t /*entry*/) { return 0; }
    virtual std::string List_GetElement(int32_t /*list*/, int32_t /*entry*/) { return {}; }
    virtual int32_t List_GetListCount(int32_t /*list*/) { return 0; }
    virtual int32_t List_GetElementsVisible(int32_t /*list*/) { return 0; }
    virtual int32_t List_GetTopElement(int32_t /*list*/) { return 0; }
    virtual int32_t List_SetTopElement(int32_t /*list*/, int32_t /*entry*/) { return 0; }
    // -1 without a selection.
    virtual int32_t List_GetSelectedIndex(int32_t /*list*/) { return -1; }
    // Selects the entry and reports the list's command, as a click does.
    virtual void List_SetSelectedIndex(int32_t /*list*/, int32_t /*entry*/) {}
    virtual void List_SetSelectedIndexSilent(int32_t /*list*/, int32_t /*entry*/) {}
    // The selected part of a text field ("" when nothing is selected).
    virtual std::string TextEdit_GetSelectedText(int32_t /*element*/) { return {}; }
    // ---- arranger scene: popups, commanded scrollers, file dialogs, opener
    virtual int32_t PopupScroller_Popup(int32_t /*element*/) { return 0; }
    // A document below the program folder or a web address opened with the
    // desktop's opener; false when refused or not started.
    virtual bool OpenDocumentFile(const std::string& /*relativePath*/) { return false; }
    virtual bool OpenWebAddress(const std::string& /*address*/) { return false; }
    // ---- universal file dialogs: opened with UniversalBefehl "UB_SHOWDIALOG"
    // (element), ended with "UB_DialogOK" / "UB_CancelDialog"; this passes a
    // dialog command ("SETDEFDIRECTORY", "SETTEXT", "GETTEXT",
    // "GETFILENAMECOUNT", "GETFILENAME", "GETSELECTEDFILENAME", ...) with its
    // two values as "UB_UNIDialogbefehl" does. The answer as text: a number as
    // its digits; "" for none, and for the chooser's "no dialog" and "out of
    // index" answers, which are no file or text.
    virtual std::string UNIDialogbefehl(int32_t /*element*/, const std::string& /*command*/,
                                        const std::string& /*value1*/ = {}, const std::string& /*value2*/ = {}) {
        return {};
    }
    // ---- where the skin's scenes lie on the screen: the centring offset of
    // the main scene in screen pixels.
    virtual int32_t GetCenterX() { return 0; }
    virtual int32_t GetCenterY() { return 0; }
    // ---- the drag icon: a picture above every window, letting the mouse
    // through, at (x, y) of the screen. Pixels are 0xRRGGBB, rows top down.
    virtual void ShowDragIcon(const std::vector<uint32_t>& /*pixels*/, int32_t /*width*/, int32_t /*height*/,
                              int32_t /*x*/, int32_t /*y*/) {}
    virtual void MoveDragIcon(int32_t /*x*/, int32_t /*y*/) {}
    virtual void HideDragIcon() {}

    // ---- sample pool: its element's menus and the pool scene's place
    // The pool element's menu 2 or 3 (any other number: menu 1) at the cursor.
    virtual int32_t SamplePool_CallContextmenu(int32_t /*element*/, int32_t /*contextIndex*/) { return 0; }
    // Where the skin places the scene inside its parent window, in pixels
    // (all 0 for an index that names no scene).
    virtual Rect4 SceneRect(int32_t /*sceneIndex*/) { return {}; }

    // ---- the sample editor: wave displays and two-axis sliders
    // The wave editor control a wave display element holds (null: none, or
    // the control could not be loaded). It lives as long as the element.
    virtual WaveDisplay* WaveEditorControl(int32_t /*element*/) { return nullptr; }
    // The element draws the wave file (a wave graph; "" or a missing file draws none).
    virtual void LoadSample(int32_t /*element*/, const std::string& /*path*/) {}
    // One knob (from 1) of a two-axis slider to (x, y) of its value ranges.
    virtual void TimeAndTune_SetValues(int32_t /*element*/, double /*x*/, double /*y*/, int32_t /*knob*/) {}

    // ---- idle passes
    // Milliseconds until the engine's pass has work that input would not
    // bring (0: something runs now; kNothingDue: nothing at all).
    static constexpr uint32_t kNothingDue = UINT32_MAX;
    virtual uint32_t MsUntilDue() { return 0; }
};

}  // namespace kv::shell
