#pragma once
// The skin engine: the one object through which the main program drives its
// user interface. This is its start-up half (flags, init, the record tables,
// fonts and the context-menu look, one shaped scene window per scene, the
// background window), the showing, nesting and placing of scene windows, the
// modal block, and the members the windows call to reach the host.
//
// Thread rule: every member is called on the user-interface thread, the one
// that pumps the window layer; the layer checks it at each window it is asked
// about, which every showing, nesting and placing member reaches.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kv/skin/cursor.h"
#include "kv/skin/database.h"
#include "kv/skin/transfer.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ElementTreatment.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/Hintergrund.h"
#include "skin/engine/ResizerFrame.h"
#include "skin/engine/SceneMasks.h"
#include "skin/engine/SharedServices.h"
#include "skin/engine/WorkCollection.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

// What the engine takes from its surroundings.
struct SkinPlatform {
    window::WindowLayer* layer = nullptr;  // required
    window::FontLibrary* fonts = nullptr;  // null: no fonts are found
    // A message with an OK button (spy mode). Unset: the text goes to stderr.
    std::function<void(const std::string&)> messageBox;
    // Spy-mode log lines. Unset: appended to "vdebug.txt" in the user's cache folder.
    std::function<void(const std::string&)> debugLog;
    // The skin library's own folder: the default application folder and where
    // the "spy" switch file is looked for. Empty: the program's folder.
    std::filesystem::path libraryFolder;
    // Where region files made from mask bitmaps are kept. Empty: the user's cache folder.
    std::filesystem::path maskCacheFolder;
    // The user's copy of the persistence file is kept here, under the file-name
    // part of the skin's persistence path. Empty: the user's config folder.
    std::filesystem::path persistenceFolder;
    DatabaseEnvironment databaseEnvironment;
    // The region library that shapes scene windows from the skin's mask files.
    // Empty: libShapewin.so in the program's folder. A skin that names a mask
    // cannot start without it.
    std::filesystem::path regionLibrary;
    // Makes the element object for a record and says how it is treated (the
    // skin library's keyword table: MakeElementByKeyword). Unset, or a null
    // element for a record: no element.
    ElementMaker elementFactory;
    // Where graphics blocks are kept. Empty: the user's cache folder.
    std::filesystem::path graphicsBlockFolder;
    // Where the debug lists of spy mode are written. Empty: the user's cache folder.
    std::filesystem::path debugFolder;
    // Starts a program from its argument vector (argv[0] is looked up in PATH)
    // without waiting for it; false when it could not be started. Unset: a
    // detached child process (Launcher.h).
    std::function<bool(const std::vector<std::string>& argv)> launch;
    // Starts a sound file playing without waiting for it, in place of what
    // played (the intro's logo sound), and stops it. Unset: no sound.
    std::function<void(const std::string& path)> playSound;
    std::function<void()> stopSound;
};

struct SceneState {
    bool visible = false;
    int32_t parentIndex = 0;
    window::WindowId parentHwnd = window::kNoWindow;
};

class ZkAppMaster2 {
public:
    // Results of init. The start-up never stops half-way on its own; these
    // tell the host that there is nothing it could show.
    static constexpr int32_t kInitDone = 0;
    static constexpr int32_t kInitNoApplicationIni = -1;
    static constexpr int32_t kInitNoScenes = -2;
    static constexpr int32_t kInitNoRegionLibrary = -3;
    static constexpr int32_t kVersionMajor = kLibraryVersion[0], kVersionMinor = kLibraryVersion[1],
                             kVersionRevision = kLibraryVersion[2];

    explicit ZkAppMaster2(SkinPlatform platform);
    virtual ~ZkAppMaster2();
    ZkAppMaster2(const ZkAppMaster2&) = delete;
    ZkAppMaster2& operator=(const ZkAppMaster2&) = delete;

    // ---- start-up
    int32_t SetFlags(const std::string& flagString);
    int32_t init(const std::string& applikationsini, const std::string& appName,
                 const std::string& applikationpath = {}, const std::string& iconPath = {}, bool onblack = true,
                 const std::string& mainSceneName = {}, bool noResize = false, int32_t forceResolution = 0);
    std::string GetVersion() const;
    int32_t GetSceneNumber() const { return Upper(SceneRecords); }
    int32_t GetElementNumber() const { return Upper(ElementRecords); }
    int32_t GetBitmapNumber() const { return Upper(BitmapRecords); }
    NameIndex<int32_t>& GetNameIndexCollection() { return ElementIndexByName; }
    void SetComObject(ZkCommunicationObject* host) { host_ = host; }

    // ---- the intro (Intro.cpp)
    // Whether the intro goes on: the intro's state (true: it was skipped)
    // while none of the skip inputs (left button, Return, Space, Shift) is
    // held now; with one held, the intro is skipped here and the answer is
    // false.
    bool CheckIntroSkip();
    // Ends the intro: its window goes and the arrow cursor comes back. The
    // logo sound plays on. Always 0; nothing with Nointro.
    int32_t BeendeIntro();
    // The intro's window while it covers the screen (kNoWindow otherwise).
    window::WindowId IntroWindow() const { return introWindow_; }

