#pragma once
// The arranger window's GL state helpers: its default state, a cache that
// lets an overlay switch blending and depth testing and put them back, the
// saved blend function, the perspective camera and small read-backs.
#include <cstdint>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

void GLResetState();
void GLSetStateByIndex(int index, bool on);
void GLEnableCap(uint32_t cap, bool on);
void GLRestoreCap(uint32_t cap);
void GLSaveBlendFunc();
void GLSetBlendFunc(uint32_t source, uint32_t destination);
void GLRestoreBlendFunc();
// Perspective (near 0.1, far 2000) and look-at on the projection matrix; a
// negative aspect takes the viewport's.
void GLSetCamera(CVec3 eye, CVec3 centre, CVec3 up, bool pushMatrix, float fovy, float aspect);
void GLReadPixelsRGB(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer, int32_t alignment);
void GLGetViewport(int32_t out[4]);
// Forgets the cached capability values (a fresh context starts from false).
void GLResetCapCache();

}  // namespace kv::trackview
