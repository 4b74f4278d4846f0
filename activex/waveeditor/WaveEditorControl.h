/*
 * Declares the control that a host drives through the KvWaveEditorCtrl interface. Calls come in
 * three ways, as direct methods, by method name through Invoke, or as text through the
 * UserFunction methods, and those that act end at the same view. Bools from the view become 1 or 0
 * on the way out, and events travel back from the view to the host's handler. Create must succeed
 * before there is a window, but the view and the buffer table exist from construction.
 */
#pragma once
// The wave editor control: a toolkit frame embedded in the host's window
// with the editor view over the whole of it. It holds no editing logic:
// every method goes to the view, the seven UserFunction methods through the
// string command tables.

#include <memory>

#include "activex/waveeditor/StreamBuffers.h"
#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/view/WaveEditView.h"
#include "activex/waveeditor/view/WaveViewEvents.h"
#include "kv/waveeditor/waveeditor.h"

namespace kv::waveeditor {

class CWaveStore;

// The store all controls of the process share; made on first use and gone
// with the library.
CWaveStore& ProcessWaveStore();

// The events interface is inherited privately, so only the control itself can pass itself to the
// view as a listener.
class CKvWaveEditorCtrlCtrl : public KvWaveEditorCtrl, private waveview::IWaveViewEvents {
public:
    // The store is taken by reference and must outlive the control. The clock goes straight to the
    // view.
    explicit CKvWaveEditorCtrlCtrl(CWaveStore& store,
                                   waveeditor::MillisecondClock clock = waveeditor::SteadyMilliseconds);
    ~CKvWaveEditorCtrlCtrl() override;

    bool Create(window::WindowLayer& layer, uint32_t hostWindow, const Rect& rect) override;
    void SetRect(const Rect& rect) override;
    // Replaces the earlier handler; an empty one switches the events off.
    void SetEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
    void Tick() override;
    bool WantsTicks() const override { return view_.WantsTicks(); }
    // Keeps the span, not a copy of the samples, so the host's memory must stay alive until the
    // handle is released.
    int32_t RegisterStreamBuffer(std::span<int16_t> stereoFrames) override { return buffers_.Register(stereoFrames); }
    void ReleaseStreamBuffer(int32_t handle) override { buffers_.Release(handle); }
    // Takes the host's span directly, with no handle and no frame count: the whole span is passed
    // to the view.
    void Stream(std::span<int16_t> stereoFrames) override { view_.Stream(stereoFrames); }
    bool Invoke(std::string_view name, std::vector<Value>& args, Value& result) override;

    int32_t UserFunction(std::string_view command) override;
    int32_t UserFunctionL(std::string_view command, int32_t parameter) override;
    int32_t UserFunctionLL(std::string_view command, int32_t first, int32_t second) override;
    int32_t UserFunctionF(std::string_view command, float parameter) override;
    int32_t UserFunctionS(std::string_view command, std::string_view parameter) override;
    int32_t UserFunctionSSS(std::string_view command, std::string_view first, std::string_view second,
                            std::string_view third) override;
    int32_t UserFuntionLLL(std::string_view command, int32_t first, int32_t second, int32_t third) override;
    void Copy() override { view_.Copy(); }
    int32_t Paste() override { return view_.Paste() ? 1 : 0; }
    // Calls CutWithCopy, so it matches the command "CutWithCopyToClipBoard" and not the command
    // "Cut".
    int32_t Cut() override { return view_.CutWithCopy() ? 1 : 0; }
    int32_t Trim() override { return view_.Trim() ? 1 : 0; }
    // Uses the same fixed 1.0 as the command "Normalize".
    int32_t Normalize() override { return view_.Normalize(1.0) ? 1 : 0; }
    int32_t InsertSilence() override { return view_.InsertSilence() ? 1 : 0; }
    int32_t SetSilence() override { return view_.SetSilence() ? 1 : 0; }
    int32_t SetSilencePerFX() override { return SetSilence(); }
    // The type is passed on unchecked; the 1 or 0 is the view's verdict.
    int32_t FadeIn(int32_t type) override { return view_.FadeIn(type) ? 1 : 0; }
    int32_t FadeOut(int32_t type) override { return view_.FadeOut(type) ? 1 : 0; }
    int32_t SaveMix(std::string_view fileName) override;
    int32_t Save(std::string_view fileName, int32_t withHeader) override;
    int32_t Load(std::string_view fileName) override { return view_.Load(std::string(fileName)) ? 1 : 0; }
    void SetColorWelle(int32_t, int32_t, int32_t) override {}
    void SetColorBack(int32_t top, int32_t bottom) override;
    int32_t Undo() override { return view_.Undo() ? 1 : 0; }
    int32_t Redo() override { return view_.Redo() ? 1 : 0; }
    void GetMarkierung(int32_t& start, int32_t& end) override;
    void ZoomIn() override {}
    void ZoomOut() override {}
    void SelectAll() override {}
    void SavePart(std::string_view) override {}
    void PlaySound(bool) override {}
    void StopSound() override {}
    void SetTimerElapse(int32_t) override {}
    void EnableMouseWheel(bool) override {}
    void SetColorMisc(int32_t, int32_t, int32_t) override {}
    void SetScrollPosX(int32_t, int32_t) override {}
    void GetScrollPosX(int32_t& start, int32_t& end, int32_t& total) override;
    void SetScrollSpeed(int16_t) override {}
    float GetZoom() override { return 0.0f; }
    void EnableMouseActions(bool) override {}
    bool IsChanged() override { return true; }
    void SetFaden(float) override {}
    float GetFaden() override { return 0.0f; }
    double GetFaden2() override { return 0.0; }
    std::string GetDropFile() override { return view_.GetDropFile(); }
    // Same as Load, whatever the extension; only SaveMix looks at that.
    int32_t LoadMix(std::string_view fileName) override { return Load(fileName); }
    // Takes hundredths: 50 becomes 0.5 for the command "Zoom". Going through the command table
    // means the name must stay in step with the float table, or the call quietly does nothing.
    void SetZoom(float value) override { UserFunctionF("Zoom", value * 0.01f); }
    void test() override {}
    void AboutBox() override {}

    waveview::CWaveEditView& View() { return view_; }
    toolkit::FrameWindow& Frame() { return frame_; }
    // Null until Create has built the toolkit, and null again after a failed Create.
    toolkit::Toolkit* GetToolkit() { return toolkit_.get(); }

private:
    void WaveEditorEvent(std::string_view name, std::string_view, std::string_view) override {
        // Forwards the event's name only; the two further strings do not reach the host.
        if (handler_) handler_(name);
    }
    // Files dropped on the control: the first loads, as the command "Load".
    void OnFilesDropped(const std::vector<std::string>& files);

    // The frame goes after the view (members go in reverse order).
    std::unique_ptr<toolkit::Toolkit> toolkit_;
    // Declared after toolkit_ and before view_, so it is destroyed after the view and before the
    // toolkit. Moving one of these members changes the teardown.
    toolkit::FrameWindow frame_;
    waveview::CWaveEditView view_;
    // Belongs to this control, so a handle from one control means nothing to another.
    StreamBuffers buffers_;
    EventHandler handler_;
    // The number AddBackBufferListener gave in Create, kept so that the destructor can remove that
    // listener.
    int bufferListener_ = 0;
};

}  // namespace kv::waveeditor
