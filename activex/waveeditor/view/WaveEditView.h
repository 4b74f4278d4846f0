#pragma once
// The whole working surface of the wave editor: a widget showing one wave,
// with selection, scrolling and zooming by mouse, the editing shortcuts and
// the play line while the wave plays. It owns the wave as an edit list, the
// document that edits it and the parts that draw it; it owns no audio
// output: playing mixes the selection into buffers the host supplies.
// Positions, lengths and counts are sample frames; pixels are the view's own.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/Widget.h"
#include "activex/waveeditor/view/SelectionTracker.h"
#include "activex/waveeditor/view/WaveBackground.h"
#include "activex/waveeditor/view/WaveOverviewRenderer.h"
#include "activex/waveeditor/view/WaveViewEvents.h"
#include "activex/waveeditor/view/ZoomWaveRenderer.h"
#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/VoiceMixer.h"
#include "activex/waveeditor/wave/WaveEditDoc.h"
#include "activex/waveeditor/wave/WaveEditList.h"

namespace kv::waveeditor {
class CWaveStore;
}

namespace kv::waveview {

class CPlayLineTrail;

class CWaveEditView : public toolkit::Widget {
public:
    static constexpr std::int64_t kScratchFrames = 2048;  // StreamToNowhere's block
    static constexpr uint32_t kDefaultPlayLineColour = 0xFF8000;
    static constexpr int32_t kDefaultPlayLineWidth = 5;

    explicit CWaveEditView(waveeditor::CWaveStore& store,
                           waveeditor::MillisecondClock clock = waveeditor::SteadyMilliseconds);
    ~CWaveEditView() override;

    void SetEvents(IWaveViewEvents* events) { events_ = events; }

    // ---- view range and zoom
    bool SetViewSamples(std::int64_t start, std::int64_t count, bool redraw);
    std::int64_t GetViewStart() const { return viewStart_; }
    std::int64_t GetViewCount() const { return viewCount_; }
    std::int64_t GetViewEnd() const { return viewStart_ + viewCount_; }
    void ReDraw();
    void Zoom(double z);
    void Scroll(double s);
    std::int64_t ZoomToSamples(double z) const;
    double SamplesToZoom(std::int64_t n) const;
    // -1 while nothing is in view (no count or no width).
    int32_t SampleToPixel(double x) const;
    int32_t SampleToPixelClamped(std::int64_t x) const;
    // The view start while nothing is in view.
    std::int64_t PixelToSample(int32_t p) const;
    int32_t GetScroll1000() const;
    int32_t GetZoom1000() const;

    // ---- selection
    void SetSelection(std::int64_t start, std::int64_t length);
    std::int64_t GetSelectionStart() const;
    std::int64_t GetSelectionEnd() const;
    void SelectAll() { SetSelection(0, list_.Length()); }
    // The tracker's range, normalised, also written into the list.
    waveeditor::CSampleRange GetSelectionRange();

    // ---- wave
    std::int64_t GetLengthSamples() const { return list_.Length(); }
    int GetFrequency() const { return list_.SampleRate(); }
    bool Load(const std::string& file);
    const std::string& GetDropFile() const { return doc_.FileName(); }

    // ---- edits: the document command on the selection, then the common
    // ending when it changed the list
    bool Cut();
    bool CutWithCopy();
    void Copy();
    bool Paste();
    bool Trim();
    bool SetSilence();
    bool InsertSilence();
    bool Normalize(double level);
    bool FadeIn(int type);
    bool FadeOut(int type);
    bool InsertWave(const std::string& file);
    bool Undo();
    bool Redo();
    // Close with the two clean-ups asked for, then the ending; or, holding
    // the picture, without the ending.
    void Close(bool clearClipboard, bool clearHistory, bool ending);

    // ---- playback
    bool Play(bool keepRunning);
    void Stop();
    // Zeroes the buffer (whole stereo frames), then mixes the voices into it.
    void Stream(std::span<std::int16_t> stereo);
    void StreamToNowhere(std::int64_t frames);
    bool IsPlaying() const { return playing_; }
    bool DataChangedSinceLastPlayback() const { return dataChanged_; }
    // Playing, dragging or scrolling by itself: the host's ticks are needed.
    bool WantsTicks() const { return playing_ || leftDown_ || rightDown_; }

