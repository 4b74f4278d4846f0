#pragma once
// The clips of the arrangement: one placement of a sample, a generator
// pattern or a 3D effect on a track. Generator clips (drum, chord, hyper,
// bass), animation clips (the 3D types, resized by grips) and audio clips
// (grips and start and end offsets into the sample). A clip keeps the length
// the document placed it with; what it draws may be shorter (the lane fits
// it up to the next clip) or longer (never below the minimum length).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/arrange/EdgeHandle.h"
#include "modules/trackview/framework/TextQuads.h"

namespace kv::trackview {

enum class ClipType : int {
    Audio,
    Drum,
    Chord,
    Hyper,
    Bass,
    Skywall,
    Skybox,
    AniFluids,
    Object3DS,
    VezezeVazev,
    // The default clips of the 3D lanes, which stand for no registered type.
    PlainBackground,
    PlainObject,
};

// Drag kinds: one bit per clip family, which the lane of that family's track
// type accepts.
enum : int32_t {
    kDragAudio = 256,
    kDragObject = 512,
    kDragBackground = 1024,
    kDragChord = 2048,
    kDragHyper = 4096,
    kDragDrum = 8192,
    kDragBass = 16384,
    kAnyLane = 0x7F00,
};

struct ClipTypeInfo {
    ClipType type;
    const KVGUID* guid;  // null for the plain clips
    int32_t acceptMask;  // bits 0..6, never a drag kind: a clip is no drop target
    int32_t dragKind;
    bool grips;  // animation and audio clips
};

const ClipTypeInfo& InfoOf(ClipType type);
// The module-wide clip colours (0xRRGGBB) that ClipColourByIndex picks from;
// the view copies them from its look when it loads its resources.
std::vector<int32_t>& ClipColourList();
// The registered clip type of the GUID, or null.
const ClipTypeInfo* ClipTypeByGuid(const KVGUID& guid);
// A new clip of the registered type, or null for an unknown GUID.
class CGeneratorClip;
CGeneratorClip* CreateClip(const KVGUID& guid);
CGeneratorClip* CreateClip(ClipType type);

struct CLookTextureSet;
// The clips' six drawing passes, one texture bound per pass: left caps,
// right caps, bodies, the mark frames of selected clips, glows (of glowing
// clips, or of all), titles.
void DrawClipPasses(const ScreenList& clips, const CLookTextureSet& set, bool allGlow);
// One textured quad in its colour, the texture upright on it; and binding a
// texture clamped at its edges. Shared by everything the view draws from
// look textures.
void DrawLookQuad(const CQuadRect& q);
void BindClamped(uint32_t texture);

class CGeneratorClip : public CArrangeObj {
    // First, beside the tree links at the start of the object: the document
    // reads the placement of every clip a song loads, and those cache lines
    // are the ones its look-up reads anyway.
    double placedLength_ = 0.0;

protected:
    // The offset into the sample; audio clips only, the others start at 0.
    double startOffset_ = 0.0;

public:
    explicit CGeneratorClip(ClipType type);

    ClipType Type() const { return type_; }
    void GetGUID(KVGUID& out) override;
    int32_t GetAcceptMask() override { return InfoOf(type_).acceptMask; }
    int32_t GetDragKind() override { return InfoOf(type_).dragKind; }
    CPointF GetAnchor() override { return {0, (rect.y1 - rect.y0) / 2}; }
    bool IsSelectable() override { return true; }
    bool StartsRubberBand() override { return false; }
    void Select() override { selected = true; }
    void Deselect() override { selected = false; }
    bool IsSelected() override { return selected; }
    void OnResize(int32_t edges) override;
    // A move (of the clip, or of its track with it) takes the drawing quads
    // and the title along.
    void OnMove(float dx, float dy) override;
    bool OnCreate() override;
    // Hover: brighter body and glow at once; after the pointer leaves they
    // fade back over the look's glowing time, one step per frame.
    void OnMouseEnter(float x, float y) override;
    void OnMouseLeave() override;
    bool OnTimer() override;
    // Double-clicks and right presses go to the view's host as events with
    // the clip's text.
    bool OnLeftDoubleClick(float x, float y) override;
    bool OnRightDown(float x, float y) override;
    void OnRightUp(float x, float y) override;
    bool GetToolTip(CToolTipInfo& info) override;

    const CParamTable& GetParamTable() const override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    // A copy of the clip without its placement: type, colour, text, full
    // length and end offset; none for the types without CreateNew.
    CGeneratorClip* Clone() override;
    CArrangeObj* CreateNew() override;
    double GetPlacedLength() override { return placedLength_; }

