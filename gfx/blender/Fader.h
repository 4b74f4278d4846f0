#pragma once
// Exports of the fader library, bound by name by the skin.

#include <cstdint>

extern "C" {
void SetDimensions(int32_t width, int32_t height);
void SetSource0(void* data, int32_t pitch, int32_t left, int32_t top);
void SetSource1(void* data, int32_t pitch, int32_t left, int32_t top);
void SetDestination(void* data, int32_t pitch, int32_t left, int32_t top);
void SetParam(const char* name, int32_t value);
void Begin();
int32_t Blend(float position);
void End();
}
