/*
 * Turns pointer calls in scene coordinates into handler calls on objects of the tree, and runs the
 * tree's deferred refreshes and its tool tip. A hit test picks the target of a left press, and the
 * capture then sends moves and the release to that target until the button is up. Refresh requests
 * gather in a map keyed by object and, with autoRefresh on, run at the start of a draw, before the
 * objects are drawn. These records hold plain pointers, so a destroyed object has to be taken out
 * of the hover, the capture and the refresh maps.
 */
#include "modules/trackview/framework/ScreenRoot.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>

#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {

void CToolTipBox::ShowToolTip(const CToolTipInfo& info, float x, float y) {
    textLine.colour[0] = info.textColour.x;
    textLine.colour[1] = info.textColour.y;
    textLine.colour[2] = info.textColour.z;
    textLine.colour[3] = info.textAlpha;
    background.red = info.backColour.x;
    background.green = info.backColour.y;
    background.blue = info.backColour.z;
    background.alpha = info.backAlpha;
    jitterOffset.Random(info.jitter);
    if (!glyphTable) return;
    SetText(info.text.c_str(), *glyphTable);
    MoveTo(x + info.offsetX, y + info.offsetY);
    PadByLineHeight(info.textMargin);
}

void CToolTipBox::DrawSelf() {
    if (!glyphTable) return;
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The wrap modes below apply to the bound texture, so the bind has to come first.
    glBindTexture(GL_TEXTURE_2D, glyphTable->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    CLabelPanel::DrawSelf();
}

// Scales by pixels per scene unit on each axis, so it suits distances and not positions: with a
// view 20 units wide on 800 pixels, a distance of 5 becomes 200.
CPointF CScreenHost::SceneToPixels(CPointF d) const {
    const float w = hostViewRect.x1 - hostViewRect.x0, h = hostViewRect.y1 - hostViewRect.y0;
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(w > 0) || !(h > 0)) return {};
    return {d.x / w * float(pixelWidth), d.y / h * float(pixelHeight)};
}

CScreenRoot::CScreenRoot() {
    rect = {-10000, -10000, 10000, 10000};
    toolTip.Create(0, 0, 4, 4, nullptr, -1, false);
    toolTip.shown = false;
    restTick_ = TickCount();
}

CScreenRoot::~CScreenRoot() {
    // The children go while the root's bookkeeping still exists, so their
    // goodbyes reach it.
    DeleteChildren();
    hover_ = capture_ = nullptr;
}

void CScreenRoot::RefreshAdd(CScreenObj* object, bool recursive, int32_t flags) {
    refreshPending = true;
    auto [it, inserted] = refreshQueue_.try_emplace(object, RefreshEntry{recursive, flags});
    // Requests for one object share an entry: flags 1 and then 4 leave 5.
    if (!inserted) it->second.flags |= flags;
}

void CScreenRoot::RefreshRemove(CScreenObj* object) {
    refreshQueue_.erase(object);
    if (walking_) walking_->erase(object);
}

void CScreenRoot::ObjectDestroyed(CScreenObj* object) {
    RefreshRemove(object);
    if (object == hover_) SetHover(nullptr, 0, 0);
    if (object == capture_) capture_ = nullptr;
}

bool CScreenRoot::ListsObjects() const {
    return hover_ != nullptr || capture_ != nullptr || !refreshQueue_.empty() ||
           (walking_ != nullptr && !walking_->empty());
}

void CScreenRoot::ProcessRefreshQueue() {
    // A set walking_ marks a pass in progress, so a nested call returns at once and leaves new
    // requests queued.
    if (!refreshPending || walking_) return;
    RefreshMap pass;
    pass.swap(refreshQueue_);
    refreshPending = false;
    walking_ = &pass;
    // A refresh may erase other entries through RefreshRemove, so the loop takes the first entry
    // afresh each time. The entry is copied and erased before the call, so the loop needs nothing
    // from an object that destroys itself.
    while (!pass.empty()) {
        const auto it = pass.begin();
        CScreenObj* object = it->first;
        const RefreshEntry entry = it->second;
        pass.erase(it);
        object->RefreshTree(entry.recursive, entry.flags);
    }
    walking_ = nullptr;
    refreshPending = !refreshQueue_.empty();
    if (host) host->OnRefreshed(true);
}

void CScreenRoot::ClearRefreshQueue() {
    refreshQueue_.clear();
    // Emptying the running pass ends its loop once the current object returns.
    if (walking_) walking_->clear();
    refreshPending = false;
}

void CScreenRoot::Draw() {
    frameTimer.Tick();
    if (autoRefresh) ProcessRefreshQueue();
    CScreenObj::Draw();
    if (toolTip.shown) toolTip.DrawSelf();
}

void CScreenRoot::OnEvent(CScreenObj* sender, const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3,
                          int32_t a4, int32_t a5) {
    if (eventSink) eventSink->OnEvent(sender, name, text, a1, a2, a3, a4, a5);
}

