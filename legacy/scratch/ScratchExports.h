// The scratch player's exports: the engine's interface names, reduced to
// playing one WAV file at a signed speed. Values are 32-bit; the window
// handle travels as a pointer.
#pragma once

#include <cstdint>

#define ZRK_HA_API __attribute__((visibility("default")))

extern "C" {

ZRK_HA_API std::int32_t AInit(std::intptr_t window);
ZRK_HA_API std::int32_t AEnd();
ZRK_HA_API std::int32_t AStart(std::int32_t ignored);
ZRK_HA_API std::int32_t AStop();
// Playable bytes of the file (from the header's end, whole samples), or 0.
ZRK_HA_API std::int32_t RWaveLaden(const char* path, std::int32_t startByte, std::int32_t fader);
// Renders ahead of the voice; answers the current speed.
ZRK_HA_API std::int32_t RWaveTransfer(std::int32_t ignored);
ZRK_HA_API std::int32_t RWaveStop();
ZRK_HA_API std::int32_t RWaveParam(std::int32_t index, std::int32_t value);
ZRK_HA_API std::int32_t RWaveRec(const char* path);
ZRK_HA_API std::int32_t AWellePos(std::int32_t scale);
// buffer holds at least 260 bytes.
ZRK_HA_API std::int32_t AGetString(char* buffer, std::int32_t type);
ZRK_HA_API std::int32_t ADSoff();
ZRK_HA_API std::int32_t ASetFader(std::int32_t ignored, std::int32_t fader);
ZRK_HA_API std::int32_t ASetPitch(std::int32_t ignored);
ZRK_HA_API std::int32_t ASetScratch(std::int32_t ignored);
ZRK_HA_API std::int32_t CNummer(std::int32_t ignored);
ZRK_HA_API std::int32_t AWelle(std::int32_t a, std::int32_t b, std::int32_t c);
}
