// The engine's exports: a host loads the library and calls these in its
// order (ATyp, AInit, ASetPfad, ... AEnd). Values are 32-bit; window handles
// and the host's state variables travel as pointers.
#pragma once

#include <cstdint>

#include "legacy/convert/W2P.h"

extern "C" {

ZRK_API std::int32_t AInit(std::intptr_t window);
ZRK_API std::int32_t AEnd();
ZRK_API std::int32_t AExit();
ZRK_API std::int32_t AStop();
ZRK_API std::int32_t AStart(std::int32_t renderLimit);
ZRK_API std::int32_t ATyp(std::int32_t value);
ZRK_API std::int32_t AFenster(std::intptr_t window);
ZRK_API std::int32_t ASetPfad(const char* folder);
// dest holds at least 260 bytes.
ZRK_API std::int32_t AGetString(char* dest, std::int32_t type);
ZRK_API std::int32_t ABilder(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                             std::int32_t f, std::int32_t g);
ZRK_API std::int32_t ABildpos(std::int32_t ignored);
// Queues a part on a track: 0 when queued (or ignored for a track that does
// not exist), 1 when the track's queue is full.
ZRK_API std::int32_t APlay(std::int32_t identifier, std::int32_t sharedHandle, std::int32_t secondHandle,
                           std::int32_t dataLength, std::int32_t fileOffset, const std::int16_t* stateReference,
                           const char* fileName, std::int32_t track, std::int32_t start, std::int32_t length,
                           std::int32_t seek, std::int32_t level);
ZRK_API std::int32_t AMitte(std::int32_t track, std::int32_t code);
ZRK_API std::int32_t ASetFader(std::int32_t ignored, std::int32_t fader);
ZRK_API std::int32_t AGetTime(std::int32_t voice);
ZRK_API std::int32_t APos(std::int32_t position);
ZRK_API std::int32_t RTimer();
ZRK_API std::int32_t RWaveParam(std::int32_t index, std::int32_t value);
ZRK_API std::int32_t RGetParam(std::int32_t index);
ZRK_API std::int32_t AExport(const char* path, std::int32_t length);
ZRK_API std::int32_t ALautSet(std::int32_t level);
ZRK_API std::int32_t ALautGet(std::int32_t ignored);
}
