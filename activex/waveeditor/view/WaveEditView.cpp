/*
 * Joins one wave's edit list to what is seen, selected, zoomed and played of it. An edit stores
 * the selection in the list and runs a document command; if that changed something, EditEnding
 * takes view and selection back from the list and redraws. OnPaintOver adopts a changed surface
 * and then lays down background, wave, highlight and play lines in that order. Coordinates,
 * zooming, scrolling and the renderers share viewStart_ and viewCount_. The zoom anchor has to
 * follow a new selection or scroll position, because Zoom holds that point still.
 */
#include "activex/waveeditor/view/WaveEditView.h"

#include <algorithm>
#include <cmath>

#include "activex/waveeditor/view/PlayLineTrail.h"
#include "activex/waveeditor/wave/Silence.h"
#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveview {
namespace {

constexpr double kZoomCurve = 5.0;  // e^(5z): the zoom slider's curve

// Halves away from zero.
std::int64_t Nearest(double v) { return std::int64_t(std::llround(v)); }

}  // namespace

CWaveEditView::CWaveEditView(waveeditor::CWaveStore& store, waveeditor::MillisecondClock clock)
    : store_(store),
      doc_(list_, store),
      peaks_(&list_),
      zoom_(list_, peaks_, painter_),
      overview_(list_, store, zoom_, painter_),
      mixer_(list_, std::move(clock)) {
    // These callbacks and the history listener below capture this, so the view must stay at its
    // address while they are in use.
    tracker_.SetCallbacks([this](int32_t x) { return PixelToSample(x); },
                          [this](std::int64_t f) { return SampleToPixelClamped(f); },
                          [this] { Fire("SelectionChanged"); });
    waveeditor::AddSilenceTemplates(store_);
    doc_.History().SetListener([this] {
        dataChanged_ = true;
        Fire("DataChanged");
    });
    SetNewWaveDrawMode(false);
    useKeyboard_ = true;
    doc_.History().SetDepth(10);
    doc_.SetTempNames("", "tempWav_", ".wav");
    borderSpace_ = 0.015f;
    touchBorder_ = 0;
    tracker_.SetInvertMask(0xFFFFFF);
    store_.SetMemoryMappedMode(true);
    playLineColour_ = kDefaultPlayLineColour;
    playLineWidth_ = kDefaultPlayLineWidth;
    tracker_.SetEnabled(true);
    painter_.SetShadowHeight(0.075f);
    painter_.SetShadowFactor(0.75f);
    mixer_.SetCorrectPlayLine(true);
    loopMode_ = false;
    // No foreground picture until the host sets one: the gradient fill.
    SetZeroLine(true, 0x400000);
    overview_.SetColourTable(0x000000, 0xFFFFFF, 0.5f);
    tracker_.SetRange(0, 0, false);
    lengthCache_ = 0;
    // The event fired in here reaches nobody, as events_ is still null during construction.
    SetViewSamples(0, 0, false);
}

CWaveEditView::~CWaveEditView() {
    // The voices' trails point into the frame's pixels: they go first.
    mixer_.RemoveAll();
}

// ---------------------------------------------------------------- coordinates

int32_t CWaveEditView::SampleToPixel(double x) const {
    if (viewCount_ <= 0 || width_ <= 0) return -1;
    // The result is not limited to the view. With start 1000, count 2000 and width 500, frame 1500
    // is pixel 125, while frame 996 gives -1, the same value as for nothing in view.
    return int32_t(Nearest((x - double(viewStart_)) / double(viewCount_) * width_));
}

int32_t CWaveEditView::SampleToPixelClamped(std::int64_t x) const {
    // Frames outside the view map to just outside the surface, -1 or width_, so a selection
    // reaching far beyond the view still gives small pixel values.
    if (x < viewStart_) return -1;
    if (x >= viewStart_ + viewCount_) return width_;
    return SampleToPixel(double(x));
}

std::int64_t CWaveEditView::PixelToSample(int32_t p) const {
    if (viewCount_ <= 0 || width_ <= 0) return viewStart_;
    // The inverse of SampleToPixel up to rounding: pixel 125 of 500 in a view of 2000 frames from
    // 1000 is frame 1500. Pixels outside the view are not clamped and may give frames outside the
    // wave.
    return Nearest(double(p) / width_ * double(viewCount_) + double(viewStart_));
}

// ---------------------------------------------------------------- view range

