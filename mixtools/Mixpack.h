#pragma once
// Exports of the wave embedding library, bound by name by the program: the
// song's imported waves appended to a mix file and written out again, and the
// doubling of a 22 kHz wave to 44.1 kHz. Texts are zero-terminated; true is
// -1, false 0.

#include <cstdint>

// Each of the three buffers of fnCreateNextWaveFile holds this many bytes;
// a stored path that does not fit makes the call answer false.
inline constexpr int kMixpackPathBytes = 1024;

extern "C" {
// Opens an existing mix file for reading and writing (closing one open before).
int32_t fnOpenMixFile(const char* path);
// 1 when a file was closed, -1 when none was open, 0 on an error.
int32_t fnCloseMixFile();
// Appends the wave list chunk at the end of the mix file: 1 (0 on an error).
int32_t fnWriteWaveList();
// Appends the file at diskPath, recorded under songPath; false when there is
// no such file or it could not be copied whole (the mix file is then as before).
int32_t fnWriteNextWave(const char* songPath, const char* diskPath);
// The folder extracted waves are written to; false when it is not a folder.
int32_t fnSetDefaultDestination(const char* folder);
// Places the mix file at the first embedded wave; false without a wave list.
int32_t fnReadWaveList();
// Takes the next embedded wave: its song path, its disk path and where it now
// lies on disk (kMixpackPathBytes each). False at the end, at damage, or when
// the wave cannot be put in the destination.
int32_t fnCreateNextWaveFile(char* songPath, char* diskPath, char* result);
// Doubles a 16-bit PCM wave's frames into target (labelled 44100 Hz); false,
// with target untouched, on any failure.
int32_t fnConvert22KTo44K(const char* source, const char* target);
}
