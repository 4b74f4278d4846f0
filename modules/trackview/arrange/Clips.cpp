/*
 * Creates the arranger's clips by type, derives their quads and titles from their rectangles, and
 * draws them. OnCreate colours the quads, OnResize lays them out and OnMove shifts them, so the
 * draw functions work from geometry that is ready. Hovering changes only the brightness, which a
 * timer fades back. The document's values arrive through the parameter methods and SetPlacement,
 * while a finished edge drag passes through OnEdgesDragged, which updates the lengths before it
 * reports to the track stack. Animation clips add edge grips made on demand, and audio clips limit
 * those grips to the extent of their sample.
 */
#include "modules/trackview/arrange/Clips.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>

#include "common/KvIds.h"
#include "modules/trackview/arrange/EdgeHandle.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackLane.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/framework/Colour.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/ScreenRoot.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {
namespace {

// InfoOf indexes this table with the value of the type, so the rows must stand in the order of
// ClipType. A row with a null GUID cannot be found by ClipTypeByGuid and cannot be cloned.
const ClipTypeInfo kClipTypes[] = {
    {ClipType::Audio, &KvId::AudioClip, 1, kDragAudio, true},
    {ClipType::Drum, &KvId::DrumClip, 32, kDragDrum, false},
    {ClipType::Chord, &KvId::ChordClip, 8, kDragChord, false},
    {ClipType::Hyper, &KvId::HyperClip, 16, kDragHyper, false},
    {ClipType::Bass, &KvId::BassClip, 64, kDragBass, false},
    {ClipType::Skywall, &KvId::Skywall, 4, kDragBackground, true},
    {ClipType::Skybox, &KvId::Skybox, 4, kDragBackground, true},
    {ClipType::AniFluids, &KvId::AniFluids, 4, kDragBackground, true},
    {ClipType::Object3DS, &KvId::_3DSClip, 2, kDragObject, true},
    {ClipType::VezezeVazev, &KvId::VezezeVazev, 2, kDragObject, true},
    {ClipType::PlainBackground, nullptr, 4, kDragBackground, true},
    {ClipType::PlainObject, nullptr, 2, kDragObject, true},
};

// These are positions in the parameter tables below. The audio table merges the common two entries
// first, so its own begin at 2; adding a common parameter shifts them and needs new numbers here.
enum : int { kParamColourIndex = 0, kParamText = 1, kParamOffsetRight = 2, kParamStartSize = 3 };

// The tables are built out of line: a clip asks for its table for every
// value it is given, and the call that only finds the table built stays a
// few instructions.
[[gnu::noinline]] CParamTable MakeClipTable() {
    CParamTable t;
    t.Add({PT_INT, "ClipColourRgb", &KvId::ClipColourByIndex});
    t.Add({PT_STRING, "ClipText", &KvId::ClipText});
    return t;
}

const CParamTable& ClipTable() {
    static const CParamTable table = MakeClipTable();
    return table;
}

[[gnu::noinline]] CParamTable MakeAudioClipTable() {
    CParamTable t;
    t.Merge(ClipTable());
    t.Add({PT_DOUBLE, "ClipOffsetRght", &KvId::ClipOffsetRght});
    t.Add({PT_DOUBLE, "ClipStartSize", &KvId::ClipStartSize});
    return t;
}

const CParamTable& AudioClipTable() {
    static const CParamTable table = MakeAudioClipTable();
    return table;
}

void SetQuad(CQuadRect& q, float x0, float y0, float x1, float y1) {
    q.x0 = x0;
    q.y0 = y0;
    q.x1 = x1;
    q.y1 = y1;
}

void SetQuadColour(CQuadRect& q, float r, float g, float b, float a) {
    q.red = r;
    q.green = g;
    q.blue = b;
    q.alpha = a;
}

}  // namespace

const ClipTypeInfo& InfoOf(ClipType type) { return kClipTypes[int(type)]; }

