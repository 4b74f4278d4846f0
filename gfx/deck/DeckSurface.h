#pragma once
// The pixel rows behind a drawing handle of the process's handle table, and
// the copies, fills and inversions the graphics deck makes between them.
// Every operation clips against both surfaces, so a rectangle that sticks out
// of either draws its inside only; a surface without memory is left alone.
//
// Colours are 0x00RRGGBB (a palette entry's bytes: blue, green, red). A copy
// converts: an indexed source through the palette given, a 15-bit one with
// each channel widened to 8 bits; into an indexed surface only an indexed
// source copies (its indexes as they are). Source and destination of a copy
// are different surfaces.
#include <array>
#include <cstdint>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Surface.h"
#include "platform/gfx2d/handles/HandleTable.h"

namespace kv::gfx::deck {

using Palette = std::array<uint32_t, 256>;

struct DeckSurface {
    uint8_t* data = nullptr;
    int32_t width = 0, height = 0;
    int64_t pitch = 0;
    int32_t format = 0;
    int32_t depth = 0;

    bool Valid() const { return data != nullptr && width > 0 && height > 0; }
    gfx2d::Rect GetBounds() const { return gfx2d::Rect{0, 0, width, height}; }
    uint8_t* GetRow(int32_t y) const { return data + pitch * y; }
    // The same rows as a surface of the drawing ground (24- and 32-bit
    // formats only; an empty view otherwise).
    gfx2d::SurfaceView AsView() const;
    KvSurfaceEntry ToEntry() const { return KvSurfaceEntry{data, width, height, pitch, format, depth}; }
};

// The surface behind an id of the handle table; an empty one when it names none.
DeckSurface LookupSurface(uint32_t id);

// 15-bit rows of the deck's own, bottom-up (memory row 0 is the bottom row),
// width words a row, as a surface with y from the top.
DeckSurface Rgb555Rows(uint16_t* pixels, int32_t width, int32_t height, int32_t depth);

// The colour of a pixel (0 outside the surface).
uint32_t ReadColour(const DeckSurface& s, int32_t x, int32_t y, const Palette& palette);
// Writes a colour into a 15-, 24- or 32-bit surface (ignored outside).
void WriteColour(const DeckSurface& s, int32_t x, int32_t y, uint32_t colour);

void CopyArea(const DeckSurface& dst, gfx2d::Point at, const DeckSurface& src, const gfx2d::Rect& from,
              const Palette& palette);
// Fills a 15-, 24- or 32-bit surface; an indexed one is left alone.
void FillArea(const DeckSurface& dst, const gfx2d::Rect& area, uint32_t colour);
// Inverts every bit of the colour (of the index in an indexed surface).
void InvertArea(const DeckSurface& dst, const gfx2d::Rect& area);

// A handle of the table for a surface of the deck's own, released with it.
class RegisteredSurface {
public:
    RegisteredSurface() = default;
    explicit RegisteredSurface(const DeckSurface& s) : id_(s.Valid() ? Register(s) : 0) {}
    ~RegisteredSurface() { Release(); }
    RegisteredSurface(RegisteredSurface&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    RegisteredSurface& operator=(RegisteredSurface&& o) noexcept {
        if (this != &o) {
            Release();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    RegisteredSurface(const RegisteredSurface&) = delete;
    RegisteredSurface& operator=(const RegisteredSurface&) = delete;

    uint32_t Id() const { return id_; }
    void Release() {
        if (id_ != 0) KvHandleRelease(id_);
        id_ = 0;
    }

private:
    static uint32_t Register(const DeckSurface& s) {
        const KvSurfaceEntry e = s.ToEntry();
        return KvHandleRegister(&e);
    }
    uint32_t id_ = 0;
};

}  // namespace kv::gfx::deck