    // ---- settings
    void SetNewWaveDrawMode(bool overview);
    bool GetDrawMode() const { return drawMode_; }
    void SetBackGroundScroll(bool on) { backgroundScroll_ = on; }
    bool GetBackGroundScroll() const { return backgroundScroll_; }
    void SetZeroLine(bool on, uint32_t colour);
    void SetUseMouseLeft(bool on) { mouseLeft_ = on; }
    void SetUseMouseRight(bool on) { mouseRight_ = on; }
    bool GetUseMouseLeft() const { return mouseLeft_; }
    bool GetUseMouseRight() const { return mouseRight_; }
    void SetPlayLineColour(uint32_t c) { playLineColour_ = c & 0xFFFFFF; }
    void SetPlayLineWidth(int32_t w) { playLineWidth_ = w; }
    uint32_t GetPlayLineColour() const { return playLineColour_; }
    int32_t GetPlayLineWidth() const { return playLineWidth_; }
    void SetUseKeyboard(bool on) { useKeyboard_ = on; }
    bool GetUseKeyboard() const { return useKeyboard_; }
    void SetCorrectPlayLine(bool on) { mixer_.SetCorrectPlayLine(on); }
    void SetLoopMode(bool on) { loopMode_ = on; }
    bool GetLoopMode() const { return loopMode_; }
    void SetTouchBorder(float f);
    float GetTouchBorder() const { return touchBorder_; }
    void SetBorderSpaceAfterZoom(float f);
    float GetBorderSpaceAfterZoom() const { return borderSpace_; }
    void InitSimpleColourTable(uint32_t a, uint32_t b);

    CSelectionTracker& Tracker() { return tracker_; }
    CWaveBackground& Painter() { return painter_; }
    CWaveOverviewRenderer& Overview() { return overview_; }
    CZoomWaveRenderer& ZoomRenderer() { return zoom_; }
    waveeditor::CWaveEditDoc& Document() { return doc_; }
    waveeditor::CWaveEditList& List() { return list_; }
    waveeditor::CWaveStore& Store() { return store_; }
    waveeditor::CVoiceMixer& Mixer() { return mixer_; }
    const std::vector<int>& PlayList() const { return playList_; }

    // ---- widget
    int32_t Tick() override;
    int32_t OnCreated() override { return 1; }
    int32_t OnKeyDown(int32_t modifiers, int32_t key, int32_t scan) override;
    int32_t OnKeyUp(int32_t, int32_t, int32_t) override { return 1; }
    int32_t OnLButtonDblClk(int32_t modifiers, toolkit::Point p) override;
    int32_t OnLButtonDown(int32_t modifiers, toolkit::Point p) override;
    int32_t OnLButtonUp(int32_t modifiers, toolkit::Point p) override;
    int32_t OnMButtonDown(int32_t, toolkit::Point) override { return 1; }
    int32_t OnMouseMove(int32_t modifiers, toolkit::Point p) override;
    int32_t OnReleaseOutside() override { return OnLButtonUp(0, mouse_); }
    int32_t OnPaintOver(const toolkit::WidgetDrawContext& context) override;
    int32_t OnRButtonDblClk(int32_t, toolkit::Point) override { return 1; }
    int32_t OnRButtonDown(int32_t modifiers, toolkit::Point p) override;
    int32_t OnRButtonUp(int32_t modifiers, toolkit::Point p) override;
    int32_t OnSize(toolkit::Point size) override;
    // The frame replaced its back buffer: every part drawing into the old
    // one lets go of it.
    void OnBackBufferReplaced();

private:
    struct SurfaceKey {
        const uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, pitch = 0;
        friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
    };

    void Fire(std::string_view name) {
        if (events_ != nullptr) events_->WaveEditorEvent(name, {}, {});
    }
    bool Edit(bool changed);
    void EditEnding();
    void UpdateZoomAnchor();
    bool InTouchBorder(toolkit::Point p) const;
    void ScrollByPixels(int32_t d);
    gfx::PixelSurface CurrentSurface() const;
    void AdoptSurface(const gfx::PixelSurface& surface);
    void ReattachTrails();
    void PresentChanges(const std::vector<waveeditor::PlayLineChange>& changes);

    waveeditor::CWaveStore& store_;
    IWaveViewEvents* events_ = nullptr;
    waveeditor::CWaveEditList list_;
    waveeditor::CWaveEditDoc doc_;
    waveeditor::CPeakReader peaks_;
    CWaveBackground painter_;
    CSelectionTracker tracker_;
    CZoomWaveRenderer zoom_;
    CWaveOverviewRenderer overview_;
    waveeditor::CVoiceMixer mixer_;
    std::vector<int> playList_;
    std::vector<std::int16_t> scratch_;

    std::int64_t viewStart_ = 0, viewCount_ = 0, lengthCache_ = 0;
    int32_t width_ = 0, height_ = 0;
    SurfaceKey lastSurface_;
    double zoomAnchorFrame_ = 0;
    int32_t zoomAnchorPixel_ = 0;
    toolkit::Point press_;
    std::int64_t savedStart_ = 0, savedCount_ = 0;
    double pressFrame_ = 0;
    toolkit::Point mouse_;
    bool leftDown_ = false, rightDown_ = false, draggingView_ = false;
    bool playing_ = false, dataChanged_ = false, loopMode_ = false;
    uint32_t playLineColour_ = kDefaultPlayLineColour;
    int32_t playLineWidth_ = kDefaultPlayLineWidth;
    bool useKeyboard_ = true, mouseLeft_ = true, mouseRight_ = false;
    bool drawMode_ = false, backgroundScroll_ = false;
    float touchBorder_ = 0, borderSpace_ = 0.015f;
};

}  // namespace kv::waveview
