#pragma once
// The drawing surface through which a skin element shows a picture: one
// bitmap record (a rectangle inside a picture of the source table, a caption
// or none) drawn into a canvas's retained picture, and the window shape cut
// from a canvas picture or read from a mask file.
//
// No copy reads or writes outside a picture: source rectangles sticking out of
// the picture, phase rows from numbers out of range and areas larger than the
// canvas are clipped (phases clamp into 1..Phases).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"
#include "skin/elements/ElementServices.h"
#include "skin/elements/ZkText.h"
#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ZkElement;
class ZkInterface;
class ZkSourceMaster;
class ZkTransferBitmap;

// One run of a mask file: Left <= x < Right, Top <= y < Bottom.
struct MaskRect {
    int16_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

// The runs of opaque pixels (those whose colour is not `transparency`,
// 0x00BBGGRR) of a picture, row by row: each row ends with one run, empty
// when the row ends in transparent pixels.
std::vector<MaskRect> ScanMaskRuns(const gfx2d::SurfaceView& picture, uint32_t transparency);
// Writes a mask file: marker length 8, "KuvoMask", the count and the records
// 0 (all zero) to n. Through a temporary file renamed into place; false when
// it cannot be written.
bool WriteMaskFile(const std::string& path, const std::vector<MaskRect>& runs);
// The shape a mask file gives a window of width x height, or nothing when the
// file is missing or not a sound mask file (marker length 8, marker
// "KuvoMask" in any case, 0 <= count <= the records the file holds). Records
// are clipped to the window.
std::optional<gfx2d::Mask1> ReadMaskFile(const std::string& path, int32_t width, int32_t height);
gfx2d::Mask1 MaskOfRuns(const std::vector<MaskRect>& runs, int32_t width, int32_t height);

class ZkBitmap {
public:
    // Source types.
    static constexpr int32_t kSingleBitmap = 0, kMultiBitmap = 1, kSingleJpeg = 2, kMultiJpeg = 3;

    int32_t BMPSourceType = kSingleBitmap;
    std::string BMPSourcePath;
    int32_t BMPTop = 0;
    int32_t BMPLeft = 0;
    int32_t BMPwidth = 0;
    int32_t BMPheight = 0;
    std::string BMPName;
    bool loaded = false;
    uint8_t* data = nullptr;  // the picture's pixel rows (24-bit)
    int32_t pitch = 0;
    int32_t memTop = 0;
    // The handle of the picture's entry in the source master's table (0 until
    // loaded): a 32-bit number a host can pass back, never an address.
    int32_t memdc = 0;
    bool hasText = false;

    void SetMultilineText(bool multiline);
    void SetText(const std::string& text, const std::string& Textcolor);
    void LoadGraphics(ZkSourceMaster* sourcemaster, bool exclusive);
    void CreateBitmap(const ZkTransferBitmap& bitmap, ZkInterface* interfaceobject, bool ForceText);
    void Paint(const Canvas& canvas, ZkElement& button, int32_t X_Offset, int32_t Y_Offset, bool paintText);
    void PaintScrollhead(const Canvas& canvas, ZkElement& button, int32_t X_Offset, int32_t Y_Offset);
    // A missing source corner means the surface's own (BMPLeft, BMPTop).
    void PartialPaint(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height, int32_t X_Offset,
                      int32_t Y_Offset, std::optional<int32_t> SourceLeft = {}, std::optional<int32_t> SourceTop = {},
                      bool textPaint = false);
    void UnloadAll();
    // The caption (null without one).
    ZkText* Caption() { return hasCaption_ ? text_.get() : nullptr; }
    // Shapes the canvas window to the pixels of its picture that differ from
    // the transparency colour (0x00BBGGRR) and, given a path, writes them as a
    // mask file there.
    void Stanzen(const Canvas& canvas, uint32_t transparency, bool killhandle, const std::string& maskpath);
    // Shapes the canvas window from a mask file; false (and the window without
    // a shape) when the file is missing or unsound.
    bool UseMaskStanzen(const Canvas& canvas, const std::string& maskpath, bool killhandle);
    void DestroyRegion() { region_.reset(); }

    // The picture behind the surface (empty until loaded).
    const gfx2d::SurfaceView& Picture() const { return picture_; }
    int32_t PhaseIndex() const { return phaseIndex_; }
    // The shape last given to a window, when the surface keeps it.
    const std::optional<gfx2d::Mask1>& GetRegion() const { return region_; }

    static int32_t GetSourceType(const std::string& keyword);

private:
    void BlitToCanvas(const Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy);
    bool IsMulti() const { return BMPSourceType == kMultiBitmap || BMPSourceType == kMultiJpeg; }
    void ApplyShape(const Canvas& canvas, gfx2d::Mask1 mask, bool killhandle);

    gfx2d::SurfaceView picture_{};
    std::unique_ptr<ZkText> text_;
    bool hasCaption_ = false;
    ZkInterface* interface_ = nullptr;
    int32_t phaseIndex_ = 0;
    std::optional<gfx2d::Mask1> region_;
};

// The surface of the bitmap record an element's field names: none for an
// empty name, a missing table or a name the table does not hold.
std::unique_ptr<ZkBitmap> CreateBitmapObject(const NameIndex<ZkTransferBitmap*>* bitmaps, const std::string& name,
                                             ZkInterface* interfaceobject);

}  // namespace kv::skin