bool CWaveEditView::SetViewSamples(std::int64_t start, std::int64_t count, bool redraw) {
    const std::int64_t length = list_.Length();
    count = std::max<std::int64_t>(count, 0);
    // Near the end the start gives way before the count: in a wave of 1000 frames, start 900 with
    // count 300 becomes start 700. Only a count longer than the wave is cut, with the start at 0.
    start = std::min(start, length - count);
    if (start < 0) start = 0;
    if (count >= length - start) count = length - start;
    if (start + count > length) return false;
    viewStart_ = start;
    viewCount_ = count;
    // The list carries the view range as well, which is where EditEnding picks it up after an
    // edit.
    list_.SetVisibleRange(double(start), double(start + count));
    list_.UpdateViewSegment();
    // Sent even when the range stayed the same, and before the redraw.
    Fire("Scrolled");
    if (redraw) ReDraw();
    return true;
}

// Not the inherited Redraw, which it calls: this one first brings the view back inside the wave
// and then presents the result.
void CWaveEditView::ReDraw() {
    lengthCache_ = list_.Length();
    // An edit may have shortened the wave under the view.
    viewStart_ = std::clamp<std::int64_t>(viewStart_, 0, lengthCache_);
    // Needs the start already clamped, since the room left for the count is measured from it.
    viewCount_ = std::clamp<std::int64_t>(viewCount_, 0, lengthCache_ - viewStart_);
    Redraw();
    Present();
}

std::int64_t CWaveEditView::ZoomToSamples(double z) const {
    const std::int64_t length = list_.Length();
    // The closest zoom shows m + 1 frames, at most 21. For 100000 frames, z = 0 gives 21, z = 0.5
    // about 7600 and z = 1 all of them, so much of the slider's travel serves the close views.
    const std::int64_t m = std::min<std::int64_t>(length / 10, 20);
    const double span = double(length - (m + 1));
    return std::int64_t((std::exp(kZoomCurve * z) - 1.0) / (std::exp(kZoomCurve) - 1.0) * span + double(m + 1));
}

double CWaveEditView::SamplesToZoom(std::int64_t n) const {
    const std::int64_t length = list_.Length();
    const std::int64_t m = std::min<std::int64_t>(length / 10, 20);
    const double span = double(length - (m + 1));
    // A wave of at most one frame has no range to zoom over, and the division below would fail.
    if (span <= 0) return 0;
    const double inner = (std::exp(kZoomCurve) - 1.0) * double(n - (m + 1)) / span + 1.0;
    // Solves the curve of ZoomToSamples for z. The test keeps log away from zero and negative
    // arguments; counts below m + 1 can still give a slightly negative zoom.
    return inner > 0 ? std::log(inner) / kZoomCurve : 0;
}

void CWaveEditView::Zoom(double z) {
    // Nothing to zoom: no curve exists for an empty wave.
    if (list_.IsEmpty() || std::isnan(z)) return;
    const std::int64_t n = ZoomToSamples(z);
    // The new count is set at the old start without drawing, only to learn which frame now falls
    // on the anchor pixel.
    SetViewSamples(viewStart_, n, false);
    const std::int64_t c = PixelToSample(zoomAnchorPixel_);
    // Shifts the view so that the anchor frame returns to its pixel. With start 0, width 1000 and
    // frame 4000 at pixel 400, zooming to 2000 frames puts frame 800 there, so the start moves by
    // 3200. At the ends of the wave the clamping in SetViewSamples wins over the anchor.
    SetViewSamples(std::int64_t(zoomAnchorFrame_ - double(c)) + viewStart_, n, true);
    Fire("Scrolled");
}

void CWaveEditView::Scroll(double s) {
    if (std::isnan(s)) return;
    // s is a share of the frames that do not fit in the view: with 10000 frames and 2000 in view,
    // 0.5 starts at 4000, which GetScroll1000 reports as 500. Values outside 0..1 end at the
    // limits of the wave.
    SetViewSamples(std::int64_t(double(list_.Length() - viewCount_) * s), viewCount_, true);
    UpdateZoomAnchor();
}

int32_t CWaveEditView::GetScroll1000() const {
    const std::int64_t room = list_.Length() - viewCount_;
    if (room <= 0) return 0;
    return int32_t(double(viewStart_) * 1000.0 / double(room) + 0.5);
}

// The value is cut, not rounded as in GetScroll1000.
int32_t CWaveEditView::GetZoom1000() const { return int32_t(SamplesToZoom(viewCount_) * 1000.0); }

