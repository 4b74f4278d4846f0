#pragma once
// The record of one frame that the module fills and hands through the
// tracks to the clip active on each.
#include "modules/animator/Vector3.h"

namespace kv::animator {

class GlApi;
class CSceneCamera;
class CSceneLight;

// One per object track; kept zeroed by the module for the camera functions.
struct PerTrackSlot {
    double position[3] = {0.0, 0.0, 0.0};
    int weight = 0;
};

struct RenderContext {
    double aspect = 4.0 / 3.0;
    double time = 0.0;  // beats; a clip sees the song time plus its entry's offset
    double framePeriod = 0.0;
    double tempo = 0.0;
    int viewWidth = 0;
    int viewHeight = 0;
    // The five buffer words of the track drawing now.
    void* bufferAddress = nullptr;
    int bufferLen = 0;
    int unnamedWord = 0;
    int stereoBuffer = 0;
    int ringBuffer = 0;
    CSceneCamera* camera = nullptr;
    CSceneLight* light = nullptr;
    int reserved = 0;
    PerTrackSlot* slot = nullptr;
    int slotCount = 0;
    CColorRGBA ambient;
    CColorRGBA diffuse;
    GlApi* gl = nullptr;  // never null while a frame draws
};

}  // namespace kv::animator
