/*
 * Builds and tears down the control's window stack and carries the host's calls to the view.
 * Create makes the toolkit, then the frame in the host's window, then the view inside the frame;
 * the destructor undoes this in reverse. The UserFunction methods wrap the view and the stream
 * buffers in a CommandTarget and hand it to RunCommand. Dropped files take that same path, while
 * saving, colours and positions go to the view directly.
 */
#include "activex/waveeditor/WaveEditorControl.h"

#include "activex/waveeditor/CommandChannel.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "common/FileNames.h"
#include "platform/window/WindowLayer.h"

namespace kv::waveeditor {

CWaveStore& ProcessWaveStore() {
    // Made at the first call and destroyed with the other statics, so the controls made over it
    // must be deleted before then.
    static CWaveStore store;
    return store;
}

CKvWaveEditorCtrlCtrl::CKvWaveEditorCtrlCtrl(CWaveStore& store, waveeditor::MillisecondClock clock)
    : view_(store, std::move(clock)) {
    // Done in the body, when handler_ already exists, because an event from the view ends in that
    // member.
    view_.SetEvents(this);
}

CKvWaveEditorCtrlCtrl::~CKvWaveEditorCtrlCtrl() {
    // Cuts the event path first, so nothing the teardown sets off reaches the host's handler.
    view_.SetEvents(nullptr);
    // The view goes first, the frame last, the toolkit after both.
    view_.Destroy();
    // The listener calls into view_, so it goes before the frame is destroyed.
    frame_.RemoveBackBufferListener(bufferListener_);
    frame_.Destroy();
}

bool CKvWaveEditorCtrlCtrl::Create(window::WindowLayer& layer, uint32_t hostWindow, const Rect& rect) {
    // A non-null toolkit_ marks a created control, so a second Create is refused.
    if (toolkit_) return false;
    toolkit_ = std::make_unique<toolkit::Toolkit>(layer);
    // The frame fills the host's area from (0, 0), one pixel short of its
    // size as the control's client rectangle has it.
    const toolkit::Rect area{0, 0, rect.width - 1, rect.height - 1};
    // Both hooks capture this and are set before the window exists, so they are ready for whatever
    // its creation triggers.
    bufferListener_ = frame_.AddBackBufferListener([this](gfx::Picture&) { view_.OnBackBufferReplaced(); });
    frame_.SetFileDropHandler([this](const std::vector<std::string>& files) { OnFilesDropped(files); });
    // Right and bottom are the last pixel inside: left 10 and width 640 give 649 here and 639 in
    // area. The view is tried only if the frame succeeded.
    if (!frame_.CreateInWindow(
            *toolkit_, toolkit::Rect{rect.left, rect.top, rect.left + rect.width - 1, rect.top + rect.height - 1},
            hostWindow, 1, toolkit::kChildWindow, 0) ||
        !view_.Create(area, &frame_, 1, toolkit::kStretchX | toolkit::kStretchY, 0)) {
        frame_.Destroy();
        // Goes after the frame, which was created on this toolkit, and clears the created mark.
        toolkit_.reset();
        return false;
    }
    view_.SetFocus();
    view_.ReDraw();
    return true;
}

void CKvWaveEditorCtrlCtrl::SetRect(const Rect& rect) {
    // Moves only the frame; the view was created with the stretch flags for both directions.
    frame_.Move(toolkit::Rect{rect.left, rect.top, rect.left + rect.width - 1, rect.top + rect.height - 1}, true);
}

void CKvWaveEditorCtrlCtrl::Tick() {
    view_.Tick();
    // The view is ticked even before Create, the toolkit only once there is one.
    if (toolkit_) toolkit_->Tick();
}

void CKvWaveEditorCtrlCtrl::OnFilesDropped(const std::vector<std::string>& files) {
    // Further files are ignored, and the command's answer is dropped.
    if (!files.empty()) UserFunctionS("Load", files.front());
}

int32_t CKvWaveEditorCtrlCtrl::UserFunction(std::string_view command) {
    // Holds two references and lives for one call, so building it each time costs next to nothing.
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command);
}
int32_t CKvWaveEditorCtrlCtrl::UserFunctionL(std::string_view command, int32_t parameter) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, parameter);
}
int32_t CKvWaveEditorCtrlCtrl::UserFunctionLL(std::string_view command, int32_t first, int32_t second) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, first, second);
}
int32_t CKvWaveEditorCtrlCtrl::UserFunctionF(std::string_view command, float parameter) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, parameter);
}
int32_t CKvWaveEditorCtrlCtrl::UserFunctionS(std::string_view command, std::string_view parameter) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, parameter);
}
int32_t CKvWaveEditorCtrlCtrl::UserFunctionSSS(std::string_view command, std::string_view first,
                                               std::string_view second, std::string_view third) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, first, second, third);
}
int32_t CKvWaveEditorCtrlCtrl::UserFuntionLLL(std::string_view command, int32_t first, int32_t second, int32_t third) {
    CommandTarget t{view_, buffers_};
    return RunCommand(t, command, first, second, third);
}

int32_t CKvWaveEditorCtrlCtrl::SaveMix(std::string_view fileName) {
    // A wave file gets its header whichever of the two extensions names it.
    const std::string extension = GetExtension(fileName);
    // "take.wav" is saved with a header; "take.raw" or a name without an extension is saved
    // without one.
    const bool header = !extension.empty() && (EqualFolded(extension, "w2v") || EqualFolded(extension, "wav"));
    return view_.Document().Save(std::string(fileName), false, header) ? 1 : 0;
}

int32_t CKvWaveEditorCtrlCtrl::Save(std::string_view fileName, int32_t withHeader) {
    return view_.Document().Save(std::string(fileName), false, withHeader != 0) ? 1 : 0;
}

void CKvWaveEditorCtrlCtrl::SetColorBack(int32_t top, int32_t bottom) {
    // The mask keeps the low 24 bits, so a negative number still gives a colour.
    view_.Painter().SetBackgroundColours(uint32_t(top) & 0xFFFFFF, uint32_t(bottom) & 0xFFFFFF);
}

void CKvWaveEditorCtrlCtrl::GetMarkierung(int32_t& start, int32_t& end) {
    // Positions are cut to 32 bits, as in the string commands.
    start = int32_t(view_.GetSelectionStart());
    end = int32_t(view_.GetSelectionEnd());
}

void CKvWaveEditorCtrlCtrl::GetScrollPosX(int32_t& start, int32_t& end, int32_t& total) {
    start = int32_t(view_.GetViewStart());
    end = int32_t(view_.GetViewEnd());
    total = int32_t(view_.GetLengthSamples());
}

}  // namespace kv::waveeditor
