/*
 * Hosts a wave editor control inside the scene and turns its notices into skin commands.
 * CreateElement chooses the sample path and makes the control, but the control's window has to
 * wait for a canvas and a real size. EnsureWindow therefore runs from both loading and painting,
 * and the first call that finds everything ready creates it. After UnloadAll there is no control,
 * and painting and ticking do nothing.
 */
#include "skin/widgets/ZkWaveEditor2.h"

#include "common/CaseFolding.h"
#include "kv/waveeditor/waveeditor.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/widgets/ControlLibraries.h"

namespace kv::skin {

ZkWaveEditor2::ZkWaveEditor2() : MusicWidget(FormsOf(MusicWidgetKind::WaveEditor2)) {}

ZkWaveEditor2::~ZkWaveEditor2() = default;

void ZkWaveEditor2::CreateElement(ZkElementContext& context) {
    MusicWidget::CreateElement(context);
    if (!BPersistenz.empty() && Persistence() != nullptr)
        samplepath_ = Persistence()->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
    // A stored path wins, but an empty one falls back to the skin's special.
    if (samplepath_.empty()) {
        // Relative to the application folder; the skin writes "\" as the separator.
        std::string relative = GetSpecialValue("SAMPLEPATH");
        for (char& c : relative)
            if (c == '\\') c = '/';
        // Takes the first folder that isn't empty: interface, context, then source master.
        std::string folder = Interface() ? Interface()->appPath : std::string();
        if (folder.empty()) folder = context.applikationspfad;
        if (folder.empty() && context.sourcemaster != nullptr) folder = context.sourcemaster->AppPath();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        samplepath_ = folder + relative;
    }
    formName_ = ascii::EqualNoCase(GetSpecialValue("NEWEditor"), "true") ? "kVEditorNew" : "kVEditor";
    control_ = MakeWaveEditorControl(context.applikationspfad);
    if (!control_) return;
    // The handler captures this, so it must not outlive the element. A notice "X" goes out as the
    // command value "WE_X".
    control_->SetEventHandler([this](std::string_view notice) {
        if (Interface() != nullptr)
            Interface()->BefehlDown(BName, "WE_" + std::string(notice), BName, ElementIndex(), "");
    });
}

bool ZkWaveEditor2::EnsureWindow() {
    if (windowMade_) return true;
    if (!control_ || Canvas() == nullptr || BWidth <= 0 || BHeight <= 0) return false;
    windowMade_ =
        control_->Create(Canvas()->Layer(), Canvas()->hwnd(), KvWaveEditorCtrl::Rect{BLeft, BTop, BWidth, BHeight});
    // A sample asked for before the window was there loads now.
    if (windowMade_ && loadPending_) {
        loadPending_ = false;
        control_->LoadMix(samplepath_);
    }
    return windowMade_;
}

void ZkWaveEditor2::LoadTheSample() {
    loadPending_ = true;
    EnsureWindow();
}

void ZkWaveEditor2::LoadGraphics(ZkSourceMaster* sourcemaster) {
    MusicWidget::LoadGraphics(sourcemaster);
    LoadTheSample();
}

void ZkWaveEditor2::LoadSample(const std::string& wavePath, ZkSourceMaster*) {
    samplepath_ = wavePath;
    LoadTheSample();
}

void ZkWaveEditor2::Paint() {
    if (!EnsureWindow()) return;
    control_->SetRect(KvWaveEditorCtrl::Rect{BLeft, BTop, BWidth, BHeight});
}

void ZkWaveEditor2::PushMe(bool) {
    // Each push switches between 0 and 2; the argument plays no part.
    clickState_ = clickState_ >= 2 ? 0 : 2;
    Paint();
}

void ZkWaveEditor2::TickControl() {
    if (control_ && windowMade_ && control_->WantsTicks()) control_->Tick();
}

void ZkWaveEditor2::UnloadAll() {
    // Detached first, so that no notice reaches the element while the control is being torn down.
    if (control_) control_->SetEventHandler(nullptr);
    control_.reset();
    // EnsureWindow trusts this flag before it looks at control_; left true, the next Paint would
    // use a null control.
    windowMade_ = false;
    MusicWidget::UnloadAll();
}

}  // namespace kv::skin
