#pragma once
// Exports of the graphics deck, bound by name by a host. Window handles and
// device contexts are ids of the process's handle table
// (platform/gfx2d/handles/HandleTable.h); pixels and palettes are addresses.
// Palettes hold 256 entries of 32 bits (blue, green, red, unused); indexed
// pictures one byte a pixel, rows bottom-up, each row the width rounded up to
// 4 bytes.
#include <cstdint>

extern "C" {
uint32_t GFX_SampleInit(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                        const char* fontFace, int32_t fontHeight);
int32_t GFX_SampleZeichne(int32_t pair, int32_t colour, int32_t length, const char* caption1, const char* caption2,
                          int32_t leftClip, int32_t rightClip);
int32_t GFX_SampleZeichneSel(int32_t pair, int32_t colour, int32_t length, const char* caption1, const char* caption2,
                             int32_t leftClip, int32_t rightClip);
int32_t GFX_SampleClose();
uint32_t GFX_VolBarInit(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t GFX_VolBarDraw(uint32_t bar, int32_t level, uint32_t target);
int32_t GFX_VolBarGetCount();
int32_t GFX_VolBarRemove(uint32_t bar);
int32_t GFX_VolBarClose();
uint32_t GFX_AnimationSwapInit(int32_t width, int32_t height);
int32_t GFX_AnimationPhase(const uint8_t* pixels, int32_t width, int32_t height, const uint32_t* palette, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent);
int32_t GFX_SetActiveWindow(uint32_t window);
int32_t GFX_IntroSetKey(const char* key, int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2, int32_t x3,
                        int32_t y3, int32_t x4, int32_t y4);
int32_t GFX_IntroInitSplash(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t GFX_IntroShowSplash();
int32_t GFX_IntroInitScreen(uint32_t dc, int32_t width, int32_t height, const uint8_t* pixels, const uint32_t* palette);
int32_t GFX_IntroInitScreenCopy(uint32_t dc, int32_t width, int32_t height, void* pixels);
int32_t GFX_IntroInitLeds(uint32_t dc, int32_t width, int32_t height, const uint8_t* pixels);
int32_t GFX_IntroInitText(uint32_t dc, int32_t width, int32_t height, const uint8_t* pixels);
int32_t GFX_IntroRefresh(int32_t position);
int32_t GFX_IntroDoScrCapture();
int32_t GFX_IntroClose();
int32_t GFX_SampleAddTexturePair(const char* normalFile, const char* selectedFile, const char* colourFile,
                                 int32_t colourCount, int32_t brightness, int32_t contrast);
}
