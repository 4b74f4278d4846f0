/*
 * Keeps the play line and file paths of a scratch element and turns them into library calls for
 * drawing, live playback and saving. LoadSample leads to CloseScratchRestart, which rebuilds the
 * off-screen surface, measures the wave and draws it; PaintFadenFlow then adds line and movement,
 * and CopyToWindow brings the surface into the window. StartLiveScratch, repeated
 * Do_LiveScratchControl calls and StopLiveScratch form one live run, which moves the same play
 * line the mouse does. Each library function is tested before use, so one that is absent leaves
 * its step out.
 */
#include "skin/widgets/kv_Scratch.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/MappedFile.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkToolBox2.h"
#include "skin/widgets/ZkScratchModul.h"

namespace kv::skin {

namespace {

// Clears the low three bits and the top four, which makes an offset a multiple of 8: 1005 becomes
// 1000.
constexpr int32_t kOffsetMask = 0x0FFFFFF8;
constexpr int32_t kMaxVolume = 0x7FFF;

// One hex byte of the colour text at a 0-based place; 0 when it is none.
int32_t HexByte(const std::string& text, std::size_t at) {
    if (text.size() < at + 2) return 0;
    int32_t v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const char c = text[i];
        int32_t d = 0;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return 0;
        }
        // The first digit ends up as the high one: "1F" gives 1, then 1 * 16 + 15 = 31.
        v = v * 16 + d;
    }
    return v;
}

bool FileThere(const std::string& path) { return !path.empty() && ZkToolBox2::CheckFile(path); }

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // equivalent needs files that exist and also sees through links. For a path not yet written,
    // the resolved names are compared instead.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// A start offset: the play line's share of the sample (the line held to the
// surface's width, in 64 bits) times units per millisecond, never beyond the
// sample's end; 0 for no sample or no width.
int32_t StartOffset(int32_t line, int32_t width, int32_t lengthMs, double unitsPerMs) {
    if (width <= 0 || lengthMs <= 0) return 0;
    const int64_t held = std::clamp<int64_t>(line, 0, width);
    const double units = std::min(static_cast<double>(held * lengthMs) * unitsPerMs / width, lengthMs * unitsPerMs);
    return static_cast<int32_t>(std::min<double>(std::nearbyint(units), INT32_MAX)) & kOffsetMask;
}

}  // namespace

kv_Scratch::kv_Scratch(window::WindowLayer* layer, std::string programFolder)
    : layer_(layer), programFolder_(std::move(programFolder)) {}

kv_Scratch::~kv_Scratch() {
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) {
        layer_->SetHandler(window_, nullptr);
        layer_->Destroy(window_);
    }
}

const ScratchLibraries& kv_Scratch::Libs() const { return ScratchLibrariesOf(programFolder_); }

// The size is read from the element on each call, so it is 0 before CreateElement and after
// UnloadAll.
int32_t kv_Scratch::Width() const { return element_ != nullptr ? element_->BWidth : 0; }
int32_t kv_Scratch::Height() const { return element_ != nullptr ? element_->BHeight : 0; }

void kv_Scratch::CreateElement(ZkScratchModul* caller, ZkPersistanceMaster2* PersistanceMaster,
                               ZkInterface* interfaceobject, ZkToolBox2* toolobject, const std::string& foreColorRGB) {
    element_ = caller;
    persistence_ = PersistanceMaster;
    interface_ = interfaceobject;
    toolbox_ = toolobject;
    // The converted text is kept because CloseScratchRestart sets the colour again from it.
    colourText_ = ZkToolBox2::RGBHexen(foreColorRGB);
    SetForeColor(colourText_);
    update_[0] = 0;
    update_[1] = 0;
    update_[2] = Width();
    update_[3] = Height();
    // The play line starts in the middle: a width of 300 puts it at 150.
    fadenPos_ = RoundHalfEven(Width() / 2.0);
    const ScratchLibraries& l = Libs();
    if (l.createBitmap) surface_ = l.createBitmap(Width(), Height());
    if (l.sclose) l.sclose();
    CopyToWindow();
}

