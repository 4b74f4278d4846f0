// The host's calls on scratch elements: each finds the element by its index
// and passes the call on; an index that names no element answers 0.
#include <utility>

#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {
namespace {

// The element's answer to the call, or fallback without an element.
template <class Result, class Member, class... Args>
Result Forward(ZkElement* e, Member member, Result fallback, Args&&... args) {
    // Result is deduced from fallback alone, so the caller's fallback fixes the return type: false
    // makes it bool, 0 makes it int32_t. The cast brings the member's own answer to that type. The
    // arguments are forwarded as references, so a path given here reaches the member without a
    // copy made on the way.
    return e != nullptr ? static_cast<Result>((e->*member)(std::forward<Args>(args)...)) : fallback;
}

}  // namespace

// The element gets a null second argument here, while the UB_LoadSample command hands over the
// engine's source master. The answer is 0 whether or not an element was found, so it tells the
// host nothing about the load.
int32_t ZkAppMaster2::ScratchLoadSample(int32_t elementindex, const std::string& waveFilePath) {
    if (ZkElement* e = Element(elementindex)) e->LoadSample(waveFilePath, nullptr);
    return 0;
}

// What InitScratch answers is dropped. The host gets 0 in each case, so a host that needs to know
// the state has to ask for it by another call.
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

// The host gives the scratch area in pixels relative to the scene window; the element gets it with
// the window's position added. With a window left of 3000 twips at 15 twips per pixel the offset
// is 200, so an area left of 10 goes on as 210.
bool ZkAppMaster2::ScratchStartLiveScratch(int32_t elementindex, int32_t scratchAreaLeft, int32_t scratchAreaRight,
                                           int32_t scratchAreaTop, int32_t scratchAreaBottom) {
    ZkElement* e = Element(elementindex);
    if (e == nullptr) return false;
    int32_t sceneLeft = 0;
    int32_t sceneTop = 0;
    // When the element's scene has no window, both offsets stay 0 and the area is passed on as it
    // came.
    if (const ZkSceneWindow* w = Window(GetSceneIndex(e->scene))) {
        // The division is done in double because an integer division would cut the fraction off
        // before the rounding could see it.
        sceneLeft = RoundHalfEven(double(w->left()) / TwipsPerPixelX);
        sceneTop = RoundHalfEven(double(w->top()) / TwipsPerPixelY);
    }
    return e->LiveScratchStart(scratchAreaLeft + sceneLeft, scratchAreaRight + sceneLeft, scratchAreaTop + sceneTop,
                               scratchAreaBottom + sceneTop);
}

bool ZkAppMaster2::ScratchStopLiveScratch(int32_t elementindex) {
    // The fallback false makes Forward return bool, so a missing element reads like an element
    // that answered false.
    return Forward(Element(elementindex), &ZkElement::LiveScratchStop, false);
}

int32_t ZkAppMaster2::Scratch_DoLiveScratchControl(int32_t elementindex) {
    return Forward(Element(elementindex), &ZkElement::DoLiveScratchControl, 0);
}

int32_t ZkAppMaster2::SetScratchTempFile(int32_t elementindex, const std::string& tempPath) {
    return Forward(Element(elementindex), &ZkElement::SetTempFile, 0, tempPath);
}

int32_t ZkAppMaster2::SetScratchFadenPosition(int32_t elementindex, int32_t fadenpos) {
    return Forward(Element(elementindex), &ZkElement::SetFadenPosition, 0, fadenpos);
}

int32_t ZkAppMaster2::SetScratchSaveFile(int32_t elementindex, const std::string& saveFilePath) {
    return Forward(Element(elementindex), &ZkElement::SetSaveFile, 0, saveFilePath);
}

int32_t ZkAppMaster2::SetScratchWaveFile(int32_t elementindex, const std::string& wavFilePath) {
    return Forward(Element(elementindex), &ZkElement::SetWaveFile, 0, wavFilePath);
}

int32_t ZkAppMaster2::SetScratchFlowFaktor(int32_t elementindex, int32_t flowfaktor) {
    return Forward(Element(elementindex), &ZkElement::SetFlowFaktor, 0, flowfaktor);
}

int32_t ZkAppMaster2::SetScratchFlowFile(int32_t elementindex, const std::string& flowFilePath) {
    return Forward(Element(elementindex), &ZkElement::SetFlowFile, 0, flowFilePath);
}

int32_t ZkAppMaster2::ScratchSaveFile(int32_t elementindex, const std::string& path) {
    return Forward(Element(elementindex), &ZkElement::SaveScratchFile, 0, path);
}

// The volume is handed on unchecked; a range, if there is one, is the element's business.
int32_t ZkAppMaster2::ScratchSetVolume(int32_t elementindex, int32_t volume) {
    return Forward(Element(elementindex), &ZkElement::SetScratchVolume, 0, volume);
}

// A 0 can be the element's own answer or the sign that the index names no element; the two look
// alike to the host.
int32_t ZkAppMaster2::GetScratchFadenPosition(int32_t elementindex) {
    return Forward(Element(elementindex), &ZkElement::GetFadenPosition, 0);
}

int32_t ZkAppMaster2::Scratch_StartRecord(int32_t elementindex, const std::string& strFlowFile) {
    return Forward(Element(elementindex), &ZkElement::Scratch_StartRecord, 0, strFlowFile);
}

int32_t ZkAppMaster2::Scratch_StopRecord(int32_t elementindex) {
    return Forward(Element(elementindex), &ZkElement::Scratch_StopRecord, 0);
}

}  // namespace kv::skin
