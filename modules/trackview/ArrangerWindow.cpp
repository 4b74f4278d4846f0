#include "modules/trackview/ArrangerWindow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/ArrangerRecords.h"
#include "common/DocCommandInterpreter.h"
#include "common/KvIds.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureSet.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"

namespace kv::trackview {
namespace {

// The layer's modifier bits (1 Shift, 2 Ctrl, 4 Alt) as the track area reads
// them.
int32_t ViewModifiers(int32_t layerMask) {
    int32_t flags = 0;
    if (layerMask & window::kModAlt) flags |= kModAlt;
    if (layerMask & window::kModCtrl) flags |= kModCtrl;
    if (layerMask & window::kModShift) flags |= kModShift;
    return flags;
}

using MouseDownProc = void (*)();

}  // namespace

CArrangerWindow::CArrangerWindow(CArrangerPlugin& module)
    : module_(module), camera_(&module.Look()), area_(&module.Look()) {
    host_.SetPixelSize(1, 1);
    area_.SetHost(&host_);
    area_.SetStack(&module.Stack());
    area_.Tracker()->SetSink([this](const DropLists& lists) {
        if (CDocCommandInterpreter* c = Controller(); c != nullptr && !module_.Settings().archive)
            c->MoveClips(lists.changes, lists.copies);
    });
    module.Stack().SetClipChangeReporter([this](CArrangeObj& clip, double position, double length, double offset) {
        if (CDocCommandInterpreter* c = Controller())
            c->ChangeClip(Sender(), clip.GetDocHandle(), clip.GetParentDocHandle(), position, length, offset);
    });
    module.Stack().SetTextures(&textures_);
    module.Stack().SetCamera(&stackCamera_);
    area_.SetEventSink(this);
    module.Player().SetPlayListener([this](bool playing) { PlayChanged(playing); });
}

CArrangerWindow::~CArrangerWindow() {
    module_.Player().SetPlayListener(nullptr);
    RemoveDragPicture();
    Destroy();
    module_.Stack().SetCamera(nullptr);
    area_.SetEventSink(nullptr);
    module_.Stack().SetClipChangeReporter(nullptr);
    module_.Stack().SetTextures(nullptr);
    area_.group->ClearMembers();
}

CDocCommandInterpreter* CArrangerWindow::Controller() const {
    return static_cast<CDocCommandInterpreter*>(module_.Settings().docCommand);
}

KVGUID CArrangerWindow::Sender() const {
    return module_.Settings().archive ? KvId::SentByArchive : KvId::SentByArranger;
}

// ---------------------------------------------------------------- the window

void CArrangerWindow::Create(int x, int y, int width, int height, KvWindowHandle parent, int asChild, int visible) {
    NoteViewChange();
    Destroy();
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    visible_ = visible != 0;
    const window::WindowRef* ref = window::RefOf(parent);
    // Without a parent the window waits in the module for one.
    if (ref == nullptr || !ref->Valid()) return;
    MakeWindow(*ref->layer, asChild != 0 ? ref->id : window::kNoWindow, visible_);
}

void CArrangerWindow::MakeWindow(window::WindowLayer& layer, window::WindowId parent, bool visible) {
    const window::WindowId id =
        layer.Create(parent, window::Rect::FromSize(x_, y_, width_, height_), kWindowName, 0xFF000000);
    if (id == window::kNoWindow) return;
    window_ = layer.Ref(id);
    layer.SetHandler(id, this);
    // The module's clock is its layer's: play line, fades and fly-ins follow
    // the same time as the rest of the program (and a test's manual clock).
    SetFrameworkClock(&layer.GetClock());
    module_.Player().SetClock(&layer.GetClock());
    // The frame times were begun on the clock before (the module's own from
    // its construction): counted across the change, the first frames' times
    // would be garbage, scrolling and gliding by nothing or by leaps.
    area_.frameTimer.Reset(area_.frameTimer.SampleCount());
    frameRateTimer_.Reset(frameRateTimer_.SampleCount());
    if (!module_.Settings().constantsFile.empty()) module_.LoadLook(module_.Settings().constantsFile);
    Resized();
    layer.Show(id, visible);
}

void CArrangerWindow::Destroy() {
    if (window_ == nullptr) return;
    ReleaseLookResources();
    target_.Detach();
    if (window_->Valid()) {
        window::WindowLayer& layer = *window_->layer;
        layer.SetHandler(window_->id, nullptr);
        layer.Destroy(window_->id);
    }
    window_ = nullptr;
    fullScreen_ = false;
    // Textures of the old context are gone with the window's frames.
    texturesMade_ = false;
    SetFrameworkClock(nullptr);
    module_.Player().SetClock(nullptr);
}

void CArrangerWindow::SetParent(KvWindowHandle parent, int asChild) {
    NoteViewChange();
    const window::WindowRef* ref = window::RefOf(parent);
    if (window_ == nullptr || !window_->Valid()) {
        if (ref != nullptr && ref->Valid()) Create(x_, y_, width_, height_, parent, asChild, visible_ ? 1 : 0);
        return;
    }
    window::WindowLayer& layer = *window_->layer;
    if (ref != nullptr && ref->Valid() && ref->layer != &layer) {
        // Another layer: the window moves there as a new one.
        Create(x_, y_, width_, height_, parent, asChild, visible_ ? 1 : 0);
        return;
    }
    const bool child = ref != nullptr && ref->Valid() && asChild != 0;
    layer.SetParent(window_->id, child ? ref->id : window::kNoWindow);
}

void CArrangerWindow::Move(int x, int y, int width, int height) {
    NoteViewChange();
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (window_ == nullptr || !window_->Valid()) return;
    window_->layer->SetRect(window_->id, window::Rect::FromSize(x_, y_, width_, height_));
    Resized();
}

void CArrangerWindow::Show(int show) {
    NoteViewChange();
    visible_ = show != 0;
    if (window_ != nullptr && window_->Valid()) window_->layer->Show(window_->id, visible_);
}

void CArrangerWindow::EnterFullScreen(int, int) {
    if (window_ == nullptr || !window_->Valid()) return;
    window::WindowLayer& layer = *window_->layer;
    if (!fullScreen_) {
        savedRect_[0] = x_;
        savedRect_[1] = y_;
        savedRect_[2] = width_;
        savedRect_[3] = height_;
    }
    // No display mode changes: the window becomes a top-level window over
    // the whole desktop.
    const window::Size screen = layer.ScreenSize();
    layer.SetParent(window_->id, window::kNoWindow);
    Move(0, 0, screen.width, screen.height);
    layer.Show(window_->id, true);
    layer.Raise(window_->id);
    visible_ = true;
    fullScreen_ = true;
}

void CArrangerWindow::LeaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    // The parent stays as it is now.
    Move(savedRect_[0], savedRect_[1], savedRect_[2], savedRect_[3]);
}