void kv_Scratch::SetForeColor(std::string& colour) {
    // The caller's text is itself rewritten in the converted form, and an empty result becomes
    // black.
    colour = ZkToolBox2::RGBHexen(colour);
    if (colour.empty()) colour = "&H000000";
    // &H, then the blue, green and red bytes.
    const ScratchLibraries& l = Libs();
    // The library takes red first, so the bytes are read from the back: "&H0000FF" is passed as
    // 255, 0, 0.
    if (l.rgb) l.rgb(HexByte(colour, 6), HexByte(colour, 4), HexByte(colour, 2));
}

void kv_Scratch::SetVolume(int32_t volumevalue) { volume_ = std::clamp(volumevalue, 0, kMaxVolume); }

void kv_Scratch::SetTmpFile(const std::string& tmpFilePath) {
    // Only a copy this surface made is deleted: the path may name any file.
    if (!tempPath_.empty() && madeTemp_ && FileThere(tempPath_) && !SameFile(tempPath_, wavePath_))
        ZkToolBox2::WaitKill(tempPath_);
    // Cleared before the early returns below, so a path that received no copy is never taken for a
    // file to delete later.
    madeTemp_ = false;
    tempPath_ = tmpFilePath;
    if (tempPath_.empty() || !FileThere(wavePath_) || SameFile(tempPath_, wavePath_)) return;
    kv::MappedFile wave;
    if (!wave.OpenRead(wavePath_)) return;
    // The copy counts as made here only if writing succeeded.
    madeTemp_ = kv::WriteFileReplacing(tempPath_, wave.Bytes());
}

// Starts the drawing over for the current wave. The sound is closed and the old surface given up
// first; colour and new surface must be in place before the wave is drawn, and the loaded wave is
// released only after that.
void kv_Scratch::CloseScratchRestart() {
    const ScratchLibraries& l = Libs();
    if (l.sclose) l.sclose();
    if (l.deleteBitmap) l.deleteBitmap();
    surface_ = 0;
    SetForeColor(colourText_);
    if (l.createBitmap) surface_ = l.createBitmap(Width(), Height());
    if (l.loadWave) l.loadWave(wavePath_);
    // The result is the length in milliseconds: 176400 from the library gives 1000.
    if (l.waveDauer) sampleLength_ = RoundHalfEven(l.waveDauer(wavePath_) / 176.4);
    if (l.drawWave) l.drawWave();
    if (l.deleteWave) l.deleteWave();
    PaintFadenFlow();
}

void kv_Scratch::PaintFadenFlow() {
    const ScratchLibraries& l = Libs();
    int32_t w = Width();
    int32_t h = Height();
    if (l.drawLine) l.drawLine(fadenPos_, 0);
    int32_t left = 0;
    int32_t top = 0;
    if (l.getLineUpdate) l.getLineUpdate(left, top, w, h);
    // This copy shows the play line even when there is no movement file to draw.
    CopyToWindow();
    if (!flowPath_.empty() && FileThere(flowPath_)) {
        // The flow is stopped before it is started and again after drawing, so it isn't left open
        // between paints.
        if (l.stopFlow) l.stopFlow();
        if (l.startFlow) l.startFlow(flowPath_);
        if (FileThere(wavePath_) && l.drawFlow) {
            std::error_code ec;
            // The size is capped at the largest 32-bit value, and a size that can't be read counts
            // as 0.
            const auto bytes = std::filesystem::file_size(wavePath_, ec);
            l.drawFlow(fadenPos_, 0, flowFactor_,
                       ec ? 0 : static_cast<int32_t>(std::min<std::uintmax_t>(bytes, INT32_MAX)));
        }
        int32_t fl = 0;
        int32_t ft = 0;
        if (l.getFlowUpdate) l.getFlowUpdate(fl, ft, w, h);
        CopyToWindow();
        if (l.stopFlow) l.stopFlow();
    }
}