    // ---- scenes
    void SetScene(int32_t parentindex, const std::vector<int32_t>& childIndices);
    void AttachChildScene(int32_t childIndex, int32_t parentIndex);
    void HideAllScenes();
    void ShowSceneWindow(int32_t p);
    void AttachSceneWindows(int32_t p);
    void UpdateSceneRect(int32_t s);
    int32_t GetCenterX() const;
    int32_t GetCenterY() const;
    int32_t GetSceneIndex(const std::string& scenename) const;
    window::WindowId GetSceneWindowHwnd(int32_t index) const;
    int32_t Intern_CreateShapeBox(int32_t sceneIndex, ZkElement* parentobject);

    // ---- modal scenes and scene position
    int32_t Scene_SetSceneModal(int32_t sceneIndex);
    int32_t Scene_ResetSceneModal();
    int32_t Scene_ResetScenePos(int32_t sceneIndex);
    // The rubber-band frame of a scene window: started at a scene point
    // within lock borders (-1: the scene's edge), ended with its rectangle.
    // A scene index without a window does nothing; all answer 0.
    int32_t Scene_StartFrame(int32_t sceneIndex, int32_t framstartX, int32_t framestartY, int32_t LockLeft = -1,
                             int32_t LockRight = -1, int32_t LockTop = -1, int32_t LockBottom = -1);
    int32_t Scene_StartFrame2(int32_t sceneIndex, int32_t framstartX, int32_t framestartY, int32_t LockLeft = -1,
                              int32_t LockRight = -1, int32_t LockTop = -1, int32_t LockBottom = -1,
                              int32_t constWidth = -1, int32_t constHeight = -1);
    int32_t Scene_StopFrame(int32_t sceneIndex, int32_t& frameLeft, int32_t& frameTop, int32_t& frameRight,
                            int32_t& frameBottom);
    int32_t Scene_ShowSceneOnTop(int32_t sceneIndex, bool visiblestate);
    int32_t ActivateDragDrop(int32_t elementindex, bool dragdrop);
    int32_t Befehl_AnimatedCursorOn() { return 0; }
    int32_t Befehl_AnimatedCursorOff() { return 0; }

    // The scene that Scene_SetSceneModal let through (0: none).
    int32_t ModalScene() const { return modalScene_; }

    // ---- utilities
    int32_t Pause(int32_t ms = -1);
    std::string GetKonstante(const std::string& key);
    ZkElement* GetElement(const std::string& name) const;
    void UnloadAll();

    // ---- run time: main loop, mouse routing, element window mouse events
    // One polling pass: follows the cursor, runs the quicktips and every
    // running effect from the work collections. Always false.
    bool MainLoop();
    // Passes until something called from a pass calls StopMainLoop. Always 0.
    int32_t StartMainLoop();
    int32_t StopMainLoop();
    // The main loop's cursor feed: rollover bookkeeping of the scene's
    // mouse-active elements (scene pixels).
    void MausMove(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                  int32_t sceneIndex);
    void ElementMausMove(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                         int32_t sceneIndex, int32_t elementindex);
    int32_t GetMainLoopMouseX() const { return cursorX; }
    int32_t GetMainLoopMouseY() const { return cursorY; }
    // The quicktip delay starts again now.
    int32_t ResetQuickTipStartTime(int32_t elementindex = 0);
    // Asks every open list once to close, over a snapshot, and drops an entry
    // that stays behind; with keepNewest the newest open list stays open.
    void CloseOpenLists(bool keepNewest);

    bool animationsOff = false;
    bool quicktipsOff = false;
    bool quicktipLock = false;
    bool quicktipsSuppressed = false;
    bool surfaceLocked = false;
    bool mouseIsDown = false;
    bool mainLoopStop = false;
    int32_t mousePosLockX = 0, mousePosLockY = 0, mousePosLockRangeX = 0, mousePosLockRangeY = 0;
    bool mousePosLockArmed = false;
    int32_t cursorX = 0, cursorY = 0, prevCursorX = 0, prevCursorY = 0;
    int32_t sceneUnderCursor = 0;
    int32_t rolloverElement = 0;
    int32_t lastMouseX = 0, lastMouseY = 0;
    uint32_t lastInputTime = 0;
    // Quicktip state (the quicktip windows themselves show nothing yet).
    std::string quicktipText;
    bool quicktipShown = false;
    int32_t quicktipScene = 0;
    int32_t quicktipX = 0, quicktipY = 0;
    int32_t dragGrabX = 0, dragGrabY = 0;
    // A pass saw the left button up during a window drag: its release is
    // most likely still queued, and ends the drag where the pointer let go.
    bool dragReleaseAwaited = false;
    // The same for a scroller dragged with the mouse.
    bool scrollReleaseAwaited = false;
    // The work collections (element indices; dragSceneColl holds scene
    // indices). fadeColl is FadingElements and the switch-on and switch-off
    // animations are AnimationOnElements / AnimationOffElements, keyed by the
    // index text, which the elements are handed at creation.
    WorkCollection scrollControlColl, animColl, playingColl, playControlColl, openListColl, holdColl, pressColl,
        matrixColl, resizerColl, pushColl, dragSceneColl;
    // The resize grip's bars (left, top, right, bottom) while it is dragged.
    ResizerFrame resizerFrame;
    std::array<window::WindowId, 4> resizerBars{window::kNoWindow, window::kNoWindow, window::kNoWindow,
                                                window::kNoWindow};
    NameIndex<int32_t> AnimationOnElements, AnimationOffElements;
    // Main-loop passes that saw the cursor move (for tests and benchmarks).
    uint64_t cursorPasses = 0;