// One list serves all clips. A clip copies its colour out of it when ApplyColours runs, so a later
// change of the list reaches an existing clip only with the next run.
std::vector<int32_t>& ClipColourList() {
    static std::vector<int32_t> list;
    return list;
}

const ClipTypeInfo* ClipTypeByGuid(const KVGUID& guid) {
    for (const ClipTypeInfo& info : kClipTypes) {
        if (info.guid && *info.guid == guid) return &info;
    }
    return nullptr;
}

// Types not named in a case become animation clips, so a new generator type must be added to the
// list of cases. No owner is set here; the caller has to see to that.
CGeneratorClip* CreateClip(ClipType type) {
    switch (type) {
        case ClipType::Audio:
            return new CAudioClip();
        case ClipType::Drum:
        case ClipType::Chord:
        case ClipType::Hyper:
        case ClipType::Bass:
            return new CGeneratorClip(type);
        default:
            return new CAnimationClip(type);
    }
}

CGeneratorClip* CreateClip(const KVGUID& guid) {
    const ClipTypeInfo* info = ClipTypeByGuid(guid);
    return info ? CreateClip(info->type) : nullptr;
}

CGeneratorClip::CGeneratorClip(ClipType type) : type_(type) {}

void CGeneratorClip::GetGUID(KVGUID& out) {
    // The plain clips stand for no registered type and leave it unchanged.
    if (const KVGUID* guid = InfoOf(type_).guid) out = *guid;
}

bool CGeneratorClip::OnCreate() {
    ApplyColours();
    return true;
}

// An index outside the list leaves the colour as it was. The body and glow are set back to their
// plain brightness, so a call during a hover drops the highlight until ApplyBrightness runs again.
void CGeneratorClip::ApplyColours() {
    const CSkinSettings& look = Look();
    const std::vector<int32_t>& list = ClipColourList();
    if (colourIndex_ >= 0 && size_t(colourIndex_) < list.size()) {
        CVec3 c;
        UnpackRGB(c, list[size_t(colourIndex_)]);
        colour[0] = c.x;
        colour[1] = c.y;
        colour[2] = c.z;
    }
    SetQuadColour(leftCap, 1, 1, 1, 1);
    SetQuadColour(rightCap, 1, 1, 1, 1);
    SetQuadColour(body, colour[0], colour[1], colour[2], look.clipMidAlpha);
    SetQuadColour(glow, colour[0] / 2, colour[1] / 2, colour[2] / 2, look.clipGlowAlpha);
    CVec3 frame;
    UnpackRGB(frame, look.clipMarkFrameRgb);
    SetQuadColour(markFrame, frame.x, frame.y, frame.z, look.clipMarkFrameAlpha);
}

// Works from the clip's own colour and not from the quad's present one, so repeated calls do not
// build up: red 0.4 with mid 1.5 gives 0.6 however often it is called.
void CGeneratorClip::ApplyBrightness(float mid, float glowFactor) {
    const CSkinSettings& look = Look();
    body.red = colour[0] * mid;
    body.green = colour[1] * mid;
    body.blue = colour[2] * mid;
    glow.alpha = look.clipGlowAlpha * glowFactor;
}

void CGeneratorClip::OnMouseEnter(float, float) {
    // The view shows the clip cursor.
    SendEvent("ChangeCursor", "", 4, 0, 0, 0, 0);
    // A fade from an earlier leave may still be running; its next tick would dim the clip under
    // the mouse.
    StopTimer();
    const CSkinSettings& look = Look();
    ApplyBrightness(look.clipRollOverFactorMid, look.clipRollOverFactorGlow);
    glowing = true;
}

// The clip still counts as glowing here, so its glow goes on being drawn during the fade; OnTimer
// clears the flag at the end.
void CGeneratorClip::OnMouseLeave() {
    fadeStart_ = TickCount();
    StartTimer(1, 0);
}

