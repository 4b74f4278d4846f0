#pragma once
// The window of one arranger module instance: a child (or top-level) window
// of the host's window layer, reached through the layer's WindowRef the host
// passes as the parent handle. The module draws its frames with GL into a
// framebuffer of the layer's one context on Update (never in answer to the
// layer), following the song time of the module's player; pointer input
// goes to the track area (selection, drags, drops), whose edits are
// reported to the host's edit controller, which tells the document.
//
// Without a parent the window lives only in the module (its rectangle and
// visibility) until it gets one. The window must be destroyed (or the module
// freed) before the layer that holds it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/trackview/ArrangerCamera.h"
#include "modules/trackview/FrameExporter.h"
#include "modules/trackview/arrange/Backdrop.h"
#include "modules/trackview/arrange/CrossesGrid.h"
#include "modules/trackview/arrange/LookResources.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/TrackArea.h"
#include "modules/trackview/arrange/TrackDecor.h"
#include "modules/trackview/framework/Colour.h"
#include "modules/trackview/framework/TextureManager.h"
#include "platform/window/Types.h"
#include "platform/window/WindowGlTarget.h"
#include "platform/window/WindowRef.h"

class CDocCommandInterpreter;
struct ArrangerDropRequest;

namespace kv::trackview {

class CArrangerPlugin;

class CArrangerWindow : public IDisplayWindow, public window::WindowHandler, public IScreenEventSink {
public:
    // The window's name in the layer.
    static constexpr const char* kWindowName = "Trackview";
    // Where the play line stands when it is followed, as a part of the width:
    // a little right of the middle in a window at least as wide as high, in
    // the middle of a higher one.
    static constexpr float kPlayLinePart = 0.525f;
    static constexpr float kPortraitPlayLinePart = 0.5f;
    float PlayLinePart() const { return width_ >= height_ ? kPlayLinePart : kPortraitPlayLinePart; }

    explicit CArrangerWindow(CArrangerPlugin& module);
    ~CArrangerWindow() override;
    CArrangerWindow(const CArrangerWindow&) = delete;
    CArrangerWindow& operator=(const CArrangerWindow&) = delete;

    // IDisplayWindow
    void Update() override;
    void Create(int x, int y, int width, int height, KvWindowHandle parent, int asChild, int visible) override;
    void Destroy() override;
    void EnterFullScreen(int width, int height) override;
    void Move(int x, int y, int width, int height) override;
    void LeaveFullScreen() override;
    void SetParent(KvWindowHandle parent, int asChild) override;
    void Show(int show) override;

