#pragma once
// The interface object every element shares: its channel back to the engine,
// and the font checks the start-up makes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/Types.h"
#include "skin/engine/EngineTypes.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::skin {

class ZkAppMaster2;
class ZkCommunicationObject;

class ZkInterface {
public:
    explicit ZkInterface(window::FontLibrary* fonts = nullptr) : fonts_(fonts) {}
    void SetAppMaster(ZkAppMaster2* engine) { engine_ = engine; }
    ZkAppMaster2* AppMaster() const { return engine_; }

    std::string WindowsVersion;
    std::string appPath;
    std::string picPath;
    std::string GrafikPath;
    bool SPY = false;
    bool useNoSkin = false;
    bool useContextList = false;
    std::string NotSchrift;
    std::string contextBgColor;
    bool contextFontBold = false;
    bool contextFontItalic = false;
    std::string contextFontName;
    int32_t contextFontSize = 0;
    std::string contextForeColor;

    // The installed screen fonts, each under its own name.
    void FillFontCollection();
    const NameIndex<std::string>& FontCollection() const { return fontCollection_; }
    // Installed, and "test" at 10 points measures 1..100 by 1..50 pixels. The
    // verdict is remembered per name.
    bool CheckFont(const std::string& name);
    const std::string& WorkingFonts() const { return working_; }
    const std::string& FailingFonts() const { return failing_; }

    // The host's callback object; elements' drag-and-drop events go to it.
    ZkCommunicationObject* ComObject = nullptr;
    void SetComObject(ZkCommunicationObject* host) { ComObject = host; }
    // The title of a file dialog window waiting to be taken into a scene.
    std::string findDialogName;
    // The slider whose scene window gets the mouse wheel (0: none).
    int32_t MouseWheelElement = 0;
    // The wheel slot: the scene window whose wheel turns reach
    // MouseWheelEvent (kNoWindow: none). A slider that wants the wheel hooks
    // its scene window from ActivateMouseWheel; the next press unhooks it.
    window::WindowId WheelHookWindow = window::kNoWindow;
    void HookMouseWheel(window::WindowId w) { WheelHookWindow = w; }

    // The key code of a key name ("Return", "F5", "A", ... case ignored) and
    // the shift mask of the words after the first "+" ("Shift" 1, "Control" 2,
    // "ALT" 4, each found anywhere, case ignored). An unknown name gives 0.
    struct ShortcutKey {
        int16_t key = 0;
        int16_t shift = 0;
    };
    static ShortcutKey ParseShortcut(const std::string& keystring);
    // Registers an element's shortcut with its scene window.
    void SetShorcut(int32_t scene_index, int32_t elementindex, const std::string& message,
                    const std::string& keystring);

    void KeyDown(int32_t KeyCode, int32_t Shift);
    void KeyUp(int32_t KeyCode, int32_t Shift);
    void SendUniversalereignis(const std::string& eventName, std::vector<ZkValue>& values);
    // A drop that an element passes on: straight to the host's universal
    // event, whatever the engine's switch for universal events says; nothing
    // while no host is set.
    void DragDropEvent(const std::string& FunctionName, std::vector<ZkValue>& values);
    // A wheel turn over the hooked scene window, as the universal event
    // "MouseWheelEvent" (MouseWheelElement, wParam, lParam).
    void MouseWheelEvent(int32_t wParam, int32_t lParam);
    // A matrix element's changed cell; a shortcut of 0 means the mouse changed it.
    void MatrixEvent(const std::string& Elementname, int32_t elementindex, int32_t MatrixelementX,
                     int32_t MatrixelementY, int32_t ElementStatus, int32_t ShortcutEvent = 0);

    // Scene queries for elements; the empty name asks about the background.
    int32_t GetSceneIndex(const std::string& scenename) const;
    int32_t Get_CenterX() const;
    int32_t Get_CenterY() const;
    // A scene's place by the skin in pixels, by name (the empty name, and a
    // name that names no scene, ask about the background window); the cursor
    // as the last main-loop pass read it; the skin's picture paths.
    int32_t GetSceneLeft(const std::string& scenename) const;
    int32_t GetSceneTop(const std::string& scenename) const;
    int32_t GetMainLoopMouseX() const;
    int32_t GetMainLoopMouseY() const;
    std::string GetPicturePath() const;
    std::string GetGrafikStr() const;

    // An element's command to the host, through the engine. An element index
    // of 0 is looked up by the element's name.
    void BefehlDown(const std::string& befehlName, const std::string& befehlvalue, const std::string& Elementname,
                    int32_t elementindex, const std::string& scrollerValue = {});
    // A number where the scroller text goes would become a null text.
    void BefehlDown(const std::string&, const std::string&, const std::string&, int32_t, int) = delete;
    void ElementMouse_Down(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                           int32_t sceneIndex, int32_t elementindex);
    void ElementMouse_Up(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                         int32_t sceneIndex, int32_t elementindex);
    // No window of the library reports element moves; callers of the
    // engine's interface may.
    void ElementMouse_Move(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                           int32_t sceneIndex, int32_t elementindex);

    // ---- for the button family
    // The layer's fonts that captions are drawn with (null: none).
    window::FontLibrary* Fonts() const { return fonts_; }
    // Files an element for the main loop's timed push release, each index once.
    void AddtoPushCollection(int32_t elementindex);

private:
    window::FontLibrary* fonts_;
    ZkAppMaster2* engine_ = nullptr;
    NameIndex<std::string> fontCollection_;
    std::string working_, failing_;

    // ---- combo boxes (their drop-down list on the background window)
public:
    // The window of a scene by name; the empty name, and a name that names
    // no scene, give the background window (kNoWindow without an engine).
    window::WindowId GetsceneHwnd(const std::string& scenename) const;
    // The keyboard focus to the window of the scene index (0: the
    // background window).
    void SetFocusTo(int32_t sceneIndex);
    // A skin coordinate scaled to the chosen resolution.
    int32_t CalcKoord(int32_t value) const;
};

}  // namespace kv::skin
