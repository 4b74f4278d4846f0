#pragma once
// The root of a screen-object tree: pointer input in scene units (hover,
// capture, tool tips), the deferred refresh queue, the frame time, the
// visible rectangle and the event sink; and the host interface its owner
// implements.
#include <cstdint>
#include <map>
#include <string>

#include "modules/trackview/framework/Colour.h"
#include "modules/trackview/framework/LabelPanel.h"
#include "modules/trackview/framework/ScreenObj.h"

namespace kv::trackview {

class CGlyphQuadTable;

// What an object fills in GetToolTip.
struct CToolTipInfo {
    std::string text;
    float offsetX = 0, offsetY = 0;
    CVec3 backColour{0.5f, 0.5f, 0.5f};
    CVec3 textColour{1, 1, 1};
    float backAlpha = 0.5f;
    float jitter = 0.5f;
    float textAlpha = 0.5f;
    float textMargin = 0.25f;
};

// The tip box the root shows over a resting pointer; never in the tree.
class CToolTipBox : public CLabelPanel {
public:
    void SetGlyphTable(const CGlyphQuadTable* table) { glyphTable = table; }
    // Takes colours from the record; with a glyph table also the text, laid
    // out at the pointer plus the record's offset and padded by its margin.
    void ShowToolTip(const CToolTipInfo& info, float x, float y);
    // Blended over everything; needs a glyph table.
    void DrawSelf() override;

    const CGlyphQuadTable* glyphTable = nullptr;
};

class CScreenHost {
public:
    virtual ~CScreenHost() = default;
    virtual void OnRefreshed(bool) {}
    virtual void HostHook1() {}
    virtual void HostHook2() {}
    virtual void OnLeftPressed() {}
    virtual void OnLeftReleased() {}
    virtual void OnSelectionChanged() {}
    virtual void HostHook6() {}
    virtual CPointF GetOrigin() { return {}; }
    virtual void SetViewRect(const CRectF& r) { hostViewRect = r; }

    void SetPixelSize(int32_t width, int32_t height) {
        pixelWidth = width;
        pixelHeight = height;
    }
    // A scene distance in pixels; (0, 0) until both sizes are known.
    CPointF SceneToPixels(CPointF distance) const;

    int32_t reserved[2] = {0, 0};
    int32_t pixelWidth = 0, pixelHeight = 0;
    CRectF hostViewRect;
};

class IScreenEventSink {
public:
    virtual ~IScreenEventSink() = default;
    virtual void OnEvent(CScreenObj* sender, const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3,
                         int32_t a4, int32_t a5) = 0;
};

class CScreenRoot : public CScreenObj {
public:
    CScreenRoot();
    ~CScreenRoot() override;

    void RefreshAdd(CScreenObj* object, bool recursive, int32_t flags) override;
    void RefreshRemove(CScreenObj* object) override;
    void ObjectDestroyed(CScreenObj* object) override;
    bool ListsObjects() const override;
    void Draw() override;
    void OnEvent(CScreenObj* sender, const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                 int32_t a5) override;
    void UpdateVisible(const CRectF& clip) override;
    void UpdateVisibleInView() override { UpdateVisible(viewRect); }

    virtual void OnLeftDownAt(float x, float y, int32_t modifiers);
    virtual void OnLeftUpAt(float x, float y, int32_t modifiers);
    virtual void OnMouseMoveAt(float x, float y, int32_t modifiers);
    virtual bool OnLeftDoubleClickAt(float x, float y, int32_t modifiers);
    virtual bool OnRightDoubleClickAt(float x, float y, int32_t modifiers);
    virtual bool OnPointerLeft(bool resetToolTip);
    virtual bool OnRightDownAt(float x, float y, int32_t modifiers);
    virtual bool OnRightUpAt(float x, float y, int32_t modifiers, bool offerMenu);
    virtual void ClearRefreshQueue();
    virtual bool HasCapture() const { return capture_ != nullptr; }

    void SetHost(CScreenHost* h) { host = h; }
    void SetEventSink(IScreenEventSink* sink) { eventSink = sink; }
    void SetHover(CScreenObj* object, float x, float y);
    CScreenObj* GetHover() const { return hover_; }
    CScreenObj* GetCapture() const { return capture_; }
    void ReleaseCapture() { capture_ = nullptr; }
    void UpdateToolTip(float x, float y);
    // Runs every queued refresh once. The queue is taken over before the
    // walk: a refresh queued during it runs in the next pass, and one
    // cancelled (or whose object is destroyed) during it is skipped.
    void ProcessRefreshQueue();
    bool OfferContextMenu(CPointF point);
    size_t QueuedRefreshes() const { return refreshQueue_.size(); }

    CToolTipBox toolTip;
    bool leftHeld = false;
    bool rightHeld = false;
    CRectF viewRect;
    float toolTipMoveTolerance = 0.01f;
    bool toolTipsEnabled = true;
    bool autoRefresh = true;
    CScreenHost* host = nullptr;
    IScreenEventSink* eventSink = nullptr;
    float toolTipDelay = 1.0f;
    CPointF pressPoint;
    CFrameTimer frameTimer{10};
    bool refreshPending = false;

protected:
    CScreenObj* HoverObject() override { return hover_; }
    float FrameTime() override { return frameTimer.FrameTime(); }

private:
    struct RefreshEntry {
        bool recursive = false;
        int32_t flags = 0;
    };
    using RefreshMap = std::map<CScreenObj*, RefreshEntry>;

    CScreenObj* hover_ = nullptr;
    CScreenObj* capture_ = nullptr;
    const CScreenObj* toolTipOwner_ = nullptr;
    uint32_t restTick_ = 0;
    CPointF restPoint_;
    RefreshMap refreshQueue_;
    RefreshMap* walking_ = nullptr;  // the entries of a pass still to run
};

}  // namespace kv::trackview