void CWaveEditView::UpdateZoomAnchor() {
    std::int64_t a = 0, b = 0;
    tracker_.Ordered(a, b);
    // The anchor is the frame at the same relative place in the view and in the selection, so
    // zooming in to the selection's length lands on it. For view 0..10000 and selection 6000..8000
    // it is 7500, three quarters along both. An empty selection anchors at its own position. With
    // equal lengths the formula would divide by zero, so the middle is taken.
    const double d = double(viewCount_), w = double(b - a);
    if (d - w != 0)
        zoomAnchorFrame_ = (double(a) * d - w * double(viewStart_)) / (d - w);
    else
        zoomAnchorFrame_ = double(a) + w * 0.5;
    zoomAnchorPixel_ = SampleToPixel(zoomAnchorFrame_);
}

// ---------------------------------------------------------------- selection

void CWaveEditView::SetSelection(std::int64_t start, std::int64_t length) {
    tracker_.SetRange(start, start + length, false);
    UpdateZoomAnchor();
    // Told once the zoom anchor follows the new selection, so that a host
    // zooming from its handler zooms onto it.
    Fire("SelectionChanged");
}

std::int64_t CWaveEditView::GetSelectionStart() const {
    // A selection made backwards has its start behind its end, so the raw ends cannot be returned.
    std::int64_t a = 0, b = 0;
    tracker_.Ordered(a, b);
    return a;
}

std::int64_t CWaveEditView::GetSelectionEnd() const {
    std::int64_t a = 0, b = 0;
    tracker_.Ordered(a, b);
    return b;
}

waveeditor::CSampleRange CWaveEditView::GetSelectionRange() {
    std::int64_t a = 0, b = 0;
    tracker_.Ordered(a, b);
    // The edit commands call this for their argument, so the list holds the current selection
    // before the document starts.
    list_.StoreSelection(a, b);
    return waveeditor::CSampleRange{a, b};
}

// ---------------------------------------------------------------- edits

bool CWaveEditView::Edit(bool changed) {
    if (changed) EditEnding();
    return changed;
}

void CWaveEditView::EditEnding() {
    // Read before SetViewSamples, which writes its own clamped range back into the list.
    const double vs = list_.ViewStart(), ve = list_.ViewEnd();
    SetViewSamples(std::int64_t(vs), std::int64_t(ve - vs), false);
    const waveeditor::CSampleRange sel = list_.Selection();
    // Follows the view change because the zoom anchor is worked out from both. A reversed range
    // becomes an empty selection.
    SetSelection(sel.start, std::max<std::int64_t>(sel.end - sel.start, 0));
    Fire("Scrolled");
    ReDraw();
}

bool CWaveEditView::Cut() { return Edit(doc_.Cut(GetSelectionRange(), true)); }
bool CWaveEditView::CutWithCopy() { return Edit(doc_.CutWithCopy(GetSelectionRange())); }
void CWaveEditView::Copy() { doc_.Copy(GetSelectionRange()); }
bool CWaveEditView::Paste() { return Edit(doc_.Paste(GetSelectionRange())); }
bool CWaveEditView::Trim() { return Edit(doc_.Trim(GetSelectionRange())); }
bool CWaveEditView::SetSilence() { return Edit(doc_.SetSilence(GetSelectionRange())); }
bool CWaveEditView::InsertSilence() { return Edit(doc_.InsertSilence(GetSelectionRange())); }
bool CWaveEditView::Normalize(double level) { return Edit(doc_.Normalize(GetSelectionRange(), level)); }
bool CWaveEditView::FadeIn(int type) { return Edit(doc_.FadeIn(GetSelectionRange(), type)); }
bool CWaveEditView::FadeOut(int type) { return Edit(doc_.FadeOut(GetSelectionRange(), type)); }
bool CWaveEditView::InsertWave(const std::string& file) { return Edit(doc_.InsertWave(GetSelectionRange(), file)); }
// Undo and Redo store no selection first; the ending takes the view and selection that the list
// then holds.
bool CWaveEditView::Undo() { return Edit(doc_.Undo()); }
bool CWaveEditView::Redo() { return Edit(doc_.Redo()); }

void CWaveEditView::Close(bool clearClipboard, bool clearHistory, bool ending) {
    // Voices of the closed wave have nothing left to play.
    for (int id : playList_) mixer_.RemoveVoice(id);
    playList_.clear();
    playing_ = false;
    doc_.CloseAndEmpty();
    if (clearClipboard) doc_.ClearClipboard();
    if (clearHistory) doc_.ClearHistory();
    // Without the ending the view range, the selection and the picture stay as they were.
    if (ending) EditEnding();
}

