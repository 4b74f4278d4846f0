#pragma once
// Exports of the waveform library, bound by name by the skin. Targets are
// caller-owned 24-bit rows (blue, green, red), row r at data + r x pitch;
// colours are 0x00RRGGBB.

#include <cstdint>

extern "C" {
void WaveAnzeigeFarbig(const char* path, void* data, int32_t width, int32_t height, int32_t pitch, int32_t foreground,
                       int32_t zeroLine, int32_t background, float contrast);
void WaveAnzeige(const char* path, void* data, int32_t width, int32_t height, int32_t pitch);
void TextAnzeige(const char* text, void* data, int32_t width, int32_t height, int32_t pitch);
}