    // The length and offset the document placed the clip with (the lane
    // calls these; the drawn width is at least the minimum length).
    void SetPlacement(double length, double offset);
    void SetPlacedLength(double length) { placedLength_ = length; }
    virtual void SetStartOffset(double) {}
    virtual void SetEndOffset(double) {}
    virtual double GetEndOffset() { return 0.0; }
    double GetFullLength() const { return fullLength_; }
    // Only while no full length is known yet.
    void SetFullLengthIfUnset(double length);
    // Shortens the drawn width to end at limit, never beyond the placed length.
    void FitToLimit(double limit);
    virtual double GetVisibleLength() { return double(rect.x1) - double(rect.x0); }
    void* GetTrackDocHandle();

    // The clip colour by index into the module's colour list; an index
    // outside the list changes nothing.
    void SetColourIndex(int32_t index);
    int32_t ColourIndex() const { return colourIndex_; }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // The text as drawn: "..." for an empty one.
    std::string DrawnText() const { return text_.empty() ? "..." : text_; }

    // Drawn while dragged: over a lane that takes it, and over one that
    // does not (white caps and a darker body, added to what is below).
    void DrawDropAllowed() override;
    void DrawDropRefused() override;

    // Colours and drawing quads, in world units.
    float colour[3] = {0, 0, 0};
    bool selected = false;
    bool glowing = false;
    CQuadRect leftCap, body, rightCap, glow, markFrame;
    // The text as glyph quads, laid out with the view's clip font.
    CTextLine title;

protected:
    void LayOutTitle();
    double fullLength_ = -1.0;
    void ApplyColours();
    // Body and glow at the brightening factors.
    void ApplyBrightness(float mid, float glowFactor);
    uint32_t fadeStart_ = 0;

private:
    ClipType type_;
    // Index 0 from the start, so that a clip never recoloured saves an index
    // that restores its look.
    int32_t colourIndex_ = 0;
    std::string text_;
};

// Animation and audio clips: a grip on each end changes where the clip
// starts and ends, on quarter beats, within the room the lane leaves.
class CAnimationClip : public CGeneratorClip {
public:
    explicit CAnimationClip(ClipType type) : CGeneratorClip(type) {}
    // The grips leave the child list (and the tree forgets them) before
    // they go with the clip.
    ~CAnimationClip() override;
    CRectF GetSnapSteps() override { return {0.25f, -1, 0.25f, -1}; }
    bool OnCreate() override;
    void OnResize(int32_t edges) override;
    // x0 of the left grip's range, x1 of the right grip's (y free).
    CRectF GetLowerBounds() override;
    CRectF GetUpperBounds() override;
    // A grip was released: the clip keeps its new extent and reports it.
    void OnEdgesDragged(int32_t edges, const CRectF& start) override;
    // The grips while the clip shows them (made on first use), else null.
    CEdgeHandle* LeftGrip() { return showsGrips_ ? &MadeGrips().left : nullptr; }
    CEdgeHandle* RightGrip() { return showsGrips_ ? &MadeGrips().right : nullptr; }
    // Grips only outside the sample archive view, where clips are only
    // picked, never resized.
    bool HasGrips();
    // Shows or drops the grips as HasGrips answers now.
    void SyncGrips();
    // The pointer is about to look for a grip.
    void BeforeHitTest() override {
        if (showsGrips_) MadeGrips();
    }

protected:
    void PlaceGrips();
    // How a released grip changes the clip's own lengths and offsets.
    virtual void ApplyGripRelease(int32_t edges, const CRectF& start);

private:
    struct Grips {
        CEdgeHandle left{kEdgeX0};
        CEdgeHandle right{kEdgeX1};
    };
    // The grips, children the clip does not own (its child list never
    // frees them), made the first time the pointer or a caller looks for
    // them: a song places its clips by the ten thousand and only the pointer
    // ever needs them, so a clip placed takes neither their room nor a child
    // list of its own.
    Grips& MadeGrips();
    void DropGrips();
    std::unique_ptr<Grips> grips_;
    bool showsGrips_ = false;
};

class CAudioClip : public CAnimationClip {
public:
    CAudioClip() : CAnimationClip(ClipType::Audio) {}
    const CParamTable& GetParamTable() const override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    void OnResize(int32_t edges) override;
    CRectF GetLowerBounds() override;
    CRectF GetUpperBounds() override;
    double GetStartOffset() override { return startOffset_; }
    void SetStartOffset(double offset) override { startOffset_ = offset; }
    void SetEndOffset(double offset) override { endOffset_ = offset; }
    double GetEndOffset() override { return endOffset_; }
    double GetVisibleLength() override { return fullLength_ - startOffset_ - endOffset_; }

protected:
    void ApplyGripRelease(int32_t edges, const CRectF& start) override;

private:
    double endOffset_ = 0.0;
};

}  // namespace kv::trackview