bool CWaveEditView::Load(const std::string& file) {
    // On failure the selection and view range are left alone.
    if (!doc_.Load(file)) return false;
    lengthCache_ = list_.Length();
    SetSelection(0, 0);
    SetViewSamples(0, lengthCache_, false);
    // Must precede the drawing, as the gradient is built for the height of one channel band.
    painter_.SetChannelLayout(list_.IsStereo());
    ReDraw();
    return true;
}

// ---------------------------------------------------------------- playback

bool CWaveEditView::Play(bool keepRunning) {
    if (list_.IsEmpty()) return false;
    // With keepRunning the new voice joins those already in the list instead of replacing them.
    if (!keepRunning) {
        for (int id : playList_) mixer_.RemoveVoice(id);
        playList_.clear();
    }
    const waveeditor::CSampleRange sel = GetSelectionRange();
    const int id = mixer_.AddVoice();
    waveeditor::CPlayVoice* voice = mixer_.GetVoice(id);
    if (voice == nullptr) return false;
    if (sel.IsRange())
        voice->SetRange(sel.start, sel.end);
    else
        voice->SetRange(0, list_.Length());
    // Without a selected range the voice gets the whole wave but still begins at the cursor: a
    // cursor at 500 plays from frame 500.
    voice->Seek(sel.start);
    voice->SetLoop(loopMode_);
    auto trail = std::make_unique<CPlayLineTrail>();
    trail->SetLength(playLineWidth_);
    trail->Attach(CurrentSurface());
    trail->SetEnabled(true);
    trail->SetColour(playLineColour_);
    // The voice owns the trail from here on; ReattachTrails reaches it again through GetPlayLine.
    voice->SetPlayLine(std::move(trail));
    playList_.push_back(id);
    mixer_.RestartAll();
    playing_ = true;
    return true;
}

void CWaveEditView::Stop() {
    // Draws over the play lines. The voices stay in playList_ and are removed by Close or by Play
    // without keepRunning.
    ReDraw();
    playing_ = false;
    dataChanged_ = false;
}

void CWaveEditView::Stream(std::span<std::int16_t> stereo) {
    // Whole frames only: a half frame at the end stays as it is.
    mixer_.Stream(stereo.first(stereo.size() / 2 * 2));
}

void CWaveEditView::StreamToNowhere(std::int64_t frames) {
    if (frames < 0) return;
    scratch_.resize(size_t(kScratchFrames) * 2);
    const std::span<std::int16_t> block(scratch_);
    // Moves the voices on without output: 5000 frames are two blocks of 2048 and a rest of 904,
    // all mixed into the same scratch buffer. Each frame takes two samples.
    for (std::int64_t i = 0; i < frames / kScratchFrames; ++i) Stream(block);
    Stream(block.first(size_t(frames % kScratchFrames) * 2));
}

// ---------------------------------------------------------------- settings

void CWaveEditView::SetNewWaveDrawMode(bool overview) {
    // Set before the redraw, because OnPaintOver picks the renderer by it.
    drawMode_ = overview;
    if (overview)
        painter_.UseSolidFill();
    else
        painter_.RestoreFill();
    ReDraw();
}

void CWaveEditView::SetZeroLine(bool on, uint32_t colour) {
    zoom_.SetZeroLine(on, colour);
    overview_.SetZeroLine(on, colour);
}

// NaN is caught before max, which would hand it back unchanged; it ends as the upper limit.
void CWaveEditView::SetTouchBorder(float f) { touchBorder_ = std::isnan(f) || f > 1.0f ? 1.0f : std::max(f, 0.0f); }

void CWaveEditView::SetBorderSpaceAfterZoom(float f) {
    borderSpace_ = std::isnan(f) || f > 0.4f ? 0.4f : std::max(f, 0.0f);
}

void CWaveEditView::InitSimpleColourTable(uint32_t a, uint32_t b) {
    overview_.SetColourTable(a, b, 0.5f);
    ReDraw();
}

// ---------------------------------------------------------------- drawing

gfx::PixelSurface CWaveEditView::CurrentSurface() const {
    // Built anew on each call, and left unattached when there is no draw context or target, so
    // callers check IsAttached.
    gfx::PixelSurface s;
    if (const auto c = GetDrawContext(); c && c->target != nullptr) s.AttachContext(*c);
    return s;
}