void kv_Scratch::CopyToWindow() {
    if (layer_ == nullptr || window_ == window::kNoWindow || !layer_->Exists(window_) || surface_ == 0) return;
    // The surface handle is used as a pointer to a SurfaceView. That is why surface_ is set to 0
    // wherever the bitmap is deleted: a stale handle would be read here.
    const auto* from = reinterpret_cast<const gfx2d::SurfaceView*>(surface_);
    const gfx2d::SurfaceView to = layer_->GetSurface(window_);
    if (!from->Valid() || !to.Valid()) return;
    gfx2d::Blit(to, {0, 0}, *from, from->GetBounds());
    layer_->Invalidate(window_, window::Rect{update_[0], update_[1], update_[2], update_[3]});
}

int32_t kv_Scratch::LiveStartOffset() const { return StartOffset(fadenPos_, Width(), sampleLength_, 88.2); }

int32_t kv_Scratch::SaveStartOffset() const { return StartOffset(fadenPos_, Width(), sampleLength_, 1.0); }

// Runs against the volume, in thousandths: 32767 gives 0, 16384 gives 500 and 0 gives 1000.
int32_t kv_Scratch::Attenuation() const { return RoundHalfEven(1000.0 - volume_ * 1000.0 / 32767.0); }

int32_t kv_Scratch::StartLiveScratch(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    const ScratchLibraries& l = Libs();
    if (l.sclose) l.sclose();
    const int32_t offset = LiveStartOffset();
    // Remembers where the line stood, as a share of the width; Do_LiveScratchControl adds the
    // movement to it.
    if (Width() != 0) startFraction_ = static_cast<double>(fadenPos_) / Width();
    if (l.loadWave) l.loadWave(wavePath_);
    // A sample without length (none, or not PCM) or a surface without width
    // plays nothing; the cursor is followed all the same.
    if (l.sinit && sampleLength_ > 0 && Width() > 0) l.sinit(wavePath_, offset, flowFactor_, volume_);
    // The rectangle arrives here as left, right, top, bottom, but the library takes left, top,
    // right, bottom.
    if (l.startCursor) l.startCursor(left, top, right, bottom, flowFactor_);
    return l.cursorX ? l.cursorX() : 0;
}

// One step of a live run: passes the cursor position on to the sound and moves the play line
// along. It repaints nothing itself; the caller gets the cursor position back.
int32_t kv_Scratch::Do_LiveScratchControl() {
    const ScratchLibraries& l = Libs();
    const int32_t r = l.cursorX ? l.cursorX() : 0;
    if (l.supdate) l.supdate(r);
    if (sampleLength_ != 0 && Width() != 0) {
        // With position 1000, length 2000, factor 500 and a start share of 0.25 this gives 0.5, so
        // the line stands at 200 of 400.
        double p = static_cast<double>(r) / sampleLength_ * flowFactor_ / 1000.0 + startFraction_;
        // Taking off the floor wraps the share into one pass of the sample in both directions:
        // 1.15 becomes 0.15, and -0.15 becomes 0.85.
        p -= std::floor(p);
        fadenPos_ = RoundHalfEven(p * Width());
    }
    return r;
}

void kv_Scratch::StopLiveScratch() {
    const ScratchLibraries& l = Libs();
    if (l.sclose) l.sclose();
    if (l.stopCursor) l.stopCursor();
}

int32_t kv_Scratch::Scratch_scratchStartRecord(const std::string& flowPath) {
    const ScratchLibraries& l = Libs();
    return l.startRecord ? l.startRecord(flowPath) : 0;
}

int32_t kv_Scratch::Scratch_scratchStopRecord() {
    const ScratchLibraries& l = Libs();
    return l.stopRecord ? l.stopRecord() : 0;
}