    // ---- what the windows call; the run time refines these
    virtual void MausDown(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                          int32_t sceneIndex);
    virtual void MausUp(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                        int32_t sceneIndex);
    virtual int32_t KeyDown(int32_t KeyCode, int32_t Shift);
    virtual int32_t KeyUp(int32_t KeyCode, int32_t Shift);
    // A drum or generator matrix cell changed: the host's MatrixEvent, with the
    // shortcut that changed it in the second form.
    int32_t SendMatrixBefehl(const std::string& Elementname, int32_t elementindex, int32_t MatrixelementX,
                             int32_t MatrixelementY, int32_t ElementStatus);
    int32_t SendMatrixBefehlEvent(const std::string& Elementname, int32_t elementindex, int32_t MatrixelementX,
                                  int32_t MatrixelementY, int32_t ElementStatus, int32_t ShortcutEvent);
    int32_t SendMausDown(int16_t Button, int16_t Shift, float x, float y, const std::string& scenename,
                         int32_t sceneIndex);
    int32_t SendMausUp(int16_t Button, int16_t Shift, float x, float y, const std::string& scenename,
                       int32_t sceneIndex);
    int32_t SendMausMove(int16_t Button, int16_t Shift, float x, float y, const std::string& scenename,
                         int32_t sceneIndex);
    void OLEDragDrop(ZkDropData& data, int32_t& Effect, int16_t Button, int16_t Shift, float x, float y,
                     const std::string& scenename, int32_t sceneIndex);
    void OLEDragOver(ZkDropData& data, int32_t& Effect, int16_t Button, int16_t Shift, float x, float y, int16_t State,
                     const std::string& scenename, int32_t sceneIndex);
    void Universalereignis(const std::string& EventName, std::vector<ZkValue>& values);
    void SendShortcut(int32_t elementindex, std::string message, int32_t Button, int32_t Shift, int32_t x, int32_t y);
    // Registers a shortcut with the scene window at sceneIndex (nothing for an
    // index without a window). Always 0.
    int32_t SetShortcut(int32_t sceneIndex, int32_t elementindex, const std::string& message, int16_t key,
                        int16_t Shift);
    virtual void ElementMausDown(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                 int32_t sceneIndex, int32_t elementindex);
    virtual void ElementMausUp(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                               int32_t sceneIndex, int32_t elementindex);
    // An empty scroller value is not passed on: the host gets the command's
    // four-argument form.
    void SendBefehl(const std::string& befehlName, const std::string& befehlvalue, const std::string& Elementname,
                    int32_t elementindex, const std::string& scrollerValue = {});
    // A number where the scroller text goes would become a null text.
    void SendBefehl(const std::string&, const std::string&, const std::string&, int32_t, int) = delete;

    // ---- state, readable by the run time and tests
    int32_t TwipsPerPixelX = kTwipsPerPixel;
    int32_t TwipsPerPixelY = kTwipsPerPixel;
    bool Nointro = false;
    bool NoSleep = false;
    bool UseRaw = false;
    bool Grafikblockbearbeitung = false;
    bool BlockFilePresent = false;
    bool IntroAborted = false;
    bool OnBlack = false;
    bool Spy = false;
    std::string ApplicationPath;

    ZkTransferApplication ApplicationRecord;
    std::vector<std::unique_ptr<ZkTransferScene>> SceneRecords;
    std::vector<SceneState> SceneStates;
    std::vector<std::unique_ptr<ZkTransferbutton>> ElementRecords;
    NameIndex<ZkTransferbutton*> ElementRecordsByName;
    NameIndex<int32_t> ElementIndexByName;
    std::vector<std::unique_ptr<ZkTransferBitmap>> BitmapRecords;
    NameIndex<ZkTransferBitmap*> BitmapsByName;
    std::vector<std::unique_ptr<ZkSceneWindow>> SceneWindows;
    NameIndex<int32_t> SceneIndexByName;
    std::vector<std::vector<int32_t>> FirstLists, SecondLists, LastLists;
    std::vector<std::unique_ptr<ZkElement>> Elements;
    std::vector<std::vector<int32_t>> ActiveElementLists;
    NameIndex<int32_t> FadingElements;
    std::vector<std::string> FontFiles;
    std::vector<std::string> RegisteredFonts;
    std::vector<int32_t> VisibleScenes;
    int32_t MainSceneIndex = 0;
    int32_t CenterOffsetX = 0, CenterOffsetY = 0;
    bool FirstShowDone = false;
    bool MoveBackgroundPending = false;
    bool RelayoutPending = false;

    ZkInterface* InterfaceObject() { return interface_.get(); }
    ZkToolBox2* ToolBox() { return &toolBox_; }
    ZkDataBaseMaster* DataBase() { return database_.get(); }
    ZkSourceMaster* SourceMaster() { return &sourceMaster_; }
    ZkTextMaster* TextMaster() { return textMaster_.get(); }
    ZkPersistanceMaster2* PersistanceMaster() { return persistance_.get(); }
    // The persistence sets read at start-up; the host reads and writes its
    // persistent values through them.
    ZkPersistanceMaster2* GetPersistenzmaster() { return persistance_.get(); }
    // Writes the persistence sets into the user's copy: 1, or 0 when there are
    // no sets, the skin names no file or the write failed.
    int32_t PersistenzSchreiben();
    // The user's copy of the persistence file ("" when the skin names none).
    std::filesystem::path UserPersistencePath() const;
    Hintergrund& Background() { return *background_; }
    window::WindowLayer& Layer() { return *platform_.layer; }
    // Steps of init in the order they ran, for tests and the debug log.
    const std::vector<std::string>& StartupSteps() const { return steps_; }