// Fades both factors linearly from the hover values to 1: with mid at 1.5, half the glowing time
// gives 1.5 - 0.5 * 0.5 = 1.25. A late tick has t above 1, and the lower limit of 1 keeps it from
// darkening the clip below its normal colour. A glowing time of 0 ends the fade on the first tick.
bool CGeneratorClip::OnTimer() {
    const CSkinSettings& look = Look();
    const float secs = look.clipGlowingTimeSecs;
    const float t = secs > 0 ? float(TickCount() - fadeStart_) / 1000.0f / secs : 1.0f;
    const float mid = look.clipRollOverFactorMid, glowFactor = look.clipRollOverFactorGlow;
    ApplyBrightness(std::max(1.0f, mid - (mid - 1) * t), std::max(1.0f, glowFactor - (glowFactor - 1) * t));
    if (t < 1) return true;
    glowing = false;
    return false;
}

bool CGeneratorClip::OnLeftDoubleClick(float, float) {
    SendEvent("DoubleClickLeft", text_.c_str(), 0, 0, 0, 0, 0);
    return true;
}

bool CGeneratorClip::OnRightDown(float, float) {
    SendEvent("MouseDownRght", text_.c_str(), 0, 0, 0, 0, 0);
    return false;
}

void CGeneratorClip::OnRightUp(float, float) { SendEvent("MouseUpRght", text_.c_str(), 0, 0, 0, 0, 0); }

bool CGeneratorClip::GetToolTip(CToolTipInfo& info) {
    info.text = "Clip";
    return true;
}

// The rectangle is higher than the drawn clip by the grab factor, which leaves a margin that can
// be grabbed. With height 50 and factor 1.25 the clip is drawn 40 high, inset by 5 above and
// below. The title is laid out last because it takes its start from the body quad.
void CGeneratorClip::OnResize(int32_t) {
    const CSkinSettings& look = Look();
    // A grab factor that is missing from the text (0) would divide by zero.
    const float g = look.clipBigger4Grab > 0 ? look.clipBigger4Grab : 1.0f;
    const float b = look.clipBorderWidth;
    const float x0 = rect.x0, x1 = rect.x1;
    const float height = rect.y1 - rect.y0;
    const float inset = (height - height / g) / 2;
    const float by0 = rect.y0 + inset, by1 = rect.y1 - inset;
    const float h = by1 - by0;
    SetQuad(leftCap, x0, by0, x0 + b, by1);
    SetQuad(body, x0 + b, by0, x1 - b, by1);
    SetQuad(rightCap, x1 - b, by0, x1, by1);
    const float d = look.clipMarkFrameDistance;
    SetQuad(markFrame, x0, by0 - d * h, x1, by0 + (1 + d) * h);
    const float w = x1 - x0;
    SetQuad(glow, x0 - look.clipGlowBorderX * w, by0 - look.clipGlowBorderY * h, x1 + look.clipGlowBorderX * w,
            by1 + look.clipGlowBorderY * h);
    LayOutTitle();
}

// A move keeps the size, so the quads and the glyphs are shifted instead of being laid out again.
// Anything added to OnResize that stores absolute positions must be shifted here as well.
void CGeneratorClip::OnMove(float dx, float dy) {
    for (CQuadRect* q : {&leftCap, &body, &rightCap, &glow, &markFrame}) {
        q->x0 += dx;
        q->x1 += dx;
        q->y0 += dy;
        q->y1 += dy;
    }
    if (title.quads) {
        for (int32_t i = 0; i < title.charCount; ++i) Translate(title.quads[i], dx, dy, 0);
    }
    title.start = title.start + CVec3{dx, dy, 0};
}

// The body begins one border width inside the clip, so taking that width off again measures the
// text distance from the clip's left edge. A clip 100 wide with distance 8 and border 4 leaves 100
// - 8 - 5 = 87 for the text. Without a font the vertex count of 0 makes DrawTitle skip the line.
void CGeneratorClip::LayOutTitle() {
    const CLookTextureSet* set = Textures();
    if (!set || !set->clipFont) {
        title.vertexCount = 0;
        return;
    }
    const CSkinSettings& look = Look();
    const float width = (rect.x1 - rect.x0) - look.clipTextDistanceLeft - 1.25f * look.clipBorderWidth;
    title.start = {body.x0 - look.clipBorderWidth + look.clipTextDistanceLeft, body.y0 + look.clipTextDistanceTop, 0};
    const std::string text = DrawnText();
    LayoutClipped(title, text.c_str(), *set->clipFont, 0, width);
}

