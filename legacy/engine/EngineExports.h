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

// Recording and the system mixer levels.
ZRK_API std::int32_t ARecTest(const char* takePath);
ZRK_API std::int32_t ARecDuplex(std::int32_t ignored);
ZRK_API std::int32_t ARecInit(std::int32_t ignored);
ZRK_API std::int32_t ARecStart();
ZRK_API std::int32_t ARecTimer();
ZRK_API std::int32_t ARecStop();
ZRK_API std::int32_t ARecPlay();
ZRK_API std::int32_t ARecPegel(std::int32_t selector);
ZRK_API std::int32_t ARecInput(std::int32_t level);
ZRK_API std::int32_t AGetInput();
ZRK_API std::int32_t ASetPitch(std::int32_t pitch);

// Voices.
ZRK_API std::int32_t DStart(std::int32_t voice);
ZRK_API std::int32_t DCloseAll();
ZRK_API std::int32_t DPlayFile(const char* file, std::int32_t looping, std::int32_t voice);
ZRK_API std::int32_t DPlayFileClose(std::int32_t voice);
ZRK_API std::int32_t DPlayFileCheck(std::int32_t voice);
ZRK_API std::int32_t DGetZeit(std::int32_t voice);
ZRK_API std::int32_t DPlayUpdate();
ZRK_API std::int32_t ATest(std::int32_t a, std::int32_t b);
ZRK_API std::int32_t ADSoff();
ZRK_API std::int32_t RWavePause1();
ZRK_API std::int32_t RWavePause2();
ZRK_API std::int64_t RWaveGetTime();
// The wave player: RWaveLaden loads a sound (a file, or the slice of an open
// archive file) and plays it on voice 4; mode 123 plays the last work file.
ZRK_API std::int32_t RWaveLaden(const char* file, std::int32_t mode, std::int32_t archiveFd, std::int32_t offset,
                                std::int32_t length);
ZRK_API std::int32_t RWaveStop();
// The wave player's other entries answer as with no sound loaded.
ZRK_API std::int32_t RWaveTransfer(std::int32_t ignored);
ZRK_API std::int32_t RRecoSave(std::int32_t ignored);
ZRK_API std::int32_t RWavePlay();
ZRK_API std::int32_t RWaveRec(std::int32_t ignored);
ZRK_API std::int32_t RWaveSave();
ZRK_API std::int32_t RWaveFilter();
ZRK_API std::int32_t RWaveTakt();
ZRK_API std::int32_t AVbInfoCall();
ZRK_API std::int32_t RWaveSetInfo();
ZRK_API std::int32_t RMenu();
ZRK_API std::int32_t RGetName(std::int32_t a, std::int32_t b);
ZRK_API std::int32_t Fade();
ZRK_API std::int32_t ATimer();
ZRK_API std::int32_t RWaveGetInfo(std::int32_t ignored);
ZRK_API std::int32_t ASelectMic(std::int32_t ignored);
ZRK_API std::int32_t AWellePos(std::int32_t ignored);
// The halftone brush: an 8 x 8 checkerboard, as an opaque handle.
ZRK_API std::int32_t Extra();
ZRK_API std::int32_t ExtraAus();

// Keyword commands of the wave player and the groove machine. Values that
// carry the host's memory or text are addresses, so they are pointer-sized.
ZRK_API std::intptr_t REffekt(const char* keyword, std::intptr_t value);
ZRK_API std::int32_t RDrum(const char* keyword, std::intptr_t value, std::int32_t track);
ZRK_API std::int32_t RpDrum(const char* keyword, std::intptr_t value, std::int32_t track);

// Renders a sound into a mono work file (instrument 0) or an instrument's
// (1..16); 0 done, 1 failed. archiveFd > 0: the sound is the slice of that
// open file at offset, length bytes.
ZRK_API std::int32_t RWavToTemp(const char* source, const char* target, std::int32_t instrument, std::int32_t archiveFd,
                                std::int32_t offset, std::int32_t length, std::int32_t pad);

// Changes a mono 16-bit WAV file's length by factor without changing its
// pitch; a factor of 0.1 or less stretches by 16/15 along periodFile. 0
// done, -1 failed.
ZRK_API std::int32_t Stretcher(const char* source, const char* destination, float factor, const char* periodFile);

// Preview: a short way to play one file.
ZRK_API std::int32_t PInit();
ZRK_API std::int32_t PStart();
ZRK_API std::int32_t PPlay(const char* file, std::int32_t track, std::int32_t start, std::int32_t length,
                           std::int32_t seek, std::int32_t level);
ZRK_API std::int32_t PStop();
ZRK_API std::int32_t PClose();

// 0 shows the busy cursor, anything else puts the previous one back.
ZRK_API std::int32_t ASetCur(std::int32_t flag);
// Appends a line of memory figures to memo.txt in the data folder.
ZRK_API std::int32_t Debimem(const char* caption);
// The product's uninstall entry, a manifest in the data folder.
ZRK_API std::int32_t ARegUnIn(const char* command, const char* displayName);
ZRK_API std::int32_t ARegDelete();

// The utilities, usable without AInit (the sorted list excepted).
ZRK_API std::int32_t AWaveDauer(const char* path);
ZRK_API std::int32_t BWaveDauer(std::int32_t fd, std::int32_t offset, std::int32_t size);
// out holds 2n values.
ZRK_API std::int32_t AWelle(const char* path, std::int32_t n, std::int16_t* out);
ZRK_API std::int32_t AGetFree(std::int32_t drive);
ZRK_API std::uint32_t AMemory();
ZRK_API std::int32_t ADevice(std::int32_t ignored);
ZRK_API std::int32_t ANummer();
ZRK_API std::int32_t ASortInit();
ZRK_API std::int32_t ASortIn(const char* text);
ZRK_API std::int32_t ASortStart();
ZRK_API std::int32_t ASortStart2();
ZRK_API std::int32_t ASortOut();

// The bitmap loader's record: the host fills path, ALoad the rest.
struct ZrkLoadRecord {
    std::int32_t handle;  // 0 when nothing was loaded
    std::int32_t width;
    std::int32_t height;  // positive for rows stored bottom to top
    std::int32_t reserved;
    std::uint8_t* pixels;
    std::uint8_t* colours;
    char path[128];
};
ZRK_API std::int32_t ALoad(ZrkLoadRecord* record);
ZRK_API std::int32_t AClose(std::int32_t handle);
ZRK_API std::int32_t ACloseAll();
}