void CArrangerWindow::Resized() {
    RememberScroll();
    camera_.SetViewport(width_, height_);
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    RestoreScroll();
    host_.SetPixelSize(std::max(width_, 1), std::max(height_, 1));
    ReportDisplayNumbers();
}

// ---------------------------------------------------------------- camera

void CArrangerWindow::SetScrollFraction(int axis, float fraction) {
    NoteViewChange();
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    camera_.SetScrollFraction(axis, fraction);
    ReportDisplayNumbers();
}

void CArrangerWindow::ShowTrack(double track) {
    NoteViewChange();
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    camera_.ShowTrack(track);
    ReportDisplayNumbers();
}

void CArrangerWindow::ShowBar(double bar) {
    NoteViewChange();
    camera_.ShowBar(bar);
    ReportDisplayNumbers();
}

void CArrangerWindow::ReportDisplayNumbers() {
    if (width_ <= 0 || height_ <= 0) return;
    const int bar = camera_.FirstBar(), track = camera_.FirstTrack();
    const bool barChanged = bar != reportedBar_, trackChanged = track != reportedTrack_;
    if (!barChanged && !trackChanged) return;
    reportedBar_ = bar;
    reportedTrack_ = track;
    using Proc = void (*)(int, int, unsigned char, unsigned char);
    if (void* callback = module_.Settings().onDisplayNumbers)
        reinterpret_cast<Proc>(callback)(bar, track, barChanged ? 1 : 0, trackChanged ? 1 : 0);
}