void CScreenRoot::UpdateVisible(const CRectF& clip) {
    // Kept so that UpdateVisibleInView can cull again with the same rectangle.
    viewRect = clip;
    CScreenObj::UpdateVisible(clip);
}

void CScreenRoot::OnLeftDownAt(float x, float y, int32_t) {
    pressPoint = {x, y};
    CScreenObj* target = FindDeepestAt(x, y);
    // The pressed object keeps the pointer whatever it answers. The capture
    // is set first: an object that destroys itself in its handler clears it
    // again instead of leaving a dangling capture.
    capture_ = target;
    target->OnLeftDown(x, y);
    // Set before UpdateToolTip, which hides the tip and restarts the rest time while the button is
    // held.
    leftHeld = true;
    UpdateToolTip(x, y);
    if (host) host->OnLeftPressed();
}

void CScreenRoot::OnLeftUpAt(float x, float y, int32_t) {
    UpdateToolTip(x, y);
    if (capture_) {
        CScreenObj* c = capture_;
        c->OnLeftUp(x, y);
        capture_ = nullptr;
    }
    leftHeld = false;
    if (host) host->OnLeftReleased();
}

void CScreenRoot::OnMouseMoveAt(float x, float y, int32_t) {
    if (leftHeld) {
        // During a left press the hover stays as it is; once the capture is released, moves go
        // nowhere.
        if (capture_) capture_->OnMouseMove(x, y);
        return;
    }
    CScreenObj* target = FindDeepestAt(x, y);
    SetHover(target, x, y);
    target->OnMouseMove(x, y);
}

bool CScreenRoot::OnLeftDoubleClickAt(float x, float y, int32_t) {
    return FindDeepestAt(x, y)->OnLeftDoubleClick(x, y);
}

bool CScreenRoot::OnRightDoubleClickAt(float x, float y, int32_t) {
    return FindDeepestAt(x, y)->OnRightDoubleClick(x, y);
}

bool CScreenRoot::OnPointerLeft(bool resetToolTip) {
    // The huge distance exceeds the tolerance, which hides the tip.
    if (resetToolTip) UpdateToolTip(FLT_MAX, FLT_MAX);
    if (leftHeld || rightHeld) return true;
    OnMouseMoveAt(FLT_MAX, FLT_MAX, 0);
    return false;
}

bool CScreenRoot::OnRightDownAt(float x, float y, int32_t) {
    pressPoint = {x, y};
    SetHover(this, x, y);
    const bool answer = FindDeepestAt(x, y)->OnRightDown(x, y);
    rightHeld = true;
    return answer;
}

bool CScreenRoot::OnRightUpAt(float x, float y, int32_t, bool offerMenu) {
    FindDeepestAt(x, y)->OnRightUp(x, y);
    // The menu is offered from the deepest object upwards, after OnRightUp and while rightHeld is
    // still true.
    const bool result = offerMenu && OfferContextMenu({x, y});
    rightHeld = false;
    return result;
}

bool CScreenRoot::OfferContextMenu(CPointF point) {
    for (CScreenObj* o = FindDeepestAt(point.x, point.y); o; o = o->parent)
        if (o->OnContextMenu(point)) return true;
    return false;
}

void CScreenRoot::SetHover(CScreenObj* object, float x, float y) {
    if (object == hover_) return;
    // Leave goes out before enter, and hover_ changes after both, so GetHover still names the old
    // object inside them.
    if (hover_) hover_->OnMouseLeave();
    if (object) object->OnMouseEnter(x, y);
    hover_ = object;
}

void CScreenRoot::UpdateToolTip(float x, float y) {
    if (!toolTipsEnabled) return;
    const float moved = std::fabs(x - restPoint_.x) + std::fabs(y - restPoint_.y);
    const uint32_t now = TickCount();
    // The rest point stays put below the tolerance, so slow drift adds up: three steps of 0.004
    // along one axis make 0.012 and pass the default 0.01.
    if (moved > toolTipMoveTolerance || leftHeld) {
        restTick_ = now;
        restPoint_ = {x, y};
        toolTipOwner_ = this;
        toolTip.shown = false;
        return;
    }
    // The unsigned difference stays right when the tick count wraps. A call before the delay shows
    // nothing, so the tip needs a later call.
    if (float(now - restTick_) * 0.001f < toolTipDelay) return;
    for (CScreenObj* o = FindDeepestAt(x, y); o; o = o->parent) {
        // Reaching the current owner ends the walk, so a tip already shown is not laid out again.
        if (o == toolTipOwner_) return;
        CToolTipInfo info;
        if (o->GetToolTip(info)) {
            toolTip.ShowToolTip(info, x, y);
            toolTipOwner_ = o;
            toolTip.shown = true;
            return;
        }
    }
}

}  // namespace kv::trackview
