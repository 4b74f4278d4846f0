#include "gfx/blender/Fader.h"

#include "gfx/blender/TransitionBlender.h"

using kv::gfx::processBlender;

extern "C" {
void SetDimensions(int32_t width, int32_t height) { processBlender().setDimensions(width, height); }
void SetSource0(void* data, int32_t pitch, int32_t left, int32_t top) {
    processBlender().setSource0(data, pitch, left, top);
}
void SetSource1(void* data, int32_t pitch, int32_t left, int32_t top) {
    processBlender().setSource1(data, pitch, left, top);
}
void SetDestination(void* data, int32_t pitch, int32_t left, int32_t top) {
    processBlender().setDestination(data, pitch, left, top);
}
void SetParam(const char* name, int32_t value) { processBlender().setParam(name, value); }
void Begin() { processBlender().begin(); }
int32_t Blend(float position) { return processBlender().blend(position); }
void End() { processBlender().end(); }
}