void CWaveEditView::AdoptSurface(const gfx::PixelSurface& s) {
    // A zero width makes the coordinate methods return their fallback values instead of dividing
    // by it.
    width_ = s.IsAttached() ? s.GetWidth() : 0;
    height_ = s.IsAttached() ? s.GetHeight() : 0;
    zoom_.Resize(s);
    tracker_.OnResize(s);
    painter_.OnResize(s);
    overview_.Resize(s);
    // A resize may switch the painter back to its mode's own fill.
    if (drawMode_) painter_.UseSolidFill();
    // OnPaintOver compares this key with the current surface to notice a replaced buffer.
    lastSurface_ = SurfaceKey{s.GetPixels(), s.GetWidth(), s.GetHeight(), s.GetPitch()};
    ReattachTrails();
}

void CWaveEditView::ReattachTrails() {
    const gfx::PixelSurface s = CurrentSurface();
    // An id may have no voice any more, and a voice may have another kind of play line or none;
    // such entries are skipped.
    for (int id : playList_)
        if (waveeditor::CPlayVoice* v = mixer_.GetVoice(id); v != nullptr)
            if (auto* trail = dynamic_cast<CPlayLineTrail*>(v->GetPlayLine()); trail != nullptr) trail->Attach(s);
}

void CWaveEditView::OnBackBufferReplaced() {
    const gfx::PixelSurface none;
    zoom_.Resize(none);
    tracker_.OnResize(none);
    // Only detached, not resized, so its size and scaled pictures remain until the next surface is
    // adopted.
    painter_.Detach();
    overview_.Resize(none);
    // The cleared key differs from that of an attached surface, so the next paint adopts it even
    // if it has the old address and size.
    lastSurface_ = SurfaceKey{};
    for (int id : playList_)
        if (waveeditor::CPlayVoice* v = mixer_.GetVoice(id); v != nullptr)
            if (auto* trail = dynamic_cast<CPlayLineTrail*>(v->GetPlayLine()); trail != nullptr) trail->Detach();
}

int32_t CWaveEditView::OnSize(toolkit::Point size) {
    const int32_t r = Widget::OnSize(size);
    AdoptSurface(CurrentSurface());
    return r;
}

int32_t CWaveEditView::OnPaintOver(const toolkit::WidgetDrawContext& context) {
    const gfx::PixelSurface s = CurrentSurface();
    if (SurfaceKey{s.GetPixels(), s.GetWidth(), s.GetHeight(), s.GetPitch()} != lastSurface_) AdoptSurface(s);
    if (s.IsAttached()) {
        const std::int64_t length = list_.Length();
        float offset = 0;
        if (length > 0 && backgroundScroll_ && viewCount_ > 0) {
            // Scrolling by one view length moves the background by a quarter of its width, the
            // opposite way. With 10000 frames, 2000 in view and start 4000, v is 4.5 and the
            // offset 0.5; at start 6000 it is 0.25. v stays positive, so the fraction lies in
            // 0..1.
            const float v = float(length / viewCount_) - float(viewStart_) * 0.25f / float(viewCount_);
            offset = v - std::trunc(v);
        }
        painter_.PaintBackground(offset);
        if (!list_.IsEmpty()) {
            if (drawMode_)
                overview_.Draw(viewStart_, viewCount_);
            else
                zoom_.Draw(viewStart_, viewCount_);
            // The fresh paint wiped out the inverted columns. Inverting just the difference to the
            // old highlight would leave the rest of the selection unmarked.
            tracker_.ForgetHighlight();
            tracker_.UpdateHighlight(false);
        }
        // Whatever a trail saved was painted over.
        ReattachTrails();
    }
    return Widget::OnPaintOver(context);
}

void CWaveEditView::PresentChanges(const std::vector<waveeditor::PlayLineChange>& changes) {
    const auto rect = [](const waveeditor::PlayLineRect& r) { return gfx::Rect{r.left, r.top, r.right, r.bottom}; };
    // Overlapping rectangles go out once as their common bounds, while separate ones go out singly
    // to spare the area between. Columns 100..105 and 103..108 become 100..108, but 100..105 and
    // 400..405 stay two. If both are empty, the empty first one is passed on.
    for (const waveeditor::PlayLineChange& c : changes) {
        const gfx::Rect a = rect(c.first), b = rect(c.second);
        if (b.IsEmpty()) {
            PresentRect(a);
        } else if (a.IsEmpty()) {
            PresentRect(b);
        } else if (!a.Intersect(b).IsEmpty()) {
            PresentRect(gfx::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                                  std::max(a.bottom, b.bottom)});
        } else {
            PresentRect(a);
            PresentRect(b);
        }
    }
}

}  // namespace kv::waveview
