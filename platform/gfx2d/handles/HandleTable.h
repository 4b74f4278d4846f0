#pragma once
// The process's one table of drawing handles. A window handle or a device
// context that crosses a library boundary is a 32-bit id of this table: a
// host registers the surface of a window (or any pixel rows it owns), a
// library registers the canvases it makes, and either side finds the pixels
// behind an id it was given. The table lives in a shared library of its own,
// so a host and every library it loads see the same entries.
//
// Ids start at 1 and are never given twice in a process: an id that was
// released, or never given, finds nothing. The table holds descriptions
// only; the memory stays its owner's, who releases the id before the memory
// goes.
#include <cstdint>

// The pixel formats an entry may describe.
enum KvPixelFormat : int32_t {
    // One byte a pixel, an index into a 256-colour table of the picture's own.
    KvPixelsIndexed8 = 1,
    // One 16-bit word a pixel: red in bits 10-14, green 5-9, blue 0-4.
    KvPixelsRgb555 = 2,
    // Three bytes a pixel: blue, green, red.
    KvPixelsBgr24 = 3,
    // Four bytes a pixel: blue, green, red, alpha.
    KvPixelsBgra32 = 4,
};

// Pixel rows: row y starts at data + y x pitch (a negative pitch for rows
// stored bottom-up, data then naming the top row). depth is the colour depth
// in bits a pixel that drawing into this surface is told the display has (a
// window of an 8-bit display says 8 while its rows may hold 32-bit pixels).
struct KvSurfaceEntry {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int64_t pitch;
    int32_t format;
    int32_t depth;
};

extern "C" {
// A new id for the surface; 0 when the description cannot be pixel rows
// (no memory, a size beyond 32768 x 32768 or 8192 x 8192 pixels, rows that
// overlap, 16- or 32-bit pixels at addresses or a pitch not of their size,
// an unknown format, a depth outside 1..32).
uint32_t KvHandleRegister(const KvSurfaceEntry* entry);
// The id's surface into *out: 1; 0 (out untouched) when the id names none.
int32_t KvHandleLookup(uint32_t id, KvSurfaceEntry* out);
// Changes what a registered id describes (a window resized): 1; 0 when the id
// names none or the description is refused as by KvHandleRegister.
int32_t KvHandleUpdate(uint32_t id, const KvSurfaceEntry* entry);
// Forgets the id: 1; 0 when it named none.
int32_t KvHandleRelease(uint32_t id);
// How many ids name a surface now.
int32_t KvHandleCount();
}
