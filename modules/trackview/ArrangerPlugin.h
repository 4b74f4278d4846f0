#pragma once
// The arranger view module: the song's tracks and clips as the document's
// display module (and, with the archive flag, the sample archive view). It
// makes the arrange objects of its 17 types from one prototype each, keeps
// every object it made until the document destroys it, and takes its
// settings through parameters it answers by identifier only: it lists none,
// so the document never saves a value on its behalf.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/FlatPointerMap.h"
#include "common/ModuleInterfaces.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/ViewPlayer.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"

struct ArrangerDropRequest;

namespace kv::trackview {

class CArrangeObj;

// Parameter indices (the identifier map leads to them; 2 and 3 have no
// identifier and are reached through SetParamByIndex only).
enum ArrangerParam : int {
    kParamIsArchive = 0,
    kParamDocCommand = 1,
    kParamEventCallback = 2,
    kParamResourcesFolder = 3,
    kParamClipRawName = 4,
    kParamScrollX = 5,
    kParamScrollY = 6,
    kParamScrollZ = 7,
    kParamOnScrollPos = 8,
    kParamOnDisplayNumbers = 9,
    kParamShownTrack = 10,
    kParamShownBar = 11,
    kParamDropRequest = 12,
    kParamConstantsFile = 13,
    kParamMouseInWindow = 14,
    kParamBackgroundBmp = 15,
    kParamAutoScrollX = 16,
    kParamAutoScrollY = 17,
    kParamSoftScroll = 18,
    kParamLogFile = 19,
    kParamOnLeftDown = 20,
    kParamOnRightDown = 21,
    kParamAnimate = 22,
    kParamSelectAll = 23,
    kParamSelectionKilled = 24,
    kParamBackgroundLayers = 25,
    kParamRepeatsX = 26,
    kParamRepeatsY = 27,
    kParamCenterPlayline = 28,
    kParamMarkFollowing = 29,
    kParamRefreshTextures = 30,
    kParamJustShowAudio = 31,
    kParamNoAnimationAfterEmpty = 32,
    kParamCursorWait = 33,
    kParamCount = 34,
};

// What the parameters set, as the module keeps it until the window and the
// view that act on it exist.
struct ArrangerSettings {
    bool archive = false;
    void* docCommand = nullptr;
    void* eventCallback = nullptr;
    std::string clipRawName = "Clip.raw";
    float scroll[3] = {0.0f, 0.0f, 0.0f};  // fractions of the camera's range, 0..1
    void* onScrollPos = nullptr;
    void* onDisplayNumbers = nullptr;
    int shownTrack = 0;  // the first track row and bar shown
    int shownBar = 0;
    std::string constantsFile;
    bool autoScrollX = true;
    bool autoScrollY = true;
    bool softScroll = false;
    void* onLeftDown = nullptr;
    void* onRightDown = nullptr;
    bool animate = true;
    int backgroundLayers = 1;  // 1..5
    bool centerPlayline = true;
    bool markFollowing = false;
    bool justShowAudio = true;
    bool noAnimationAfterEmpty = false;
    bool cursorWait = false;
};

class CArrangerPlugin : public IModule, private CArrangeObjOwner {
public:
    CArrangerPlugin();
    ~CArrangerPlugin() override;
    CArrangerPlugin(const CArrangerPlugin&) = delete;
    CArrangerPlugin& operator=(const CArrangerPlugin&) = delete;

    // IParamObj: reachable by identifier only.
    void GetGUID(KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    // IModule: the top-level list is the track stack's.
    // The document has forgotten every object of the song: they go with it,
    // or each emptied song would stay in memory.
    void EmptyAll() override {
        stack_.EmptyAll();
        FreeObjects();
        window_->LayoutChanged();
    }
    int GetRootObjCnt() override { return stack_.GetRootObjCnt(); }
    IArrangeObj* GetRootObj(int index) override { return stack_.GetRootObj(index); }
    IArrangeObj* ResolveRootObj(void* handle) override { return stack_.ResolveRootObj(handle); }
    int GetPosition(void* entry) override { return stack_.GetRootPosition(entry); }
    double GetLength() override { return stack_.GetRootLength(); }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override { return stack_.InsertTrack(obj, index); }
    int MoveArrangeObj(void* entry, int index) override { return stack_.MoveTrack(entry, index); }
    void RemoveArrangeObj(void* entry) override { stack_.RemoveTrack(entry); }
    // Indices outside the type list write nothing.
    void GetArrangeObjGUID(int index, KVGUID& out) override;
    int GetArrangeObjCnt() override { return int(prototypes_.size()); }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override;
    void DestroyArrangeObj(IArrangeObj* obj) override;
    // The view's player: the document calls it on every module it holds.
    IPlayer* GetPlayer() override { return &player_; }
    // The module's window (it exists before it has a window of the layer).
    IDisplayWindow* GetDisplayWindow() override { return window_.get(); }

    // The index of a parameter identifier, -1 when it names none.
    virtual int GetParamIndex(const KVGUID& id);

    const ArrangerSettings& Settings() const { return settings_; }
    const CSkinSettings& Look() const { return look_; }
    CSkinSettings& EditLook() { return look_; }
    CTrackStack& Stack() { return stack_; }
    CViewPlayer& Player() { return player_; }
    CArrangerWindow& View() { return *window_; }
    // Reads the arranger constants text (the defaults stay where it cannot be
    // read); the window does so when it is made.
    void LoadLook(const std::string& path);
    // True once a constants text was read: its pictures and fonts are the look.
    bool LookFromFile() const { return lookFromFile_; }
    // Number of arrange objects made and not yet destroyed.
    int LiveObjectCount() const { return int(live_.Size()); }

private:
    void Adopt(CArrangeObj* object) override { live_.Insert(object, object); }
    void Forget(CArrangeObj* object) override { live_.Erase(object); }
    void RegisterPrototypes();
    void RegisterPrototype(const KVGUID& type, CArrangeObj* prototype);
    // Frees every object made or copied and not yet freed; none may be in
    // the track stack any more.
    void FreeObjects();
    void InitParamMap();
    void AnswerDrop(ArrangerDropRequest* request);
    void SelectEverything(bool select);

    ArrangerSettings settings_;
    bool lookFromFile_ = false;
    CSkinSettings look_;
    CTrackStack stack_{&look_};
    CViewPlayer player_;
    std::vector<KVGUID> types_;
    std::map<KVGUID, std::unique_ptr<CArrangeObj>> prototypes_;
    std::map<KVGUID, int> params_;
    // What the module made, its copies included, and has not freed, by the
    // part the document holds: a part not listed here (one freed already) is
    // never looked into. Objects take themselves out when they go. Found
    // once for each made, handed back or freed, in no order; a song's
    // thousands of them in one block.
    FlatPointerMap<IArrangeObj*, CArrangeObj*> live_;
    // Last: it refers to the stack, the look and the player.
    std::unique_ptr<CArrangerWindow> window_;
};

}  // namespace kv::trackview