    // ---- the steps of init (each once, in this order)
    void SetApplicationPath(const std::string& applikationpath);
    // useRaw is the database's use-only-RAW switch: it comes back set when the
    // database had to fall back to the RAW files.
    bool CheckApplicationIni(const std::string& applikationsini, bool noResize, int32_t forceResolution, bool& useRaw);
    void LoadDataBase(const std::string& applicationPath, const std::string& ini, bool noResize,
                      int32_t forceResolution, bool& useRaw);
    void LoadGraphicsBlock();
    int32_t ReadApplicationSpecials();
    int32_t LoadScenes();
    int32_t LoadTexts();
    int32_t LoadPersistence();
    int32_t LoadButtons();
    int32_t LoadBitmaps();
    int32_t CreateSceneWindows();
    int32_t CreateSceneWindow(int32_t i);
    void InitBackgroundWindow();
    int32_t CreateElements();
    // Shapes a window from a region file, stretched to the size in twips.
    void ApplyWindowMask(window::WindowId hwnd, const std::string& regionFile, int32_t widthTwips, int32_t heightTwips);

    // ---- element factory and active element lists
    // Element indices of the combo boxes, bar rulers and drum matrices, in record order.
    std::vector<int32_t> ComboBoxes, BarRulers, DrumMatrices;
    // The class the factory made the named element as; "" when the skin lacks
    // the name, its element is not made (yet), or the factory named no class.
    std::string_view ElementClassName(const std::string& name) const;
    // Files an element in its scene's FIRST, SECOND or LAST layer by its
    // record's Order (empty counts as LAST; any other word files it nowhere).
    void FileInLayer(int32_t elementIndex, int32_t sceneIndex, const std::string& order);
    // Per scene, the mouse-active elements in hit-test order: the LAST layer's
    // names, then SECOND's, then FIRST's, each element once. Index 0 stays empty.
    void BuildActiveElementLists();

    // ---- element state and value API
    // Each member finds the element by its index (1..n; anything else reaches
    // no element and the member answers its empty value) and calls the
    // element's own member; loud members let the element send its command.
    // State names, case ignored: "Passive" or "" 0, "PassiveRollover" 1,
    // "Active" 2, "ActiveRollover" 3, "Invisible" 4; any other text 0.
    static int32_t StateNameToNumber(const std::string& State);
    int32_t GetElementIndex(const std::string& name) const;
    ZkElement* GetWaveeditorElement(const std::string& name) const { return GetElement(name); }
    // The element of an index (null for one that names none).
    ZkElement* GetWaveeditorElement(int32_t elementindex) const { return Element(elementindex); }
    int32_t PushButton(int32_t Index);
    int32_t PushButtonSilent(int32_t Index);
    int32_t SetButtonState(int32_t Index, const std::string& State, bool Paintforceflag = true);
    int32_t SetButtonStateSilent(int32_t Index, const std::string& State, bool Paintforceflag = true);
    int32_t SetElementVisible(int32_t Index, bool visiblestate);
    int32_t RefreshElement(int32_t Index);
    // "passive" (state 0, 1) or "active" (2, 3) for buttons and strips; "" for
    // any other state or kind; "passive" for an index that names no element.
    std::string GetButtonState(int32_t buttonindex) const;
    void AddToPushColl(int32_t elementindex);
    int32_t Button_SetShapedButton_IgnoreFindwindowCheck(int32_t elementindex, bool ignore);
    // Strips and images (any other element: nothing happens, 0). The frame
    // rate, frame and state of a strip; a picture file that exists and a
    // colour text "&H..." of an image.
    int32_t Animation_SetFramesPerSecond(int32_t animationIndex, double frames);
    int32_t Animation_ResetAnimation(int32_t elementindex, const std::string& State);
    int32_t Animation_ResetAnimationLoud(int32_t elementindex, const std::string& State);
    int32_t Animation_GetPhases(int32_t elementindex);
    int32_t Animation_SetPhase(int32_t elementindex, int32_t phase);
    int32_t Image_LoadPicture(int32_t elementindex, const std::string& picPath);
    int32_t Image_SetBGColor(int32_t elementindex, const std::string& BGColor);
    // The scroller value rounded half to even (2.5 gives 2, 3.5 gives 4).
    int32_t GetScrollerValue(int32_t scrollerIndex);
    double GetScrollerValue_dbl(int32_t scrollerIndex);
    int32_t GetScrollerPercent(int32_t scrollerIndex);
    int32_t GetScrollerPromille(int32_t scrollerIndex);
    // The setters reach only scrollers and turners (per mille: turntables too).
    int32_t SetScrollerValue(int32_t Index, double value);
    int32_t SetScrollerPercent(int32_t Index, int32_t value);
    int32_t SetScrollerPromille(int32_t Index, int32_t value);
    int32_t SetScrollerValueSilent(int32_t Index, double value, bool Paintforceflag = true);
    int32_t SetScrollerPercentSilent(int32_t Index, int32_t value, bool Paintforceflag = true);
    int32_t SetScrollerPromilleSilent(int32_t Index, int32_t value, bool Paintforceflag = true);
    // Pop-up sliders: each answers 0 and leaves the work to the element.
    int32_t PopUpScroller_GetPopUpPosition(int32_t Index, int32_t& left, int32_t& top, int32_t& width, int32_t& height);
    int32_t PopupScroller_SetPopUpPosition(int32_t Index, int32_t pleft, int32_t pTop);
    int32_t PopupScroller_ShowPopUpScrollerAtPos(int32_t Index, int32_t left, int32_t top, bool stay = false,
                                                 bool poscursor = false);
    // Opens the slider under the cursor and hands it to the main loop's drag list.
    int32_t PopupScroller_Popup(int32_t Index);
    int32_t PopupScroller_Popdown(int32_t Index);
    int32_t PopupScroller_HidePopUpScroller(int32_t Index);
    std::string SetText(int32_t elementindex, const std::string& text, const std::string& Textcolor = {},
                        const std::string& Buttonstate = {});
    // Stores the tempo; with element index 0 every drum matrix and then every
    // bar ruler takes it, otherwise only that element.
    int32_t SetBPM(int32_t BPMs, int32_t elementindex = 0);
    int32_t GetBPM() const { return ApplicationRecord.BPM; }
    int32_t PlayMe(int32_t elementindex, double time, double taktbreite);
    int32_t StopMe(int32_t elementindex);
    int32_t GetElemetWidth(int32_t elementindex) const;
    int32_t GetElemetHeight(int32_t elementindex) const;
    int32_t GetElemetTop(int32_t elementindex) const;
    int32_t GetElemetLeft(int32_t elementindex) const;
    std::string GetElemetSpecial(int32_t elementindex, const std::string& specialkey) const;
    std::string GetSceneName(int32_t Index) const;
    // Canvas and Paint for every element of the scene, FIRST, SECOND, LAST.
    int32_t PaintScene(int32_t Index);
    // LoadGraphics for one scene's elements, or for every scene (0). In
    // graphics block mode without a block file the first call loads every
    // scene and writes the block.
    int32_t LoadSources(int32_t sceneIndex = 0);
    // The host's callback object (null before SetComObject).
    ZkCommunicationObject* ComObject() const { return host_; }
    // Writes the graphics block of the loaded pictures (the source master's).
    std::function<void()> GraphicsBlockWriter;

