// The host's calls on scratch elements: each finds the element by its index
// and passes the call on; an index that names no element answers 0.
#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

int32_t ZkAppMaster2::ScratchLoadSample(int32_t elementindex, const std::string& waveFilePath) {
    if (ZkElement* e = Element(elementindex)) e->LoadSample(waveFilePath, nullptr);
    return 0;
}

int32_t ZkAppMaster2::InitScratchWindow(int32_t elementindex, const std::string& WaveFile, const std::string& SaveFile,
                                        const std::string& Flowfile, const std::string& TempFile, int32_t fadenpos,
                                        int32_t flowfaktor) {
    if (ZkElement* e = Element(elementindex))
        e->InitScratch(WaveFile, SaveFile, Flowfile, TempFile, fadenpos, flowfaktor);
    return 0;
}

int32_t ZkAppMaster2::ScratchRefresh(int32_t elementindex) {
    if (ZkElement* e = Element(elementindex)) e->PaintFadenFlow();
    return 0;
}

bool ZkAppMaster2::ScratchStartLiveScratch(int32_t elementindex, int32_t scratchAreaLeft, int32_t scratchAreaRight,
                                           int32_t scratchAreaTop, int32_t scratchAreaBottom) {
    ZkElement* e = Element(elementindex);
    if (e == nullptr) return false;
    int32_t sceneLeft = 0;
    int32_t sceneTop = 0;
    if (const ZkSceneWindow* w = Window(GetSceneIndex(e->scene))) {
        sceneLeft = RoundHalfEven(double(w->left()) / TwipsPerPixelX);
        sceneTop = RoundHalfEven(double(w->top()) / TwipsPerPixelY);
    }
    return e->LiveScratchStart(scratchAreaLeft + sceneLeft, scratchAreaRight + sceneLeft, scratchAreaTop + sceneTop,
                               scratchAreaBottom + sceneTop);
}

bool ZkAppMaster2::ScratchStopLiveScratch(int32_t elementindex) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->LiveScratchStop() : false;
}

int32_t ZkAppMaster2::Scratch_DoLiveScratchControl(int32_t elementindex) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->DoLiveScratchControl() : 0;
}

int32_t ZkAppMaster2::SetScratchTempFile(int32_t elementindex, const std::string& tempPath) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetTempFile(tempPath) : 0;
}

int32_t ZkAppMaster2::SetScratchFadenPosition(int32_t elementindex, int32_t fadenpos) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetFadenPosition(fadenpos) : 0;
}

int32_t ZkAppMaster2::SetScratchSaveFile(int32_t elementindex, const std::string& saveFilePath) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetSaveFile(saveFilePath) : 0;
}

int32_t ZkAppMaster2::SetScratchWaveFile(int32_t elementindex, const std::string& wavFilePath) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetWaveFile(wavFilePath) : 0;
}

int32_t ZkAppMaster2::SetScratchFlowFaktor(int32_t elementindex, int32_t flowfaktor) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetFlowFaktor(flowfaktor) : 0;
}

int32_t ZkAppMaster2::SetScratchFlowFile(int32_t elementindex, const std::string& flowFilePath) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetFlowFile(flowFilePath) : 0;
}

int32_t ZkAppMaster2::ScratchSaveFile(int32_t elementindex, const std::string& path) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SaveScratchFile(path) : 0;
}

int32_t ZkAppMaster2::ScratchSetVolume(int32_t elementindex, int32_t volume) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->SetScratchVolume(volume) : 0;
}

int32_t ZkAppMaster2::GetScratchFadenPosition(int32_t elementindex) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->GetFadenPosition() : 0;
}

int32_t ZkAppMaster2::Scratch_StartRecord(int32_t elementindex, const std::string& strFlowFile) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->Scratch_StartRecord(strFlowFile) : 0;
}

int32_t ZkAppMaster2::Scratch_StopRecord(int32_t elementindex) {
    ZkElement* e = Element(elementindex);
    return e != nullptr ? e->Scratch_StopRecord() : 0;
}

}  // namespace kv::skin
