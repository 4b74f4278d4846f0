#include "modules/trackview/arrange/CrossesGrid.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/framework/Colour.h"
#include "modules/trackview/framework/GlState.h"

namespace kv::trackview {
namespace {

const CSkinSettings& LookOf(CTrackStack* stack) {
    return stack && stack->Settings() ? *stack->Settings() : DefaultLook();
}

// The marks never outnumber this many per strip, whatever the view.
constexpr size_t kMaxMarks = 1u << 16;

}  // namespace

CCrossesGrid* CCrossStrip::Grid() { return dynamic_cast<CCrossesGrid*>(parent); }

bool CCrossStrip::OnCreate() {
    CCrossesGrid* grid = Grid();
    const CSkinSettings& look = LookOf(grid ? grid->TrackStack() : nullptr);
    SetColour(look.crossesColourRgb, look.crossesColourAlpha);
    SetEnd(rect.x1 - rect.x0);
    OnMove(0, 0);
    return true;
}

void CCrossStrip::OnMove(float, float) {
    // The mark keeps its colour; only its place follows the strip.
    const CQuadRect m = MarkRect();
    mark.x0 = m.x0;
    mark.y0 = m.y0;
    mark.x1 = m.x1;
    mark.y1 = m.y1;
    mark.z = 0;
}

CQuadRect CCrossStrip::MarkRect() const {
    CQuadRect q{0};
    const float h = rect.y1 - rect.y0;
    q.x0 = -h / 2;
    q.y0 = rect.y0;
    q.x1 = h / 2;
    q.y1 = rect.y1;
    return q;
}

void CCrossStrip::SetColour(int32_t rgb, float alpha) {
    CVec3 c;
    UnpackRGB(c, rgb);
    mark.red = c.x;
    mark.green = c.y;
    mark.blue = c.z;
    mark.alpha = alpha;
}

std::vector<float> CCrossStrip::MarkPositions(float viewX0, float viewX1, float step, float end) {
    std::vector<float> out;
    if (!(step > 0) || !std::isfinite(viewX0) || !std::isfinite(viewX1)) return out;
    const float start = std::max(viewX0, step);
    const float limit = std::min(viewX1, end);
    for (float x = std::floor(start / step) * step; x < limit && out.size() < kMaxMarks; x += step) out.push_back(x);
    return out;
}

void CCrossStrip::Draw() {
    CCrossesGrid* grid = Grid();
    const CLookTextureSet* set = grid && grid->TrackStack() ? grid->TrackStack()->Textures() : nullptr;
    if (!shown || !set) return;
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLEnableCap(GL_TEXTURE_2D, true);
    GLEnableCap(GL_DEPTH_TEST, false);
    GLEnableCap(GL_CULL_FACE, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The marks fade with the grid.
    mark.alpha = grid->Brightness();
    const int first = CLookTextureSet::kCrossFirst + style_;
    glTranslatef(rect.x0, 0, 0);
    BindClamped(set->Cross(first));
    DrawLookQuad(mark);
    BindClamped(set->Cross(first + 1));
    for (float x : MarkPositions(viewRect_.x0, viewRect_.x1, step_, end_)) {
        glLoadIdentity();
        glTranslatef(x, 0, 0);
        DrawLookQuad(mark);
    }
    glLoadIdentity();
    glTranslatef(rect.x0 + end_, 0, 0);
    BindClamped(set->Cross(first + 2));
    DrawLookQuad(mark);
    GLEnableCap(GL_TEXTURE_2D, false);
    glPopMatrix();
}

CCrossesGrid::CCrossesGrid(CTrackStack* stack) : stack_(stack) {}

CCrossesGrid::~CCrossesGrid() {
    // The rows are owned children; the base frees them. The stack stops
    // telling a grid that is gone.
    moving_ = nullptr;
    if (stack_ && stack_->CrossesGrid() == this) stack_->SetCrossesGrid(nullptr);
}

bool CCrossesGrid::OnCreate() {
    width_ = rect.x1 - rect.x0;
    Rebuild();
    return true;
}

CCrossStrip* CCrossesGrid::NewRow(int style, const CRectF& at, int index) {
    auto* row = new CCrossStrip(style);
    row->Create(at.x0, at.y0, at.x1, at.y1, this, index, true);
    return row;
}

void CCrossesGrid::Rebuild() {
    while (!children.empty()) DeleteChildAt(int32_t(children.size()) - 1);
    visibleChildren.clear();
    moving_ = nullptr;
    count_ = 0;
    if (width_ > 0) rect.x1 = rect.x0 + width_;
    // Both rows start at the stack's top edge, where an empty stack's lower
    // edge lies too: the stack then tells of its tracks one by one, and a
    // grid made for a stack that has tracks already (its look read again)
    // is told of each of them, so its rows end up along the track borders
    // rather than below the last track.
    const float s = LookOf(stack_).crossesSize;
    const CRectF area = stack_ ? stack_->rect : rect;
    const CRectF at{area.x0, area.y0 - s / 2, area.x1, area.y0 + s / 2};
    NewRow(CCrossStrip::kTop, at, -1);
    moving_ = NewRow(CCrossStrip::kBottom, at, -1);
}

void CCrossesGrid::AddRow() {
    if (!moving_) Rebuild();
    const CRectF at = moving_->rect;
    moving_->MoveBy(0, LookOf(stack_).trackHeight);
    ++count_;
    if (count_ >= 2) NewRow(CCrossStrip::kMiddle, at, IndexOfChild(moving_));
}

void CCrossesGrid::RemoveRow() {
    // More removals than rows would walk the bottom row above the top one.
    if (!moving_ || count_ <= 0) return;
    moving_->MoveBy(0, -LookOf(stack_).trackHeight);
    if (count_ > 1) {
        const int32_t i = IndexOfChild(moving_);
        if (i > 0) {
            visibleChildren.erase(std::remove(visibleChildren.begin(), visibleChildren.end(), children[size_t(i - 1)]),
                                  visibleChildren.end());
            DeleteChildAt(i - 1);
        }
    }
    --count_;
}

CCrossStrip* CCrossesGrid::Row(int index) const {
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return dynamic_cast<CCrossStrip*>(children[size_t(index)]);
}

void CCrossesGrid::StepBrightness(float seconds) {
    brightness_ = std::clamp(brightness_ + seconds * rate_, 0.35f, 1.0f);
}

void CCrossesGrid::DrawSelf() { StepBrightness(GetFrameTime()); }

}  // namespace kv::trackview