    // ---- universal commands: the host drives engine-wide functions by name
    // A command name starting "UB_" (case ignored) and up to ten values, of
    // which a command reads the first five; some write their defaults back
    // into missing ones. The result is 1 for a known command unless it has a
    // result of its own, 0 for an unknown name. A value that does not convert
    // to what the command needs skips the command's body (result 1).
    ZkValue UniversalBefehl(const std::string& FunctionName, std::vector<ZkValue>& values);
    // The command names, in the order they are compared.
    static std::vector<std::string> UniversalCommandNames();
    // Switches OLE drops on the elements of a scene, LAST, SECOND, then FIRST list.
    int32_t SetSceneElementsDragDrop(int32_t sceneIndex, bool flag);
    int32_t QuicktipLockOn() {
        quicktipLock = true;
        return 0;
    }
    int32_t QuicktipLockOff() {
        quicktipLock = false;
        return 0;
    }
    // Opens an http(s) address, or a document file inside the application
    // folder, with the desktop's opener; false when refused or not started.
    bool OpenWebAddress(const std::string& address);
    bool OpenDocumentFile(const std::string& relativePath);
    // The window state asked of the background window by "UB_Minimize" and
    // "UB_Maximize".
    window::WindowState BackgroundState = window::WindowState::Normal;

