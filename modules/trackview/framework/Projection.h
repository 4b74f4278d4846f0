#pragma once
// Between window pixels and the scene plane with the matrices current in the
// GL context, the visible part of the plane, and raw captures of the frame
// buffer. Everything here needs a current context.
#include <cstdint>
#include <string>

#include "modules/trackview/framework/MemBlock.h"
#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

// True while the window camera is rotated; set by the camera.
extern bool RotatedView;

CVec3 ProjectPoint(float x, float y, float z);
CVec3 UnprojectPoint(float wx, float wy, float depth);
struct PixelPos {
    int32_t x = 0, y = 0;
};
PixelPos ProjectToPixel(float x, float y, float z);
// Window coordinate to pixel: nearest integer, halves away from zero.
int32_t RoundToPixel(float v);
// The scene point under a pixel, on the plane of constant depth through
// (0, 0, zRef).
void PixelToPlane(int32_t px, int32_t py, float zRef, float& x, float& y);
CRectF GetVisibleRect(float zRef);

// Reads a rectangle of the frame buffer back and writes it headerless: rows
// bottom first, RGB bytes, each row zero-filled to the alignment.
class CViewportCapture : public CMemBlock {
public:
    bool SetCaptureRect(int32_t left, int32_t bottom, int32_t width, int32_t height);
    // 1, 2, 4 or 8; other values keep the alignment.
    void SetAlignment(int32_t bytes);
    bool WriteRaw(const std::string& path);

    int32_t RowBytes() const;

    int32_t left = 0, bottom = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    int32_t byteSize = 0;
    int32_t alignment = 4;
};

}  // namespace kv::trackview