void DrawLookQuad(const CQuadRect& q) {
    glColor4f(q.red, q.green, q.blue, q.alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(q.x0, q.y0, q.z);
    glTexCoord2f(0, 0);
    glVertex3f(q.x0, q.y1, q.z);
    glTexCoord2f(1, 0);
    glVertex3f(q.x1, q.y1, q.z);
    glTexCoord2f(1, 1);
    glVertex3f(q.x1, q.y0, q.z);
    glEnd();
}

// Clamping keeps filtering from blending the opposite edge of the picture into the quad's border.
// The wrap modes belong to the bound texture, so the bind must come first.
void BindClamped(uint32_t texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

namespace {

void DrawQuad(const CQuadRect& q) { DrawLookQuad(q); }

void Bind(const CLookTextureSet& set, int entry) { BindClamped(set.textures[entry]); }

// glInterleavedArrays switches on client arrays that point into the line's quads. They are
// switched off again so that a later array draw does not read them by accident.
void DrawTitleGlyphs(const CTextLine& line) {
    glInterleavedArrays(GL_T2F_V3F, 0, line.quads);
    glDrawArrays(GL_QUADS, 0, line.vertexCount);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The name is added in light over the body. A lit (hovered) clip is as
// light as the name itself: there the name is drawn dark instead.
void DrawTitle(const CTextLine& line, bool lit) {
    if (line.vertexCount <= 0 || !line.quads || !line.glyphs) return;
    glBindTexture(GL_TEXTURE_2D, line.glyphs->texture);
    if (!lit) {
        glColor4fv(line.colour);
        DrawTitleGlyphs(line);
        return;
    }
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 1);
    // The glyphs' edges are soft and the font thin: laid on three times, the
    // letters come out dark enough to read on white.
    for (int pass = 0; pass < 3; ++pass) DrawTitleGlyphs(line);
    // The callers' blending: added.
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

}  // namespace

// Draws all clips one texture at a time, so 200 clips need five binds for their quads and not a
// thousand; only the titles bind per clip. The order matters: the opaque caps come first, then the
// blended body, and then what is added in light on top. Objects in the list that are not clips are
// skipped.
void DrawClipPasses(const ScreenList& clips, const CLookTextureSet& set, bool allGlow) {
    auto each = [&clips](auto&& draw) {
        for (CScreenObj* o : clips) {
            if (auto* c = dynamic_cast<CGeneratorClip*>(o)) draw(*c);
        }
    };
    GLEnableCap(GL_TEXTURE_2D, true);
    GLEnableCap(GL_BLEND, false);
    GLEnableCap(GL_DEPTH_TEST, false);
    GLEnableCap(GL_CULL_FACE, false);
    Bind(set, CLookTextureSet::kLeftCap);
    each([](CGeneratorClip& c) { DrawQuad(c.leftCap); });
    Bind(set, CLookTextureSet::kRightCap);
    each([](CGeneratorClip& c) { DrawQuad(c.rightCap); });
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Bind(set, CLookTextureSet::kBody);
    each([](CGeneratorClip& c) { DrawQuad(c.body); });
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Bind(set, CLookTextureSet::kMarkFrame);
    each([](CGeneratorClip& c) {
        if (c.selected) DrawQuad(c.markFrame);
    });
    Bind(set, CLookTextureSet::kGlow);
    each([allGlow](CGeneratorClip& c) {
        if (allGlow || c.glowing) DrawQuad(c.glow);
    });
    // DrawTitle relies on the additive blending set for the mark frame and puts it back after a
    // dark title, so the next clip's title finds it unchanged.
    each([](CGeneratorClip& c) { DrawTitle(c.title, c.glowing); });
}

// Blending is off for the body, so the clip covers what lies under it. The mark frame and glow are
// drawn whatever the selected and glowing flags say.
void CGeneratorClip::DrawDropAllowed() {
    const CLookTextureSet* set = Textures();
    if (!set) return;
    GLEnableCap(GL_TEXTURE_2D, true);
    GLEnableCap(GL_BLEND, false);
    Bind(*set, CLookTextureSet::kLeftCap);
    DrawQuad(leftCap);
    Bind(*set, CLookTextureSet::kRightCap);
    DrawQuad(rightCap);
    Bind(*set, CLookTextureSet::kBody);
    DrawQuad(body);
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Bind(*set, CLookTextureSet::kMarkFrame);
    DrawQuad(markFrame);
    Bind(*set, CLookTextureSet::kGlow);
    DrawQuad(glow);
    DrawTitle(title, true);
}

// Everything is added in light and the body is at half its colour, which gives a faint clip
// without frame, glow or name. The body quad is the clip's own state, so it is put back after the
// draw.
void CGeneratorClip::DrawDropRefused() {
    const CLookTextureSet* set = Textures();
    if (!set) return;
    GLEnableCap(GL_TEXTURE_2D, true);
    GLEnableCap(GL_BLEND, true);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Bind(*set, CLookTextureSet::kLeftCap);
    DrawQuad(leftCap);
    Bind(*set, CLookTextureSet::kRightCap);
    DrawQuad(rightCap);
    const CQuadRect kept = body;
    body.red *= 0.5f;
    body.green *= 0.5f;
    body.blue *= 0.5f;
    Bind(*set, CLookTextureSet::kBody);
    DrawQuad(body);
    body = kept;
}

const CParamTable& CGeneratorClip::GetParamTable() const { return ClipTable(); }

void CGeneratorClip::GetParamByIndex(int index, UNIPARAM& out) {
    if (index == kParamColourIndex) out = UniInt(colourIndex_);
    if (index == kParamText) out = UniText(text_.c_str());
}

void CGeneratorClip::SetParamByIndex(int index, const UNIPARAM& value) {
    NoteViewChange();
    if (index == kParamColourIndex) SetColourIndex(value.iVal);
    // A null string counts as an empty name, since a std::string must not be built from null.
    if (index == kParamText) SetText(value.szVal ? value.szVal : "");
}

// An index the list does not hold is ignored and the old one kept: with 8 colours, index 8 changes
// nothing. The list must therefore be filled before clips are given their colours.
void CGeneratorClip::SetColourIndex(int32_t index) {
    const std::vector<int32_t>& list = ClipColourList();
    if (index < 0 || size_t(index) >= list.size()) return;
    colourIndex_ = index;
    ApplyColours();
}

void CGeneratorClip::SetText(const std::string& text) {
    text_ = text;
    // A clip gets its name after it is placed (the pool names each loop
    // once it is in the view): the placeholder goes at once, not at the
    // next resize.
    LayOutTitle();
}

CArrangeObj* CGeneratorClip::CreateNew() {
    if (!InfoOf(type_).guid) return nullptr;
    return CreateClip(type_);
}

// The colour is copied beside its index because a clip whose index is not in the list still has a
// colour of its own. A negative full length means unset and stays so in the copy. The copy has no
// parent yet and its quads are not laid out. Types without a GUID give null.
CGeneratorClip* CGeneratorClip::Clone() {
    auto* copy = static_cast<CGeneratorClip*>(CreateNew());
    if (!copy) return nullptr;
    copy->rect = rect;
    copy->text_ = text_;
    copy->colourIndex_ = colourIndex_;
    std::copy(std::begin(colour), std::end(colour), std::begin(copy->colour));
    copy->SetFullLengthIfUnset(fullLength_);
    copy->SetEndOffset(GetEndOffset());
    copy->placedLength_ = placedLength_;
    return OwnedCopy(copy);
}

// Only the first placement sets the full length: length 4 at offset 2 gives 6, if the minimum
// length is not above 4. Later placements keep it, while the placed length and offset are replaced
// each time.
void CGeneratorClip::SetPlacement(double length, double offset) {
    placedLength_ = length;
    SetFullLengthIfUnset(offset + std::max(length, double(Look().clipMinLength)));
    SetStartOffset(offset);
}

void CGeneratorClip::SetFullLengthIfUnset(double length) {
    if (fullLength_ < 0) fullLength_ = length;
}

// Cuts the drawn clip at the limit but leaves the placed length alone, so the clip can grow back.
// At x0 = 10 with placed length 8, a limit of 15 ends it at 15, and a later limit of 30 ends it at
// 18. A limit before x0 gives width 0, never a negative one.
void CGeneratorClip::FitToLimit(double limit) {
    const double natural = std::max(placedLength_, double(Look().clipMinLength));
    const double end = std::max(double(rect.x0), std::min(double(rect.x0) + natural, limit));
    // Compared as float, the type the rectangle stores; a double that was merely rounded would
    // otherwise cause a new layout on each call.
    if (float(end) == rect.x1) return;
    rect.x1 = float(end);
    OnResize(kEdgeX1);
}

// Asks the lane for its parent's handle, so the search starts above the lane and a handle of the
// lane itself is not considered.
void* CGeneratorClip::GetTrackDocHandle() {
    CArrangeObj* lane = GetParentObj();
    return lane ? lane->GetParentDocHandle() : nullptr;
}

bool CAnimationClip::OnCreate() {
    CGeneratorClip::OnCreate();
    SyncGrips();
    return true;
}

bool CAnimationClip::HasGrips() {
    CTrackStack* stack = Stack();
    return !(stack && stack->ArchiveMode());
}

// The child list holds plain pointers into grips_. They must leave it here, because grips_ is
// freed before the base destructor walks that list.
CAnimationClip::~CAnimationClip() { DropGrips(); }

// Makes the grips on first use, which spares clips that are never asked for them two child objects
// each. They live on the heap, so the pointers in the child list stay valid until DropGrips.
CAnimationClip::Grips& CAnimationClip::MadeGrips() {
    if (!grips_) {
        grips_ = std::make_unique<Grips>();
        children.reserve(children.size() + 2);
        AddChild(&grips_->left, false);
        AddChild(&grips_->right, false);
        PlaceGrips();
    }
    return *grips_;
}

void CAnimationClip::DropGrips() {
    if (!grips_) return;
    // Through Detach, so that the tree forgets a hovered or captured grip
    // once it is no longer shown.
    for (CEdgeHandle* grip : {&grips_->left, &grips_->right})
        if (grip->parent == this) Detach(grip);
    grips_.reset();
}

// Does not make grips: it removes them where the archive mode shows none, and otherwise places
// those that already exist.
void CAnimationClip::SyncGrips() {
    showsGrips_ = HasGrips();
    if (!showsGrips_) {
        DropGrips();
        return;
    }
    PlaceGrips();
}

// The grips take the full height of the rectangle, including the grab margin that OnResize leaves
// out of the drawn caps.
void CAnimationClip::PlaceGrips() {
    if (!grips_) return;
    const float b = Look().clipBorderWidth;
    grips_->left.rect = {rect.x0, rect.y0, rect.x0 + b, rect.y1};
    grips_->right.rect = {rect.x1 - b, rect.y0, rect.x1, rect.y1};
}

// The full length only grows here: a clip widened from 4 to 6 and cut back to 5 keeps 6.
// ApplyGripRelease is what brings it down to the width the user chose.
void CAnimationClip::OnResize(int32_t edges) {
    CGeneratorClip::OnResize(edges);
    fullLength_ = std::max(fullLength_, double(rect.x1) - double(rect.x0));
    PlaceGrips();
}

// The result is a range for the left edge, from x0 to x1: from the lane's limit up to the right
// edge less the minimum length. With the right edge at 20 and a minimum of 2 it ends at 18. Both y
// values are equal, so the range leaves no height.
CRectF CAnimationClip::GetLowerBounds() {
    auto* lane = dynamic_cast<CTrackLane*>(parent);
    const float minLength = Look().clipMinLength;
    const float left = lane ? float(lane->GetLeftLimit(this)) : -FLT_MAX;
    return {left, rect.y0, rect.x1 - minLength, rect.y0};
}

// The same kind of range for the right edge, from the minimum length after x0 to the lane's right
// limit. Outside a lane the far end is open.
CRectF CAnimationClip::GetUpperBounds() {
    auto* lane = dynamic_cast<CTrackLane*>(parent);
    const float minLength = Look().clipMinLength;
    const float right = lane ? float(lane->GetRightLimit(this)) : FLT_MAX;
    return {rect.x0 + minLength, rect.y1, right, rect.y1};
}

void CAnimationClip::ApplyGripRelease(int32_t, const CRectF&) { fullLength_ = double(rect.x1) - double(rect.x0); }

// The order counts: offsets and lengths are settled before the stack is told, so it finds the new
// values. The placed length must follow the drag, or the next FitToLimit would give the clip its
// old width again. The lane is refreshed last.
void CAnimationClip::OnEdgesDragged(int32_t edges, const CRectF& start) {
    ApplyGripRelease(edges, start);
    SetPlacedLength(GetVisibleLength());
    if (CTrackStack* stack = Stack()) stack->ReportClipChange(*this);
    if (auto* lane = dynamic_cast<CTrackLane*>(parent)) lane->Refresh(0);
}

void CAudioClip::OnResize(int32_t edges) {
    // The full length of an audio clip is the sample's; a resize never
    // grows it.
    CGeneratorClip::OnResize(edges);
    // The animation clip's OnResize is bypassed above, so the grips have to be placed here.
    PlaceGrips();
}

// With x0 at 10 and a start offset of 3, the left edge can go back to 7 at most, where the sample
// begins.
CRectF CAudioClip::GetLowerBounds() {
    CRectF r = CAnimationClip::GetLowerBounds();
    // Not before the sample's start.
    r.x0 = std::max(r.x0, float(rect.x0 - startOffset_));
    return r;
}

// With x0 at 10, full length 8 and start offset 3, the right edge stops at 10 + 8 - 3 = 15. A
// negative full length is unset and sets no limit.
CRectF CAudioClip::GetUpperBounds() {
    CRectF r = CAnimationClip::GetUpperBounds();
    // Not past the sample's end.
    if (fullLength_ >= 0) r.x1 = std::min(r.x1, float(rect.x0 + fullLength_ - startOffset_));
    return r;
}

// The start offset goes first because the end offset is worked out from it: full length 10, width
// 5 and start offset 2 leave 3 at the end. A drag of the left edge alone needs no new end offset,
// as the width shrinks by what the start offset gains.
void CAudioClip::ApplyGripRelease(int32_t edges, const CRectF& start) {
    if (edges & kEdgeX0) startOffset_ += double(rect.x0) - double(start.x0);
    if (edges & kEdgeX1) endOffset_ = fullLength_ - (double(rect.x1) - double(rect.x0)) - startOffset_;
}

const CParamTable& CAudioClip::GetParamTable() const { return AudioClipTable(); }

void CAudioClip::GetParamByIndex(int index, UNIPARAM& out) {
    if (index < kParamOffsetRight) return CGeneratorClip::GetParamByIndex(index, out);
    if (index == kParamOffsetRight) out = UniDouble(endOffset_);
    if (index == kParamStartSize) out = UniDouble(fullLength_);
}

void CAudioClip::SetParamByIndex(int index, const UNIPARAM& value) {
    // The base class counts the view change for its own parameters, so returning before
    // NoteViewChange keeps each value counted once.
    if (index < kParamOffsetRight) return CGeneratorClip::SetParamByIndex(index, value);
    NoteViewChange();
    if (index == kParamOffsetRight) endOffset_ = value.dVal;
    if (index == kParamStartSize) fullLength_ = value.dVal;
}

}  // namespace kv::trackview