    // ---- scene and window members, scene geometry and engine queries
    // A scene index that names no scene window answers 0 (or no object).
    ZkSceneWindow* GetSceneWindow(int32_t Index) const { return Window(Index); }
    Hintergrund* GetBGWindow() { return background_.get(); }
    // While set, the quicktip control hides a shown quicktip and shows none.
    int32_t LockQuicktips(bool showquicktips);
    std::string GetEQValue(int32_t band, int32_t elementindex);
    // ---- two-axis sliders (TimeAndTuneApi.cpp): each finds the element by
    // its index; an index that names none changes nothing
    void TimeAndTune_SetValues(int32_t elementindex, double x, double y, int32_t knob);
    void TimeAndTune_SetValuesByPromille(int32_t elementindex, int32_t x, int32_t y, int32_t knob);
    void TimeAndTune_SetValuesByPercent(int32_t elementindex, int32_t x, int32_t y, int32_t knob);
    void TimeAndTune_GetValues(int32_t elementindex, double& x, double& y, int32_t knob);
    void TimeAndTune_GetValuesByPromille(int32_t elementindex, int32_t& x, int32_t& y, int32_t knob);
    void TimeAndTune_GetValuesByPercent(int32_t elementindex, int32_t& x, int32_t& y, int32_t knob);
    // ---- tag elements (TagApi.cpp): each finds the element by its index
    void Tag_Change_Text(int32_t tag_index, int32_t text_index);
    void Tag_Change_TextDirect(int32_t tag_index, const std::string& text);
    void Tag_ChangeFontPath(int32_t index, const std::string& newPath);
    void Tag_ChangeTagColor(int32_t index, int32_t Color);
    void Tag_Distort(int32_t index, int32_t mode);
    void Tag_Distort_Concave(int32_t index);
    void Tag_ClearTag(int32_t elementindex);
    void Tag_Undo(int32_t index);
    void Tag_Redo(int32_t index);
    void Tag_SetTempPath(int32_t elementindex, const std::string& tempPath);
    void Tag_LoadBackgroundPicture(int32_t elementindex, const std::string& picturePath);
    void Tag_ExportTagAsBmp(int32_t elementindex, const std::string& filepath);
    void Tag_ExportMiniTagAsBMP(int32_t elementindex, int32_t height, int32_t width, const std::string& filepath);
    void Tag_SaveTag(int32_t elementindex, const std::string& TagSavePath, const std::string& TagID);
    std::string Tag_LoadTag(int32_t elementindex, const std::string& TagLoadPath);
    // The lettering draws itself; only the scene window is refreshed.
    void Tag_Paint(int32_t elementindex, int32_t sceneindex, const std::string& tagFile, int32_t left, int32_t top,
                   int32_t width, int32_t height);
    // ---- scratch elements (ScratchApi.cpp): each finds the element by its
    // index and passes the call on; an index that names none answers 0
    int32_t ScratchLoadSample(int32_t elementindex, const std::string& waveFilePath);
    int32_t InitScratchWindow(int32_t elementindex, const std::string& WaveFile, const std::string& SaveFile,
                              const std::string& Flowfile, const std::string& TempFile, int32_t fadenpos,
                              int32_t flowfaktor);
    int32_t ScratchRefresh(int32_t elementindex);
    // The area is in the scene's pixels; the element gets it on the screen.
    bool ScratchStartLiveScratch(int32_t elementindex, int32_t scratchAreaLeft, int32_t scratchAreaRight,
                                 int32_t scratchAreaTop, int32_t scratchAreaBottom);
    bool ScratchStopLiveScratch(int32_t elementindex);
    int32_t Scratch_DoLiveScratchControl(int32_t elementindex);
    int32_t SetScratchTempFile(int32_t elementindex, const std::string& tempPath);
    int32_t SetScratchFadenPosition(int32_t elementindex, int32_t fadenpos);
    int32_t SetScratchSaveFile(int32_t elementindex, const std::string& saveFilePath);
    int32_t SetScratchWaveFile(int32_t elementindex, const std::string& wavFilePath);
    int32_t SetScratchFlowFaktor(int32_t elementindex, int32_t flowfaktor);
    int32_t SetScratchFlowFile(int32_t elementindex, const std::string& flowFilePath);
    int32_t ScratchSaveFile(int32_t elementindex, const std::string& path);
    int32_t ScratchSetVolume(int32_t elementindex, int32_t volume);
    int32_t GetScratchFadenPosition(int32_t elementindex);
    int32_t Scratch_StartRecord(int32_t elementindex, const std::string& strFlowFile);
    int32_t Scratch_StopRecord(int32_t elementindex);
    int32_t SetDrumMatrixElement(int32_t elementindex, int32_t x, int32_t y, int32_t status);
    int32_t GetDrumMatrixElement(int32_t elementindex, int32_t x, int32_t y);
    // The coordinate scaled to a screen width (0: the width of the loaded level).
    int32_t CalcKoordinate(int32_t koordinateValue, int32_t XResolution = 0);
    // The scene window's present place and size, twips.
    int32_t Scene_GetSceneLeft(int32_t sceneIndex) const;
    int32_t Scene_GetSceneTop(int32_t sceneIndex) const;
    int32_t Scene_GetSceneWidth(int32_t sceneIndex) const;
    int32_t Scene_GetSceneHeight(int32_t sceneIndex) const;
    // Pixels: index 0 is the background window where it is now; any other
    // index is where the skin places the scene.
    int32_t GetSceneLeft(int32_t sceneIndex) const;
    int32_t GetSceneTop(int32_t sceneIndex) const;
    std::string GetPicturePath() const;
    std::string GetGrafikStr() const;
    // A free scene window keeps itself in front: 1; any other scene: -1, nothing stored.
    int32_t SetAlwaysOnTopState(int32_t sceneIndex, bool alwaysOnTop);
    // True clears the quicktip lock, False sets it.
    int32_t Enable_QuicktipsIntern(bool State);

    // ---- the graphics block (graphics block mode)
    // The block file of the skin level's picture folder ("" before start-up).
    std::filesystem::path GraphicsBlockFile() const;
    // Writes the loaded pictures into the block: 1, and the block counts as
    // present; 0 when nothing was written.
    int32_t SaveGraphicsBlock();

private:
    friend struct UniversalCommandTable;
    template <typename T>
    static int32_t Upper(const std::vector<T>& v) {
        return v.empty() ? 0 : static_cast<int32_t>(v.size()) - 1;
    }
    ZkSceneWindow* Window(int32_t index) const;
    ZkElement* Element(int32_t index) const;
    void Log(const std::string& line);
    void Message(const std::string& text);
    void Step(const std::string& name) { steps_.push_back(name); }
    // The modal scene takes the focus once it is shown.
    void FocusModalScene();