void CArrangerWindow::AnswerDropRequest(ArrangerDropRequest& request) {
    request.track = nullptr;
    if (width_ <= 0 || height_ <= 0) return;
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    const CPointF p = ToWorld(float(request.x), float(request.y));
    const CRectF visible = camera_.Visible();
    module_.Stack().SetViewRect(visible);
    void* track = nullptr;
    double time = 0.0;
    std::vector<CTrackStack::HandlePair> near;
    // Only a point on a track row counts (the hit test pulls points from the
    // margins onto the nearest row).
    if (p.y < 0 || p.y >= float(module_.Stack().GetRootObjCnt()) * module_.Look().trackHeight) return;
    if (!module_.Stack().HitTestPoint(p.x, p.y, track, time, near)) return;
    request.track = track;
    request.position = time;
    request.nearClips.clear();
    for (const CTrackStack::HandlePair& n : near) request.nearClips.push_back({n.object, n.parent});
}

void CArrangerWindow::SelectAll(bool select) {
    NoteViewChange();
    area_.group->DeselectMembers();
    area_.group->ClearMembers();
    if (select) {
        for (int i = 0; i < module_.Stack().GetRootObjCnt(); ++i) {
            CTrack* track = module_.Stack().TrackAt(i);
            if (track == nullptr) continue;
            for (CScreenObj* clip : track->Lane()->children) {
                clip->Select();
                area_.group->AddMember(clip);
            }
        }
    }
    ReportSelection();
}

void CArrangerWindow::ReportSelection() {
    CDocCommandInterpreter* c = Controller();
    if (c == nullptr) return;
    const KVGUID sender = Sender();
    c->BeginSelection(sender);
    for (CScreenObj* member : area_.group->Members())
        if (auto* o = dynamic_cast<CArrangeObj*>(member))
            c->AddToSelection(sender, o->GetDocHandle(), o->GetParentDocHandle());
}

// ---------------------------------------------------------------- frames

void CArrangerWindow::Update() {
    if (window_ == nullptr || !window_->Valid() || !window_->layer->IsShown(window_->id)) return;
    const window::Rect r = window_->layer->GetRect(window_->id);
    if (r.Width() != width_ || r.Height() != height_) {
        width_ = r.Width();
        height_ = r.Height();
        Resized();
    }
    if (width_ <= 0 || height_ <= 0) return;
    if (!FrameDue()) {
        // The frame times go on at the pace the host asks for frames, as
        // when every call drew one: a glide or fade that the next change
        // starts steps by that pace, not by the time the view lay still.
        area_.frameTimer.Tick();
        TickFrameRate();
        return;
    }
    // Read before the frame: a change made while it is drawn (a host told
    // of new display numbers may set a parameter) draws the next one too.
    const uint64_t changes = ViewChanges();
    if (!target_.Begin(*window_)) return;
    Draw();
    RecordFrame();
    target_.End();
    ++frames_;
    drawnChanges_ = changes;
    drawnCamera_ = CameraNow();
    // A host that draws only while something moves goes on drawing until the
    // fly-in has ended and every glow has gone out, instead of leaving the
    // tracks frozen in flight or a clip the pointer has left lit. The fly-in
    // has ended once a frame showed it at rest, not when its time is up: on a
    // busy machine the time runs out between this frame and the next. The
    // eye's glide goes on one step a frame: a host that drew it at a slower
    // pace would leave it short of where the view will take the next press.
    window_->layer->SetAnimating(window_->id, StillMoving());
}

bool CArrangerWindow::StillMoving() const { return FlyInUndrawn() || area_.TimersRunning() || eyeMoved_; }

CArrangerWindow::CameraState CArrangerWindow::CameraNow() const {
    const CCameraMotion& m = camera_.Motion();
    return {m.Eye(), m.Position(), m.Velocity(), m.LookTarget(), m.Angle(), m.Spin(), camera_.Left(), camera_.Top()};
}

bool CArrangerWindow::FrameDue() const {
    // A missed frame leaves the window showing what is no longer so, which
    // is worse than a frame drawn again: anything the frame reads that may
    // have changed without the change count draws it.
    if (frames_ == 0 || !texturesMade_ || target_.Width() != width_ || target_.Height() != height_) return true;
    if (ViewChanges() != drawnChanges_ || layoutDirty_) return true;
    const CameraState camera = CameraNow();
    if (camera != drawnCamera_ || camera.velocity != CVec3{} || camera.spin != 0.0f) return true;
    // The look target still blends towards straight ahead of the eye.
    const CVec3 ahead{camera.eye.x, camera.eye.y, 0.0f};
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(camera.target.GetAt(axis) - ahead.GetAt(axis)) > 1e-3f) return true;
    // What moves by itself from frame to frame.
    if (StillMoving() || FlyInRunning() || module_.Player().Playing() || wasPlaying_) return true;
    if (backdropLoaded_ && background_.Moving()) return true;
    if (crosses_ && crosses_->Fading()) return true;
    // A press held near an edge scrolls the view with no input arriving.
    if (pressed_ || area_.dragging || area_.rubberBandActive || area_.refreshPending) return true;
    if (recording_ || frameRateShown_) return true;
    // The look's pictures are read again when due (they may have changed on
    // disk).
    return refreshTimerStarted_ && TickCount() - refreshStart_ > kTextureRefreshMs && !module_.Look().transitionRunning;
}

