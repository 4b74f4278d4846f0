#pragma once
// The 3D animator module: transport state, the background track and the
// object tracks, the resource index of the picture file, the scene's light
// colours and the logo, and the assembly of each frame.
//
// Song time comes from the engine's clock thread (TimeIs) while the user
// interface thread draws: the module's one lock guards the song time, the
// track cursors and the activated clips.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/animator/AnimatorWindow.h"
#include "modules/animator/ResourceIndex.h"
#include "modules/animator/ScaledLogo.h"
#include "modules/animator/Track.h"
#include "platform/window/Clock.h"

namespace kv::animator {

class GlApi;
class CAnimatorPlugin;

class CAnimatorPlayer final : public IPlayer {
public:
    explicit CAnimatorPlayer(CAnimatorPlugin& module) : module_(module) {}
    void GetGUID(KVGUID& out) override;
    double GetPosition() override;
    void Play(int on) override;
    void Preview(IArrangeObj* context, IArrangeObj* obj) override;
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD origin) override;
    void SetLoop(double start, double end) override;
    void UseOwnClock(int own) override;
    void SetTempo(double beatsPerSecond) override;
    void UseLoop(int on) override;
    void TimeIs(double beats) override;

private:
    CAnimatorPlugin& module_;
};

class CAnimatorPlugin final : public IModule {
public:
    static constexpr int kRingSize = 20;

    // clock: the layer's millisecond clock; null takes a steady clock.
    explicit CAnimatorPlugin(kv::window::Clock* clock = nullptr);
    ~CAnimatorPlugin() override;
    CAnimatorPlugin(const CAnimatorPlugin&) = delete;
    CAnimatorPlugin& operator=(const CAnimatorPlugin&) = delete;

    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override { return 8; }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override;
    const char* GetParamDescr(int index) override;
    // Reads the resource file's index and the logo. Failures are reported
    // and leave what was there; LastRealizeOk tells the caller.
    void RealizeParam() override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void EmptyAll() override;
    int GetRootObjCnt() override;
    IArrangeObj* GetRootObj(int index) override;
    IArrangeObj* ResolveRootObj(void* handle) override { return static_cast<IArrangeObj*>(handle); }
    int GetPosition(void* entry) override;
    double GetLength() override;
    void* InsertArrangeObj(IArrangeObj* obj, int index) override;
    void RemoveArrangeObj(void* entry) override;
    void GetArrangeObjGUID(int index, KVGUID& out) override;
    int GetArrangeObjCnt() override { return 9; }
    const char* GetGUIDDescription(const KVGUID& type) override;
    void GetPropertyGUID(int index, KVGUID& out) override;
    int GetPropertyCnt() override { return 1; }
    IPlayer* GetPlayer() override { return &player_; }
    IDisplayWindow* GetDisplayWindow() override { return window_.get(); }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override;
    void DestroyArrangeObj(IArrangeObj* obj) override;
    IPropertyObj* CreatePropertyObj(const KVGUID& type, const char* path) override;
    void DestroyPropertyObj(IPropertyObj* obj) override;

    // One frame into the current GL context.
    void DrawFrame(GlApi& gl);
    void SetViewSize(int width, int height);
    void DrawLogo(GlApi& gl);

    bool LastRealizeOk() const { return lastRealizeOk_; }
    const std::string& ResourceFile() const { return resourceFile_; }
    const std::string& ObjectPath() const { return objectPath_; }
    const CResourceIndex& Index() const { return index_; }
    CAnimatorWindow& Window() { return *window_; }
    CTextureNode* Logo() const { return logo_.Get(); }
    double FramePeriod() const;
    double SongTime() const;
    bool IsPlaying() const;
    bool IsPreviewing() const;
    // Fetches the named picture into target; true when it was found.
    // Throws CKvSystemException when the file cannot be opened.
    bool FetchPicture(const std::string& name, CPicture& target);

private:
    friend class CAnimatorPlayer;
    void LoadLogo();
    void RebuildSlots();
    void TimeIsLocked(double time);
    CTrackBase* KnownTrack(void* entry);

    mutable ModuleLock lock_;
    std::unique_ptr<kv::window::Clock> ownedClock_;
    kv::window::Clock* clock_;
    CAnimatorPlayer player_{*this};
    std::unique_ptr<CAnimatorWindow> window_;
    double tempo_ = 140.0;
    double songTime_ = 0.0;
    double loopStart_ = 0.0;
    double loopEnd_ = 0.0;
    int useLoop_ = 0;
    int ownClock_ = 1;
    std::uint32_t lastTick_ = 0;
    int playing_ = 0;
    double aspect_ = 4.0 / 3.0;
    double framePeriod_ = 0.0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    CTrackBase* background_ = nullptr;
    std::vector<CAnimObjectTrack*> objectTracks_;
    std::vector<PerTrackSlot> slots_;
    bool slotsDiscarded_ = false;
    IArrangeObj* preview_ = nullptr;
    std::uint32_t previewStart_ = 0;
    std::unique_ptr<CAnimBackgroundTrack> defaultBackground_;
    std::array<std::uint32_t, kRingSize> ring_{};
    int head_ = 0;
    int tail_ = 0;
    CResourceIndex index_;
    std::string resourceFile_;
    std::string objectPath_;
    CColorRGBA ambient_{0.2f, 0.2f, 0.2f, 0.2f};
    CColorRGBA diffuse_{0.7f, 0.7f, 0.7f, 0.7f};
    TextureRef logo_;
    CScaledLogo scaledLogo_;
    bool lastRealizeOk_ = false;
    // The tracks this module made and has not destroyed, so an entry handed
    // back is looked into only when it is one of them.
    std::set<CTrackBase*> tracks_;
};

}  // namespace kv::animator
