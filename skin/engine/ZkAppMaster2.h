#pragma once
// The skin engine: the one object through which the main program drives its
// user interface. This is its start-up half (flags, init, the record tables,
// fonts and the context-menu look, one shaped scene window per scene, the
// background window), the showing, nesting and placing of scene windows, the
// modal block, and the members the windows call to reach the host.
//
// Thread rule: every member is called on the user-interface thread, the one
// that pumps the window layer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/database.h"
#include "kv/skin/transfer.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/Hintergrund.h"
#include "skin/engine/SceneMasks.h"
#include "skin/engine/SharedServices.h"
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
    // Makes the element object for a record; unset, or null for a record: no element.
    std::function<std::unique_ptr<ZkElement>(const ZkTransferbutton&)> elementFactory;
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
    int32_t GetSceneNumber() const { return upper(SceneRecords); }
    int32_t GetElementNumber() const { return upper(ElementRecords); }
    int32_t GetBitmapNumber() const { return upper(BitmapRecords); }
    NameIndex<int32_t>& GetNameIndexCollection() { return ElementIndexByName; }
    void SetComObject(ZkCommunicationObject* host) { host_ = host; }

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
    int32_t Scene_ShowSceneOnTop(int32_t sceneIndex, bool visiblestate);
    int32_t ActivateDragDrop(int32_t elementindex, bool dragdrop);
    int32_t Befehl_AnimatedCursorOn() { return 0; }
    int32_t Befehl_AnimatedCursorOff() { return 0; }

    // The scene that Scene_SetSceneModal let through (0: none).
    int32_t ModalScene() const { return modalScene_; }

    // ---- utilities
    int32_t Pause(int32_t ms);
    std::string GetKonstante(const std::string& key);
    ZkElement* GetElement(const std::string& name) const;
    void UnloadAll();

    // ---- what the windows call; the run time refines these
    virtual void MausDown(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                          int32_t sceneIndex);
    virtual void MausUp(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                        int32_t sceneIndex);
    virtual int32_t KeyDown(int32_t KeyCode, int32_t Shift);
    virtual int32_t KeyUp(int32_t KeyCode, int32_t Shift);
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
    window::WindowLayer& layer() { return *platform_.layer; }
    // Steps of init in the order they ran, for tests and the debug log.
    const std::vector<std::string>& startupSteps() const { return steps_; }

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

private:
    template <typename T>
    static int32_t upper(const std::vector<T>& v) {
        return v.empty() ? 0 : static_cast<int32_t>(v.size()) - 1;
    }
    ZkSceneWindow* window(int32_t index) const;
    ZkElement* element(int32_t index) const;
    void log(const std::string& line);
    void message(const std::string& text);
    void step(const std::string& name) { steps_.push_back(name); }
    // The modal scene takes the focus once it is shown.
    void focusModalScene();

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
};

}  // namespace kv::skin
