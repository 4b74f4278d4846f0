/*
 * Passes each export straight to the one process-wide blender, so the calls work on shared state:
 * Blend uses the dimensions, images and parameters set before it, and draws nothing unless Begin
 * has built a mask that End has not dropped.
 */
#include "gfx/blender/Fader.h"

#include "gfx/blender/TransitionBlender.h"

using kv::gfx::ProcessBlender;

extern "C" {
void SetDimensions(int32_t width, int32_t height) { ProcessBlender().SetDimensions(width, height); }
void SetSource0(void* data, int32_t pitch, int32_t left, int32_t top) {
    ProcessBlender().SetSource0(data, pitch, left, top);
}
void SetSource1(void* data, int32_t pitch, int32_t left, int32_t top) {
    ProcessBlender().SetSource1(data, pitch, left, top);
}
void SetDestination(void* data, int32_t pitch, int32_t left, int32_t top) {
    ProcessBlender().SetDestination(data, pitch, left, top);
}
void SetParam(const char* name, int32_t value) { ProcessBlender().SetParam(name, value); }
void Begin() { ProcessBlender().begin(); }
int32_t Blend(float position) { return ProcessBlender().Blend(position); }
void End() { ProcessBlender().end(); }
}
