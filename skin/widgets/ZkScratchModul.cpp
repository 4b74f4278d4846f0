/*
 * Shows a sample's waveform on a scratch surface laid over the element and passes the host's calls
 * on to it. CreateElement settles the application path, lets the specials and the stored value
 * choose colour and sample, then builds the surface and loads the sample. Before that, and again
 * after UnloadAll, surface_ is null: the forwarding calls then do nothing and answer a fixed
 * value, so a host may make them at either time. InitScratch and LoadSample set their values first
 * and finish with CloseScratchRestart.
 */
#include "skin/widgets/ZkScratchModul.h"

#include "common/CaseFolding.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

ZkScratchModul::ZkScratchModul() : MusicWidget(FormsOf(MusicWidgetKind::ScratchModul)) {}

ZkScratchModul::~ZkScratchModul() = default;

void ZkScratchModul::CreateElement(ZkElementContext& context) {
    // The path has to be complete before the base class runs, because TakeSpecial puts it in front
    // of the sample path. The interface's path wins over the context's; the source master is asked
    // only when both are empty.
    appPath_ = context.applikationspfad;
    if (context.interfaceobject != nullptr && !context.interfaceobject->appPath.empty())
        appPath_ = context.interfaceobject->appPath;
    if (appPath_.empty() && context.sourcemaster != nullptr) appPath_ = context.sourcemaster->AppPath();
    // The application path ends in the skin's separator "\".
    while (!appPath_.empty() && (appPath_.back() == '\\' || appPath_.back() == '/')) appPath_.pop_back();
    // One "/" ends the path: "C:\App\" becomes "C:\App/", its inner separators untouched. An empty
    // path stays empty, since a lone "/" would turn a relative sample path into one from the root.
    if (!appPath_.empty()) appPath_ += '/';
    MusicWidget::CreateElement(context);
    // A stored value replaces the skin's sample, also when it is empty.
    if (!BPersistenz.empty() && Persistence() != nullptr)
        samplepath_ = Persistence()->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
    surface_ = std::make_unique<kv_Scratch>(Layer(), appPath_);
    surface_->CreateElement(this, Persistence(), Interface(), Toolbox(), colourText_);
    // The wave file reaches the surface only through surface_, so this has to follow its creation.
    if (!samplepath_.empty()) LoadSample(samplepath_);
}

void ZkScratchModul::TakeSpecial(ZkElementContext&, const std::string& name, const std::string& value) {
    if (ascii::EqualNoCase(name, "FORECOLOR")) {
        if (!value.empty()) colourText_ = ZkToolBox2::RGBHexen(value);
    } else if (ascii::EqualNoCase(name, "SamplePath")) {
        // A path already present, from an earlier special or from SetSamplepath, is kept.
        if (value.empty() || !samplepath_.empty()) return;
        // The skin writes "\" as the separator.
        std::string relative = value;
        for (char& c : relative)
            if (c == '\\') c = '/';
        samplepath_ = appPath_ + relative;
    }
}

void ZkScratchModul::Paint() {
    if (surface_ && Canvas() != nullptr) surface_->Place(Canvas()->hwnd(), BLeft, BTop, BWidth, BHeight);
}

void ZkScratchModul::UnloadAll() {
    if (surface_) {
        // Ende comes before the surface is unloaded and freed. The reset then turns later host
        // calls into no-ops.
        surface_->Ende();
        surface_->UnloadAll();
    }
    surface_.reset();
    MusicWidget::UnloadAll();
}

int32_t ZkScratchModul::InitScratch(const std::string& WaveFile, const std::string& SaveFile,
                                    const std::string& Flowfile, const std::string& TempFile, int32_t fadenpos,
                                    int32_t flowfaktor) {
    SetWaveFile(WaveFile);
    SetSaveFile(SaveFile);
    SetFlowFile(Flowfile);
    SetTempFile(TempFile);
    SetFadenPosition(fadenpos);
    SetFlowFaktor(flowfaktor);
    // One restart after the last setter, so that it finds all six values in place.
    CloseScratchRestart();
    return 0;
}

int32_t ZkScratchModul::SetWaveFile(const std::string& path) {
    if (surface_) surface_->SetWavFile(path);
    return 0;
}

int32_t ZkScratchModul::SetFlowFile(const std::string& path) {
    if (surface_) surface_->SetFloFile(path);
    return 0;
}

int32_t ZkScratchModul::SetSaveFile(const std::string& path) {
    if (surface_) surface_->SetSaveFile(path);
    return 0;
}

int32_t ZkScratchModul::SetTempFile(const std::string& path) {
    if (surface_) surface_->SetTmpFile(path);
    return 0;
}

int32_t ZkScratchModul::SetFadenPosition(int32_t position) {
    if (surface_) surface_->SetScratchFadenPos(position);
    return 0;
}

// 0 means a missing surface as well as a position of 0.
int32_t ZkScratchModul::GetFadenPosition() { return surface_ ? surface_->GetScratchFadenPos() : 0; }

int32_t ZkScratchModul::SetFlowFaktor(int32_t flowfaktor) {
    if (surface_) surface_->SetFlowFaktor(flowfaktor);
    return 0;
}

int32_t ZkScratchModul::SetScratchVolume(int32_t volume) {
    if (surface_) surface_->SetVolume(volume);
    return 0;
}

void ZkScratchModul::LoadSample(const std::string& path, ZkSourceMaster*) {
    // No test that the file is there: a missing one gives length 0.
    if (!path.empty()) SetWaveFile(path);
    // Also runs for an empty path, with the wave file left as it was set before.
    CloseScratchRestart();
}

void ZkScratchModul::CloseScratchRestart() {
    if (surface_) surface_->CloseScratchRestart();
}

void ZkScratchModul::PaintFadenFlow() {
    if (surface_) surface_->PaintFadenFlow();
}

bool ZkScratchModul::LiveScratchStart(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    // The reading at the start is the zero point for DoLiveScratchControl: with 500 here and 620
    // later, that method answers 120.
    if (surface_) liveStartReading_ = surface_->StartLiveScratch(left, right, top, bottom);
    return true;
}

int32_t ZkScratchModul::DoLiveScratchControl() {
    if (!surface_) return 0;
    return surface_->Do_LiveScratchControl() - liveStartReading_;
}

bool ZkScratchModul::LiveScratchStop() {
    if (surface_) surface_->StopLiveScratch();
    return false;
}

int32_t ZkScratchModul::Scratch_StartRecord(const std::string& strFlowFile) {
    return surface_ ? surface_->Scratch_scratchStartRecord(strFlowFile) : 0;
}

int32_t ZkScratchModul::Scratch_StopRecord() { return surface_ ? surface_->Scratch_scratchStopRecord() : 0; }

int32_t ZkScratchModul::SaveScratchFile(const std::string& path) {
    if (surface_) surface_->SaveScratch(path);
    return 0;
}

}  // namespace kv::skin
