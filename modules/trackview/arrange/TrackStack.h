#pragma once
// The root of the arrangement: the tracks one under the other, in display
// order, each one track height high. It answers the module's top-level
// object list (the shape of IModule's list operations) and gives every
// object under it the look of the view.
#include <cstdint>
#include <functional>
#include <vector>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/Transitions.h"

namespace kv::trackview {

class CTrack;
class CCrossesGrid;
class CPlayLayer;

// What the stack tells the view's camera when the viewport changes: the
// range its centre may scroll over, the grid it snaps to, and a return to
// the start after the song was emptied. The camera implements it.
class IStackCamera {
public:
    virtual ~IStackCamera() = default;
    // Axis 0 across (beats), 1 down (tracks).
    virtual void SetAxisBounds(int axis, float low, float high) = 0;
    virtual void SetGridStep(float x, float y, float z) = 0;
    virtual void SetGridOrigin(float x, float y, float z) = 0;
    // 0 puts the camera at the low end of the axis.
    virtual void SetScrollFraction(int axis, float fraction) = 0;
    // Its recent positions all become the current one (no glide after a
    // jump).
    virtual void FillRecentPositions() = 0;
};

class CTrackStack final : public CArrangeObj {
public:
    // The settings must outlive the stack; null uses the default look.
    explicit CTrackStack(const CSkinSettings* settings);
    ~CTrackStack() override;

    const CSkinSettings* Settings() const { return settings_; }
    // The shared textures (the caller keeps them); null draws nothing.
    void SetTextures(const CLookTextureSet* textures) { textures_ = textures; }
    const CLookTextureSet* Textures() const { return textures_; }

    // The top-level list. Entries are the tracks' IArrangeObj.
    void EmptyAll();
    int GetRootObjCnt() const { return int(children.size()); }
    IArrangeObj* GetRootObj(int index);
    IArrangeObj* ResolveRootObj(void* handle) { return static_cast<IArrangeObj*>(handle); }
    // The track's index, -1 for an entry that is not one of the tracks.
    int GetRootPosition(void* entry);
    // The largest length of all tracks (0 without tracks).
    double GetRootLength();
    // Inserts the track at the index (negative or past the end: after the
    // last); the tracks from that row on move down one row. Null for a null
    // track or one that already has a parent.
    void* InsertTrack(IArrangeObj* track, int index);
    // Moves the track to the index; the tracks between close up. 1 when the
    // entry is one of the tracks.
    int MoveTrack(void* entry, int index);
    // Detaches the track (it stays alive); the tracks below move up one row.
    void RemoveTrack(void* entry);

    void RemoveArrangeObj(void* entry) override { RemoveTrack(entry); }
    void RemoveAllChildren() override { EmptyAll(); }
    double GetTotalLength() override { return GetRootLength(); }

    CTrack* TrackAt(int index);

    // Every track starts its transition, each later by the stagger; the
    // stack tilts into view over the whole row. Runs while it draws.
    void StartFlyIn(const TransitionRecord& record);
    // One frame of the tilt (the stack's drawing); false once it is over.
    bool StepFlyIn();
    void DrawSelf() override { StepFlyIn(); }
    // Bit 1 stops the fly-in.
    void Refresh(int32_t flags) override;
    bool FlyInRunning() const { return flyInRunning_; }
    // Running and its time not yet up. The host draws only while something
    // moves, so the frame that would end a fly-in may never come.
    bool FlyInInFlight() const;
    const TransitionRecord& FlyIn() const { return flyIn_; }
    // The viewport in world units (culling and the tilt's centre).
    void SetViewRect(const CRectF& view);
    // What lies under a point of the view (a drop from outside): the track
    // of the lane there, the snapped time, and the (clip, track) handles of
    // the lane's clips that start near that time. False when no lane is
    // there or the time is at the end of the arrangement.
    struct HandlePair {
        void* object = nullptr;
        void* parent = nullptr;
    };
    bool HitTestPoint(float x, float y, void*& track, double& time, std::vector<HandlePair>& near);

    // y0 of the first track without a level, or the largest float.
    float GetFirst3DTrackTop();
    // The scroll area: the tracks' rectangle with the free space around.
    const CRectF& ScrollArea() const { return scrollArea_; }
    float Width() const { return width_; }

    // Who hears of a clip the user resized with a grip (the mouse controller,
    // which tells the document): the clip with its position, visible length
    // and start offset.
    using ClipChangeReporter = std::function<void(CArrangeObj& clip, double position, double length, double offset)>;
    void SetClipChangeReporter(ClipChangeReporter reporter) { reportChange_ = std::move(reporter); }
    void ReportClipChange(CArrangeObj& clip);

    // While a list is set, lanes note every clip they insert or move in it.
    void SetTouchedList(std::vector<CArrangeObj*>* list) { touched_ = list; }
    void NoteTouched(CArrangeObj* object);

    // The camera, crosses grid and playing layer the stack keeps in step
    // (the caller keeps them; null for none).
    void SetCamera(IStackCamera* camera) { camera_ = camera; }
    void SetCrossesGrid(CCrossesGrid* grid);
    CCrossesGrid* CrossesGrid() const { return crosses_; }
    // The tracks' captions (their play-line waves) go under this layer,
    // except in archive mode.
    void SetPlayLayer(CPlayLayer* layer);
    CPlayLayer* PlayLayer() const { return playLayer_; }
    // The sample archive view: clips have no grips and tracks no captions.
    void SetArchiveMode(bool on);
    bool ArchiveMode() const { return archiveMode_; }
    // The next SetViewRect puts the camera back to the start (set by
    // EmptyAll).
    bool CameraResetPending() const { return resetCamera_; }
    const CRectF& ViewRect() const { return viewRect_; }

private:
    void PlaceCaption(CTrack* track);
    void SyncGrips(CTrack* track);
    void LayOutRows();
    void ChildrenChanged() override;

    const CSkinSettings* settings_;
    const CLookTextureSet* textures_ = nullptr;
    float width_;
    CRectF scrollArea_;
    std::vector<CArrangeObj*>* touched_ = nullptr;
    ClipChangeReporter reportChange_;
    TransitionRecord flyIn_;
    bool flyInRunning_ = false;
    CRectF viewRect_;
    IStackCamera* camera_ = nullptr;
    CCrossesGrid* crosses_ = nullptr;
    CPlayLayer* playLayer_ = nullptr;
    bool archiveMode_ = false;
    bool resetCamera_ = false;
};

}  // namespace kv::trackview