void kv_Scratch::SaveScratch(const std::string& outputPath) {
    // The output never replaces the sound or the movement it is made from.
    if (outputPath.empty() || SameFile(outputPath, wavePath_) || SameFile(outputPath, flowPath_)) return;
    const int32_t offset = SaveStartOffset();
    // An earlier output is removed before the library writes the new one under the same name.
    if (FileThere(outputPath)) ZkToolBox2::WaitKill(outputPath);
    const ScratchLibraries& l = Libs();
    if (l.saveAudioStreamWithVolume)
        l.saveAudioStreamWithVolume(wavePath_, outputPath, flowPath_, offset, flowFactor_, Attenuation());
}

void kv_Scratch::Ende() {
    const ScratchLibraries& l = Libs();
    if (l.sclose) l.sclose();
    if (l.deleteBitmap) l.deleteBitmap();
    // With the handle at 0, a later CopyToWindow returns before touching the deleted bitmap.
    surface_ = 0;
}

// Forgets the borrowed objects only; the window and the library's surface stay. Keys then go
// nowhere, and the width of 0 makes both start offsets 0.
void kv_Scratch::UnloadAll() {
    element_ = nullptr;
    persistence_ = nullptr;
    interface_ = nullptr;
    toolbox_ = nullptr;
}

// Returns -1 for a missing file and keeps the current wave; otherwise 0. The path is set first
// because the restart reads it.
int32_t kv_Scratch::LoadSample(const std::string& path) {
    if (!FileThere(path)) return -1;
    wavePath_ = path;
    CloseScratchRestart();
    return 0;
}

void kv_Scratch::Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (layer_ == nullptr || parent == window::kNoWindow || width <= 0 || height <= 0) return;
    const window::Rect rect = window::Rect::FromSize(left, top, width, height);
    if (window_ == window::kNoWindow || !layer_->Exists(window_)) {
        window_ = layer_->Create(parent, rect, "kv_Scratch");
        layer_->SetHandler(window_, this);
    } else {
        if (layer_->Parent(window_) != parent) layer_->SetParent(window_, parent);
        layer_->SetRect(window_, rect);
    }
    CopyToWindow();
    layer_->Show(window_, true);
}

void kv_Scratch::OnMouseDown(const window::MouseEvent& e) {
    // A press at 310 on a width of 300 puts the line at 300, so it can't leave the surface.
    fadenPos_ = std::clamp(RoundHalfEven(e.x), 0, std::max(Width(), 0));
    PaintFadenFlow();
    dragging_ = true;
}

void kv_Scratch::OnMouseMove(const window::MouseEvent& e) {
    if (!dragging_) return;
    // This window takes no mouse capture, so a release outside it may go unseen. The layer's
    // button state ends such a drag at the next move.
    if (layer_ == nullptr || (layer_->ButtonState() & window::kButtonLeft) == 0) {
        dragging_ = false;
        return;
    }
    fadenPos_ = std::clamp(RoundHalfEven(e.x), 0, std::max(Width(), 0));
    PaintFadenFlow();
}

void kv_Scratch::OnMouseUp(const window::MouseEvent& e) {
    // The release places the line once more, also when no drag was under way.
    fadenPos_ = std::clamp(RoundHalfEven(e.x), 0, std::max(Width(), 0));
    PaintFadenFlow();
    dragging_ = false;
}

void kv_Scratch::OnKeyDown(const window::KeyEvent& e) {
    // Nothing is handled here: keys that reach this child window are passed on to the interface
    // object, and dropped once UnloadAll has cleared it.
    if (interface_ != nullptr) interface_->KeyDown(e.keyCode, e.shift);
}

void kv_Scratch::OnKeyUp(const window::KeyEvent& e) {
    if (interface_ != nullptr) interface_->KeyUp(e.keyCode, e.shift);
}

}  // namespace kv::skin