    // WindowHandler: the layer's input.
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    // The pointer went elsewhere: no clip stays lit and no tip stays shown.
    void OnPointerLeave() override;
    void OnWheel(const window::WheelEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnDrop(const window::DropEvent& e) override;

    // The layer's reference of the window; null while it has none.
    const window::WindowRef* Window() const { return window_; }
    bool FullScreen() const { return fullScreen_; }
    CArrangerCamera& Camera() { return camera_; }
    CTrackArea& Area() { return area_; }
    // The scroll parameters and the shown track and bar act on the camera.
    void SetScrollFraction(int axis, float fraction);
    void ShowTrack(double track);
    void ShowBar(double bar);
    // Which track lies under a window point, and the song time there.
    void AnswerDropRequest(ArrangerDropRequest& request);
    void SelectAll(bool select);
    // The first bar and track reported last (-1 before the first report).
    int ReportedBar() const { return reportedBar_; }
    int ReportedTrack() const { return reportedTrack_; }
    uint64_t FramesDrawn() const { return frames_; }

    // ---- drags out of the archive view
    // Where the drag picture goes: the clip picture name as given when it is
    // absolute, else that name in the user's cache folder of the program.
    std::string DragPicturePath() const;
    // The file of the drag picture written last (empty: none); it is removed
    // with the window.
    const std::string& WrittenDragPicture() const { return writtenPicture_; }

    // ---- the look
    // The objects' events: "ChangeCursor" shows the cursor of its first
    // number (the cursor index) in the window.
    void OnEvent(CScreenObj* sender, const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                 int32_t a5) override;
    // The cursor index asked for last (0 the arrow).
    int32_t CursorIndex() const { return cursorIndex_; }
    // The look's pictures and fonts once a frame loaded them.
    const CLookResources& Resources() const { return resources_; }
    const CLookTextureSet& Textures() const { return textures_; }
    // The crosses grid and the captions' layer: there while the look's
    // fonts or all their pictures are loaded.
    CCrossesGrid* Crosses() const { return crosses_.get(); }
    CPlayLayer* PlayLayer() const { return playLayer_.get(); }

private:
    class Host : public CScreenHost {
    public:
        explicit Host(CArrangerWindow& w) : window_(w) {}
        void OnSelectionChanged() override { window_.ReportSelection(); }

    private:
        CArrangerWindow& window_;
    };

    CDocCommandInterpreter* Controller() const;
    KVGUID Sender() const;
    void MakeWindow(window::WindowLayer& layer, window::WindowId parent, bool visible);
    void Resized();
    void Draw();
    void DrawPlayLine(double time);
    void EnsureTextures();
    void ReportSelection();
    void ReportDisplayNumbers();
    void CallMouseCallback(bool left);
    CPointF ToWorld(float x, float y) const { return camera_.ToWorld(x, y); }
    // The archive view's press: one clip at most stays selected, nothing is
    // moved inside the view, and a wholly visible clip starts a drag.
    void ArchivePress(float x, float y, const CPointF& world);
    void StartArchiveDrag(float x, float y, const CPointF& world);
    // The pixels of a window rectangle (top-left origin) of the last frame as
    // RGB rows, bottom row first, no padding; false without a frame.
    bool ReadFramePixels(int32_t left, int32_t top, int32_t width, int32_t height, std::vector<uint8_t>& out);
    void RemoveDragPicture();
    // The look's pictures into the texture set (plain grey where a clip
    // picture is missing), the grid and the play layer (plain white where
    // their pictures are missing, with the look's fonts; without them only
    // where all their pictures loaded), and the background and second play
    // line (with the fonts).
    void LoadLookResources();
    // A missing picture (0) becomes a plain white one, freed with the look.
    void PlainWhereMissing(uint32_t& texture);
    // A new 2x2 texture of one grey level, freed with the look.
    uint32_t MakePlainTexture(uint8_t level);
    void ReleaseLookResources();
    // The next frame reads the look's pictures again.
    void RefreshTextures();
    void DrawLookBehind(const CRectF& visible);
    void DrawLookOver(const CRectF& visible, double time);
    // The look's keys (R, G, H, T, I); false for any other key.
    bool LookKey(int32_t keyCode);

    // The stack's camera requests, on the window's flat camera.
    class StackCamera : public IStackCamera {
    public:
        explicit StackCamera(CArrangerWindow& w) : window_(w) {}
        void SetAxisBounds(int, float, float) override {}
        void SetGridStep(float, float, float) override {}
        void SetGridOrigin(float, float, float) override {}
        void SetScrollFraction(int axis, float fraction) override;
        void FillRecentPositions() override {}

    private:
        CArrangerWindow& window_;
    };

    CArrangerPlugin& module_;
    CArrangerCamera camera_;
    Host host_{*this};
    CTrackArea area_;
    CLookTextureSet textures_;
    bool texturesMade_ = false;
    window::WindowGlTarget target_;
    const window::WindowRef* window_ = nullptr;
    // As last created or moved (parent client pixels, or screen pixels for a
    // top-level window), and kept while there is no window.
    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool fullScreen_ = false;
    int32_t savedRect_[4] = {0, 0, 0, 0};
    int reportedBar_ = -1, reportedTrack_ = -1;
    uint64_t frames_ = 0;
    std::string writtenPicture_;
    StackCamera stackCamera_{*this};
    std::unique_ptr<CTextureManager> textureManager_;
    CLookResources resources_;
    std::unique_ptr<CCrossesGrid> crosses_;
    std::unique_ptr<CPlayLayer> playLayer_;
    int32_t cursorIndex_ = 0;
    // The plain grey stand-ins made for missing clip pictures.
    std::vector<uint32_t> plainTextures_;

    // ---- edge scrolling and the texture refresh (ArrangerMotion.cpp)
public:
    // Pictures are read again this often while no fly-in runs.
    static constexpr uint32_t kTextureRefreshMs = 30000;
    // How fast the view scrolls at a window edge, for a rubber band and for
    // dragged clips.
    static constexpr float kBandScrollFactor = 3.0f, kDragScrollFactor = 3.0f;

private:
    // While clips or a rubber band are dragged near an edge of the arranger,
    // the view scrolls that way, faster the nearer the pointer is to (or the
    // further it is past) the edge.
    void EdgeScroll();
    // Every kTextureRefreshMs the next frame reads the look's pictures again.
    void RefreshTexturesWhenDue();
    int32_t pointerX_ = 0, pointerY_ = 0;
    uint32_t refreshStart_ = 0;
    bool refreshTimerStarted_ = false;

    // ---- test keys (ArrangerTestKeys.cpp)
public:
    // True while the debug switch file "spy" lies in the program's folder or
    // in the user's settings folder: only then do the test keys work.
    static bool SpySwitchOn();
    // The height key 0 sizes the window to next.
    int32_t TestHeight() const { return testHeight_; }

private:
    // Q destroys the window (the host's loop goes on), E empties the view
    // without telling the song, 0 moves the window to 120, 120 at 800 wide
    // and 10 pixels less high each time; 1 to 9, K and L start fly-ins (by
    // number, by chance, in turn), X starts or stops recording frames;
    // false for any other key and while the switch is off.
    bool TestKey(int32_t keyCode);
    int32_t testHeight_ = 600;

    // ---- camera keys, fly-ins, frame rate and frame export
    // (ArrangerCameraKeys.cpp, ArrangerFlyIns.cpp, ArrangerFrameExport.cpp)
public:
    // How many frames one recording holds at most.
    static constexpr int kRecordedFrames = 250;
    // The tracks fly into place: entry index of the view's row of the
    // transition table (negative: the next in turn). Nothing while animation
    // is off; an arranger's very first call only counts.
    void StartFlyIn(int index);
    // A running fly-in ends where it is.
    void EndFlyIn();
    // Within the fly-in's time (a press then only ends it).
    bool FlyInRunning() const;
    // Not yet drawn at rest, whether or not its time is up.
    bool FlyInUndrawn() const;
    // The song was emptied: the next frame starts a fly-in (unless the host
    // asked for none after an empty).
    void LayoutChanged();
    int FlyInCalls() const { return flyInCalls_; }
    // The frame-rate text ("Frames/Sec : ..."), written at every Update, shown
    // over the song while key F has it on.
    const std::string& FrameRateText() const { return frameRateText_; }
    bool FrameRateShown() const { return frameRateShown_; }
    // Starts or stops recording the drawn frames (key X).
    void ToggleRecording();
    bool Recording() const { return recording_; }
    CFrameExporter& Exporter() { return exporter_; }

private:
    // N, F, Page Up and Page Down; false for any other key.
    bool CameraKey(int32_t keyCode);
    // Once per frame: the camera's step, a pending fly-in, and the frame
    // rate; the recording after the frame is drawn.
    void StepFrame();
    // The projection of the camera's view (turned with it).
    void ApplyCamera();
    void RecordFrame();
    // The frame rate's timer and text, also on a call that draws nothing.
    void TickFrameRate();
    void DrawFrameRate();
    // What still moves by itself once drawn: a fly-in not yet shown at rest,
    // a glow fading, the eye still gliding.
    bool StillMoving() const;
    // Whether Update draws: something the frame shows has changed since the
    // last one, or moves by itself. Otherwise the window keeps showing the
    // last frame (the software GL driver takes tens of milliseconds of a
    // core for each frame of a large view).
    bool FrameDue() const;
    // Where the camera was left by the last drawn frame: it is moved from
    // outside the frames too, and a velocity moves it in the next.
    struct CameraState {
        CVec3 eye, position, velocity, target;
        float angle = 0, spin = 0, left = 0, top = 0;
        bool operator==(const CameraState&) const = default;
    };
    CameraState CameraNow() const;
    // The change count (ViewChanges) the last drawn frame saw.
    uint64_t drawnChanges_ = 0;
    CameraState drawnCamera_;
    bool layoutDirty_ = false;
    // The camera's last step moved the eye: its glide goes on one step per
    // drawn frame.
    bool eyeMoved_ = false;
    int flyInCalls_ = 0;
    int nextFlyIn_ = 1;
    bool frameRateShown_ = false;
    std::string frameRateText_ = "hallo";
    CFrameTimer frameRateTimer_{50};
    bool recording_ = false;
    CFrameExporter exporter_;

    // ---- settling on the grid after a drag (ArrangerSettle.cpp)
private:
    // A press that reached the track area (not one that only ended a
    // fly-in): the push of the edge scrolling while it is held is kept.
    void PressStarted();
    // The release: the arranger settles on the bar and track grid, a
    // quarter step further the way the edges last scrolled it.
    void PressEnded();
    // The edges scrolled the view this way (signs, 0 where they did not).
    void NoteEdgePush(float dx, float dy);
    // The song stopped: the view that ran along with the play line settles
    // on the bar and track grid as after a release.
    void PlayChanged(bool playing);
    bool pressed_ = false;
    int lastPushX_ = 0, lastPushY_ = 0;

    // ---- scroll memory per window height (ArrangerSettle.cpp)
public:
    // The scroll fractions (x, y) the view had when it last left a height.
    const std::map<int32_t, std::pair<float, float>>& ScrollMemory() const { return scrollMemory_; }

private:
    // Before a new size: the view's place under the height it had.
    void RememberScroll();
    // After it: back to where the view was at this height before, if ever.
    void RestoreScroll();
    std::map<int32_t, std::pair<float, float>> scrollMemory_;
    int32_t heightBefore_ = 0;

    // ---- the wave background and the second play line (ArrangerBackdrop.cpp)
public:
    // Shown while a look whose fonts loaded is in use, with their pictures
    // where those load and plainly where not; the second play line only
    // where the look puts it on top.
    const CWaveBackground& Background() const { return background_; }
    const CGradientStrip& SecondPlayLine() const { return secondLine_; }
    bool BackgroundShown() const { return backdropLoaded_; }
    bool SecondPlayLineShown() const { return secondLinePlaced_; }

private:
    void LoadBackdrop();
    void ReleaseBackdrop();
    // Behind everything: the background steps and draws in the perspective
    // of the eye's depth.
    void DrawBackground();
    // Over the tracks while the song plays: the second play line at the
    // song time once it is followed.
    void DrawSecondPlayLine(const CRectF& visible, bool following, double time);
    CWaveBackground background_;
    CGradientStrip secondLine_;
    bool backdropLoaded_ = false, secondLinePlaced_ = false;
    bool wasPlaying_ = false;
};

}  // namespace kv::trackview