void CArrangerWindow::EnsureTextures() {
    if (texturesMade_) return;
    LoadLookResources();
    // Plain grey levels where the look has no picture: left cap, right cap,
    // body, glow, mark frame.
    const uint8_t levels[CLookTextureSet::kCount] = {255, 160, 230, 120, 200};
    for (int i = 0; i < CLookTextureSet::kCount; ++i) {
        if (textures_.textures[i] == 0) textures_.textures[i] = MakePlainTexture(levels[i]);
    }
    texturesMade_ = true;
}

void CArrangerWindow::Draw() {
    GLResetCapCache();
    GLResetState();
    RefreshTexturesWhenDue();
    EnsureTextures();
    CTrackStack& stack = module_.Stack();
    camera_.SetTrackCount(stack.GetRootObjCnt());
    CViewPlayer& player = module_.Player();
    const bool following = player.Following();
    const double now = player.CurrentTime();
    if (following && module_.Settings().centerPlayline && !module_.Settings().archive)
        camera_.Follow(now, PlayLinePart());
    StepFrame();
    const CRectF visible = camera_.Visible();

    glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyCamera();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    DrawBackground();

    host_.hostViewRect = visible;
    area_.viewRect = visible;
    stack.SetViewRect(visible);
    area_.UpdateVisible(visible);
    area_.TickTimers();
    DrawLookBehind(visible);
    area_.Draw();
    EdgeScroll();
    if (player.Playing() && !module_.Settings().archive) {
        const double lineTime = following ? now : player.Snapshot().baseTime;
        DrawSecondPlayLine(visible, following, now);
        DrawLookOver(visible, lineTime);
        DrawPlayLine(lineTime);
    }
    DrawFrameRate();
    GLResetCapCache();
    ReportDisplayNumbers();
}

void CArrangerWindow::DrawPlayLine(double time) {
    const CRectF visible = camera_.Visible();
    const float x = float(time), w = 2.0f * camera_.Scale();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(x, visible.y0);
    glVertex2f(x + w, visible.y0);
    glVertex2f(x + w, visible.y1);
    glVertex2f(x, visible.y1);
    glEnd();
}

// ---------------------------------------------------------------- input

void CArrangerWindow::CallMouseCallback(bool left) {
    void* callback = left ? module_.Settings().onLeftDown : module_.Settings().onRightDown;
    if (callback != nullptr) reinterpret_cast<MouseDownProc>(callback)();
}

void CArrangerWindow::OnMouseDown(const window::MouseEvent& e) {
    NoteViewChange();
    pointerX_ = int32_t(e.x);
    pointerY_ = int32_t(e.y);
    // A press while the tracks fly in only ends the fly-in.
    if (e.button == window::kButtonLeft && FlyInRunning()) {
        EndFlyIn();
        return;
    }
    const CPointF p = ToWorld(e.x, e.y);
    const int32_t flags = ViewModifiers(e.shift);
    if (e.button == window::kButtonLeft || e.button == window::kButtonRight) PressStarted();
    if (e.button == window::kButtonLeft) {
        area_.OnLeftDownAt(p.x, p.y, flags);
        if (module_.Settings().archive) ArchivePress(e.x, e.y, p);
        // A press on a clip tells the controller which one.
        if (CDocCommandInterpreter* c = Controller()) {
            if (auto* clip = dynamic_cast<CGeneratorClip*>(module_.Stack().FindDeepestAt(p.x, p.y))) {
                KVGUID type{};
                clip->GetGUID(type);
                c->ClipClicked(Sender(), type, clip->GetDocHandle(), clip->GetParentDocHandle());
                // A double click asks for the clip's preview before the clip
                // hears of it.
                if (e.clicks == 2) c->PreviewClip(Sender(), clip->GetDocHandle(), clip->GetParentDocHandle());
            }
        }
        if (e.clicks == 2) area_.OnLeftDoubleClickAt(p.x, p.y, flags);
        CallMouseCallback(true);
    } else if (e.button == window::kButtonRight) {
        area_.OnRightDownAt(p.x, p.y, flags);
        CallMouseCallback(false);
    }
}