    // ---- run time (MainLoop.cpp, MouseRouting.cpp)
    void FollowCursor();
    int32_t SceneAtCursor() const;
    void RunWorkSteps();
    void CheckMousePosLock();
    void TakePendingDialog();
    void EndWindowDrags();
    void MoveDraggedWindows();
    // The resize grip's frame: started by the press on a Resizer button,
    // moved once a main-loop pass, applied on the release.
    void StartResizerFrame(int32_t buttonIndex);
    void MoveResizerFrame();
    void ApplyResizerFrame();
    void ScaleSceneWindows(double fx, double fy);
    void RolloverControl(int32_t i);
    // The action rows of a press on element i (scene sceneIndex, point x, y).
    void ApplyPressRows(int32_t i, int32_t x, int32_t y, int32_t sceneIndex);
    void EndScrollerDrag();
    void PopdownScroller(int32_t i);
    void ReleaseButtonSilently(int32_t i);
    void UnhookMouseWheel();
    void Quicktip_Control();
    void Quicktip_Hide(int32_t sceneIndex);
    void Quicktip_Reset();
    void Quicktip_GetElementText(int32_t i, int32_t x, int32_t y);
    uint32_t Now() const { return platform_.layer->NowMs(); }
    // The intro display of init; SkipChecked is the skip check between
    // init's steps, which runs only while the intro is on.
    void ShowIntro();
    void SkipChecked();
    void ShowCursor(bool wait);

    SkinPlatform platform_;
    std::unique_ptr<ZkInterface> interface_;
    ZkToolBox2 toolBox_;
    std::unique_ptr<ZkDataBaseMaster> database_;
    ZkSourceMaster sourceMaster_;
    std::shared_ptr<ZkTextMaster> textMaster_;
    std::shared_ptr<ZkPersistanceMaster2> persistance_;
    std::unique_ptr<Hintergrund> background_;
    ZkCommunicationObject* host_ = nullptr;
    std::vector<std::string> steps_;
    RegionLibrary regionLibrary_;
    bool regionLibraryMissing_ = false;
    int32_t modalScene_ = 0;
    // Made on the first cursor command, released by UnloadAll.
    std::unique_ptr<ZkCursor> cursorObject_;
    // The intro: the screen as the intro drew it (what stands for the whole
    // display's device context) and the window that freezes it.
    gfx2d::Surface introScreen_;
    window::WindowId introWindow_ = window::kNoWindow;
    // Per element index, the class its factory named (CreateElements).
    std::vector<std::string> elementClasses_;

public:
    // ---- context menus (ContextMenus.cpp)
    // Closes every open combo box list, then has the element show its main
    // menu (0) or numbered menu contextIndex; 0.
    int32_t ContextMenu_PopupContextMenu(int32_t elementindex, int32_t contextIndex);

    // ---- quick tip windows (QuicktipControl.cpp)
    // Hides the tip of every shown free scene and the background's where
    // visible (each followed by giving an open list its focus back when asked).
    void HideVisibleQuicktips(bool refocus);
    // The newest open combo box list gets the keyboard focus back.
    void RefocusOpenList();
    // ---- scene window handles and the animator element
public:
    // The handle of the scene window's drawing surface (the layer's handle of
    // the window, whose retained surface it names); 0 for index 0 and for an
    // index that names no scene window.
    int32_t GetsceneWindowHdc(int32_t Index) const;
    // The element of that name when the factory made it as the animator
    // class; null when the skin lacks the name or the element is another kind.
    ZkElement* GetAnimatorElement(const std::string& name) const;

    // ---- text fields (TextEditApi.cpp): each reaches the element's field; an
    // index that names no element answers empty or 0
public:
    std::string TextEdit_GetText(int32_t Index);
    std::string TextEdit_GetSelectedText(int32_t Index);
    int32_t TextEdit_SetTextSilent(int32_t Index, const std::string& text);
    int32_t TextEdit_SetSignString(int32_t Index, const std::string& signstring);
    int32_t TextEdit_SetMaxLength(int32_t Index, int32_t length);