void CArrangerWindow::OnMouseUp(const window::MouseEvent& e) {
    NoteViewChange();
    const CPointF p = ToWorld(e.x, e.y);
    const int32_t flags = ViewModifiers(e.shift);
    if (e.button == window::kButtonLeft) {
        area_.OnLeftUpAt(p.x, p.y, flags);
        // The archive view tells where the pointer was let go, on the screen:
        // the host looks there for the arranger that takes a dragged clip.
        CDocCommandInterpreter* c = Controller();
        if (module_.Settings().archive && c != nullptr && window_ != nullptr && window_->Valid()) {
            const window::Point at = window_->layer->ClientToScreen(window_->id, {int32_t(e.x), int32_t(e.y)});
            c->ArchiveDropped(at.x, at.y);
        }
    } else if (e.button == window::kButtonRight)
        area_.OnRightUpAt(p.x, p.y, flags, false);
    if (e.button == window::kButtonLeft || e.button == window::kButtonRight) PressEnded();
}

void CArrangerWindow::OnMouseMove(const window::MouseEvent& e) {
    NoteViewChange();
    pointerX_ = int32_t(e.x);
    pointerY_ = int32_t(e.y);
    if (FlyInRunning()) return;
    const CPointF p = ToWorld(e.x, e.y);
    area_.OnMouseMoveAt(p.x, p.y, ViewModifiers(e.shift));
}

void CArrangerWindow::OnPointerLeave() {
    NoteViewChange();
    // A pointer at no place hovers nothing: the lit clip fades out. A drag
    // or a rubber band keeps its objects.
    if (area_.OnPointerLeft(true)) return;
    // The fade is drawn frame by frame, also while no input comes.
    if (window_ != nullptr && window_->Valid()) window_->layer->SetAnimating(window_->id, StillMoving());
}

void CArrangerWindow::OnWheel(const window::WheelEvent& e) {
    NoteViewChange();
    // A notch away from the user (120) scrolls two units towards the first
    // track, one towards the user two units further down.
    const int step = int(int16_t(e.delta)) / -50;
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    camera_.PushVelocity(0.0f, float(step));
    ReportDisplayNumbers();
}

void CArrangerWindow::OnKeyDown(const window::KeyEvent& e) {
    NoteViewChange();
    namespace vk = window::vk;
    CViewPlayer& player = module_.Player();
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    switch (e.keyCode) {
        case vk::kLetterA + ('P' - 'A'):
            player.Seek(0.0, MM_BEGIN);
            player.Play(1);
            break;
        case vk::kLetterA + ('S' - 'A'):
            player.Play(0);
            break;
        case vk::kLetterA + ('O' - 'A'):
            SelectAll(true);
            break;
        case vk::kLetterA + ('Z' - 'A'):
            SelectAll(false);
            break;
        case vk::kDelete:
            if (CDocCommandInterpreter* c = Controller()) {
                c->DeleteSelection(Sender());
                area_.group->DeselectMembers();
                area_.group->ClearMembers();
            }
            break;
        case vk::kLeft:
            camera_.PushVelocity(-1.0f, 0.0f);
            break;
        case vk::kRight:
            camera_.PushVelocity(1.0f, 0.0f);
            break;
        case vk::kUp:
            camera_.PushVelocity(0.0f, -1.0f);
            break;
        case vk::kDown:
            camera_.PushVelocity(0.0f, 1.0f);
            break;
        default:
            if (!LookKey(e.keyCode) && !CameraKey(e.keyCode) && !TestKey(e.keyCode)) return;
            break;
    }
    ReportDisplayNumbers();
}

void CArrangerWindow::OnDrop(const window::DropEvent& e) {
    NoteViewChange();
    // The archive view takes no files; the arranger passes the first one
    // whole, or else the first web link (the shell downloads it).
    if (module_.Settings().archive || (e.files.empty() && e.urls.empty())) return;
    const std::string& first = !e.files.empty() ? e.files.front() : e.urls.front();
    if (CDocCommandInterpreter* c = Controller())
        c->ExplorerFileDropped(Sender(), first.c_str(), int32_t(e.x), int32_t(e.y));
}

}  // namespace kv::trackview