    // ---- lists and list combo boxes (ListApi.cpp): each reaches the list
    // element's member; an index that names no element, or an element
    // without that member, answers 0 or empty
public:
    int32_t List_Fill_By_ScanDir(int32_t listindex, const std::string& Path, bool CutExtension = false,
                                 const std::string& Filter = {});
    int32_t List_Fill_By_Textfile(int32_t listindex, const std::string& Path);
    int32_t List_GetSelectedIndex(int32_t listindex);
    int32_t List_SetSelectedIndex(int32_t listindex, int32_t selectindex);
    int32_t List_SetSelectedIndexSilent(int32_t listindex, int32_t selectindex);
    int32_t List_GetElementsVisible(int32_t listindex);
    int32_t List_SetTopElementUp(int32_t listindex, int32_t step = 1);
    int32_t List_SetTopElementDown(int32_t listindex, int32_t step = -1);
    int32_t List_SetTopElement(int32_t listindex, int32_t topelementindex);
    int32_t List_GetTopElement(int32_t listindex);
    std::string List_GetElement(int32_t elementindex, int32_t listindex);
    int32_t List_GetListCount(int32_t listindex);
    int32_t List_AddElement(int32_t listindex, const std::string& element);
    int32_t List_DeleteElement(int32_t listindex, int32_t elementindex);
    int32_t ComboBox2_AddElement(int32_t comboboxIndex, const std::string& element);
    int32_t ComboBox2_GetSelectedIndex(int32_t comboboxIndex);
    int32_t ComboBox2_SetSelectedIndex(int32_t comboboxIndex, int32_t selectindex);
    int32_t ComboBox2_SetSelectedIndexSilent(int32_t comboboxIndex, int32_t selectindex);
    int32_t ComboBox2_GetElementsVisible(int32_t comboboxIndex);
    int32_t ComboBox2_SetTopElement(int32_t comboboxIndex, int32_t topelementindex);
    int32_t ComboBox2_GetTopElement(int32_t comboboxIndex);
    std::string ComboBox2_GetElement(int32_t comboboxIndex, int32_t Index);
    int32_t ComboBox2_GetListCount(int32_t comboboxIndex);
    int32_t ComboBox2_DeleteElement(int32_t comboboxIndex, int32_t Index);
    int32_t ComboBox2_SetText(int32_t comboboxIndex, const std::string& text, const std::string& Textcolor = {});
    std::string ComboBox2_GetItemText(int32_t comboboxIndex, int32_t Index);
    // ---- list views (ListViewApi.cpp): each reaches the list view element's
    // member of the name without the underscore; an index that names no
    // element answers 0 or empty, and so does an element of another kind
public:
    int32_t ListView_SetListItemText(int32_t Index, int32_t listIndex, int32_t subindex, const std::string& text);
    std::string ListView_GetListItemText(int32_t Index, int32_t listIndex, int32_t subindex);
    int32_t ListView_DeleteColumn(int32_t Index, int32_t colindex);
    int32_t ListView_DeleteListItem(int32_t Index, int32_t listIndex);
    int32_t ListView_SelectListItem(int32_t Index, int32_t listIndex);
    int32_t ListView_InsertColumn(int32_t Index, const std::string& coltitle, int32_t colwidth, int32_t colFontindex,
                                  const std::string& colBGPicture, int32_t colBGPictureHeight,
                                  int32_t colBGPictureWidth, int32_t colBGBlue, int32_t colBGGreen, int32_t colBGRed);
    int32_t ListView_GetSelectedListItem(int32_t Index);
    int32_t ListView_LastClickedListItem(int32_t Index);
    int32_t ListView_SetListItemFont(int32_t Index, int32_t listIndex, int32_t Font);
    int32_t ListView_SetListItemColor(int32_t Index, int32_t listIndex, int32_t Red, int32_t Green, int32_t Blue);
    int32_t ListView_InsertListItem(int32_t Index, int32_t listIndex, const std::string& itemtext, int32_t icon,
                                    int32_t Font);
    int32_t ListView_ScrollListPixels(int32_t Index, int32_t x, int32_t y);
    int32_t ListView_GetListItemCount(int32_t Index);
    int32_t ListView_GetListItemsPerPage(int32_t Index);
    int32_t ListView_ScrollListToBottom(int32_t Index);
    int32_t ListView_ScrollListToTop(int32_t Index);
    int32_t ListView_ScrollListLineUp(int32_t Index);
    int32_t ListView_ScrollListLineDown(int32_t Index);
    // ---- list view combo boxes (ListViewApi.cpp): the element index first,
    // the rest passed on; 0 or empty for an index that names no element
public:
    int32_t ComboBox_SetText(int32_t Index, const std::string& text, const std::string& Textcolor = {});
    int32_t ComboBox_AddListEntry(int32_t Index, int32_t listIndex, const std::string& text, int32_t iconIndex,
                                  int32_t Fontindex);
    int32_t ComboBox_SetItemText(int32_t Index, int32_t listIndex, int32_t subindex, const std::string& text);
    std::string ComboBox_GetItemText(int32_t Index, int32_t listIndex, int32_t subindex);
    int32_t ComboBox_DeleteItem(int32_t Index, int32_t listIndex);
    int32_t ComboBox_SelectItem(int32_t Index, int32_t listIndex);
    int32_t ComboBox_GetSelectedItem(int32_t Index);
    int32_t ComboBox_LastClickedItem(int32_t Index);
    int32_t ComboBox_SetItemFont(int32_t Index, int32_t listIndex, int32_t Font);
    int32_t ComboBox_SetItemColor(int32_t Index, int32_t listIndex, int32_t Red, int32_t Green, int32_t Blue);
    // ---- the sample pool's surface (SamplePoolApi.cpp)
public:
    // Opens context menu 2 or 3 of the sample pool element, or menu 1 for any
    // other number, at the cursor, and answers the menu's answer; 0 for an
    // index that names no sample pool element.
    int32_t SamplePool_CallContextmenu(int32_t elementindex, int32_t contextIndex);

    // ---- the universal file dialog element: where its chooser library is
    // found (the skin library's folder) and the fonts its chooser draws with
public:
    const std::filesystem::path& LibraryFolder() const { return platform_.libraryFolder; }
    window::FontLibrary* Fonts() const { return platform_.fonts; }

    // ---- idle passes (MainLoop.cpp)
public:
    // Milliseconds until a pass has work that input would not bring: 0 while
    // anything runs (fades, animations, held or pushed buttons, scrollers,
    // window drags, a dialog to take in), the rest of the quick tip's delay,
    // else kNothingDue.
    static constexpr uint32_t kNothingDue = UINT32_MAX;
    uint32_t MsUntilDue() const;
    // The longest wait between passes while nothing is due: what the passes
    // poll without an event (the cursor over other programs' windows, flags of
    // other threads) is still seen this often.
    static constexpr uint32_t kIdleWaitMs = 50;
    // A button pushed by a command comes up again after this long.
    static constexpr uint32_t kPushReleaseMs = 250;
};

}  // namespace kv::skin
