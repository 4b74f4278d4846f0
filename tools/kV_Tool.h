#pragma once
// Exports of the tools library, bound by name by the program: the recording
// input, the system mixer's volumes and recording source, free disk space,
// and packed samples written out as WAV files. Paths are zero-terminated
// texts.

#include <cstdint>

extern "C" {
// Reads (flags bit 0 clear) or writes (bit 0 set) the output volume, left and
// right on the scale 0..65535; bit 2 asks for the CD line instead. A value
// read and written back leaves the mixer as it was. 0, or 1 when no mixer can
// be opened (a read then answers 32767 for both).
int32_t AMixerVol(int32_t* left, int32_t* right, int32_t flags);
// Free megabytes (2^20 bytes) for the user on the file system holding path;
// 0 when it cannot be asked.
int32_t AGetDiskFreeSpace(const char* path);
// Unpacks one packed sample (a left block and, when rightSize is not 0, a
// right block of the archive file) into a WAV file of outBytes data bytes,
// 44100 Hz 16-bit. 1 when written, and for a null target (nothing asked
// for); -1 when the archive cannot be read or a block is not a packed sample
// (nothing written); -2 when the target cannot be written (no file left
// behind). An odd outBytes writes the whole samples it holds.
int32_t ADecompress(const char* archive, int32_t leftOffset, int32_t leftSize, int32_t rightOffset, int32_t rightSize,
                    int32_t outBytes, const char* target);
// Turns a stereo delta stream file into a stereo WAV file; the sample bytes
// written (0 when the stream cannot be read or the target not written). A
// stream that does not start with 0xFF goes on from the last one's state.
int32_t AP2W(const char* streamPath, const char* wavPath);

// The recording input (16-bit mono 44100 Hz from the capture device). 0
// started; -1 the input did not open (AGetInputError tells why).
int32_t AStartInput();
// The largest absolute sample of the last block collected (0..32768).
int32_t AGetInputPeek();
// Creates the record file (byteLimit 0: none). 0, or -1 when it cannot be
// created; a record still open is finished first.
int32_t AStartRecord(const char* path, int32_t byteLimit);
// Collects the finished input blocks into the record file, the recording
// starting lookBackSeconds before the input position at the first call after
// AStartRecord; a negative time collects without writing. Always 0.
int32_t AUpdateRecordTime(float lookBackSeconds);
int32_t AUpdateRecord();
// Finishes the record file as a one-channel WAV file. Always 0.
int32_t AStopRecord();
// 0 stopped; -1 when no input was open.
int32_t AStopInput();
// Copies the reason the last AStartInput failed into buffer (size bytes,
// zero-terminated, cut to fit); its length, 0 when it did not fail.
int32_t AGetInputError(char* buffer, int32_t size);
// Reads (flags bit 0 clear: the result) or writes (bit 0 set: level) the
// recording level of the microphone, or with bit 1 of the CD input, on the
// scale 0..65535. 0 for a write and when there is no mixer.
int32_t AMixerInput(int32_t level, int32_t flags);
// Chooses the recording source: 0 the microphone, 1 the CD input. 0.
int32_t ASelectInput(int32_t source);
// Wave file utilities on 16-bit PCM WAV files (result 6: an input is not
// one). Joins two mono files into a stereo file of the left one's length, a
// short right file padded with silence: 0 done, 1 an input not opened, 4 an
// input shorter than a header, 5 the output not written.
int32_t AMono2Stereo(const char* left, const char* right, const char* out);
// Gives a raw sample file the template's header in place; a file beginning
// with "RIFF" stays as it is. -1 done, else as AMono2Stereo.
int32_t ARaw2Wav(const char* raw, const char* templateWav);
// The frames in reverse order. -1 done, else as AMono2Stereo.
int32_t AReverse(const char* in, const char* out);
// Resampled by factor (at least 0.02) at the same rate. 0 done, else as
// AMono2Stereo.
int32_t APitchWaveFile(const char* in, const char* out, float factor);
// A loop's tempo from its size, 81..160; 120 when the file cannot be opened.
int32_t AGetBPM(const char* file);
// A whole MP3 file decoded into a 44100 Hz 16-bit stereo WAV file: 1 when
// decoded completely, 0 otherwise.
int32_t AMP3_to_WAV(const char* mp3, const char* wav);
// A 16-bit PCM WAV file encoded as MP3 at kbps kbit/s (192 when not above 0).
// The encoder is built in, so fallback changes nothing. 1 when encoded
// completely, 0 otherwise.
int32_t AWAV_to_MP3(const char* wav, const char* mp3, int32_t kbps, int32_t fallback);
// Opens an MP3 stream for cutting into WAV pieces (closing one still open)
// and drops its first skip bytes. 0 opened, 1 not.
int32_t AOpenMP3Block(const char* mp3, int32_t skip);
// The next bytes of the open stream as a WAV file with a fade of 128 samples
// at each end. 0 written; 1 no stream open or the file not written.
int32_t AReadMenge(const char* wav, int32_t bytes);
// Closes the stream; 0.
int32_t ACloseMP3Block();
// The version note of a file (of a deliverable of this project): major *
// 1000000 + minor * 1000 + build, so 5.2.0.17 gives 5002017; 0 when the
// file has none or cannot be read.
int32_t AGetVersion(const char* path);
// AGetDiskFreeSpace of a drive's root by its number (0 = A, 1 = B, ...):
// drive 2 (C) is the root file system; 0 for any other drive (there is none).
int32_t AGetSize(int32_t drive);
// Swaps the two blocks byte by byte: -1 when a block is null or length is 0
// or less (nothing changed), else the address just past block b.
intptr_t AMemEx(void* a, void* b, int32_t length);
// Calls kept for the program's bindings; they do nothing. 1.
int32_t ATest2(int32_t ignored);
int32_t ABSTR(int32_t first, int32_t second, int32_t third);
int32_t ALameConvert();
int32_t ATest();
// Writes test values into a 64 KB block and frees it. 0.
int32_t TestProgramm();
// The graphics runtime's version: 9 on this system.
int32_t AGetDX();
// 1 when another program holds the named lock (a lock file of that name in
// the user's runtime folder), else 0.
int32_t AGetMutex(const char* name);
// Copies source to target, expanding an SZDD-packed source. 0 when the copy
// is complete, 1 otherwise.
int32_t AExpandFileCopy(const char* source, const char* target);
// Writes the program's uninstall entry (display name and uninstall command)
// under key name: a key file in the user's config folder, Uninstall/. 0
// written; 1 when the key name is no plain file name, a text holds a line
// break, or it was not written.
int32_t ARegUnIn(const char* command, const char* displayName, const char* keyName);
// Deletes that entry: 0 deleted, 1 there was none.
int32_t ARegDelete(const char* keyName);
// Starts downloading url into target on a worker thread: 1 started, 0 while
// a download not yet finished with ADownloadEnde runs (nothing started).
int32_t ADownload(const char* url, const char* target);
// Waits for the download: 1 when the target was written (it takes its name
// only once complete), 0 when it failed or none was started.
int32_t ADownloadEnde();

// ---- the display mode (the desktop's display is never switched: a mode a
// screen has counts as set)
// 0 set; -1 no display object; -2 not initialised; -3 no cooperative level;
// -4 no such display mode.
int32_t AScreenMode(int32_t width, int32_t height, int32_t bitsPerPixel);
int32_t AScreenMode98(int32_t width, int32_t height, int32_t bitsPerPixel);
// 0 set; 1 no display object was open (AScreenMode ran); -4 otherwise.
int32_t AScreenChange(int32_t width, int32_t height, int32_t bitsPerPixel);
// 1 the display object was released; 0 there was none.
int32_t AScreenExit();

// ---- memory pictures: slots 0 and 1 of 24-bit BGR, bottom-up, rows padded
// to 4 bytes, two rows taller than asked; reached by opaque handles
// A light grey picture in the slot: its handle; 0 for a width or height of 0
// or less (the slot is then only emptied).
int32_t ATempPic(int32_t width, int32_t height, int32_t slot);
// Slot 0 from a raw RGB file, its rows from the picture's third row on: its
// handle; -1 when the file or the picture is missing.
int32_t ARaw2MemBild(const char* path, int32_t width, int32_t height);
// Slot 0 scaled into slot 1 (bilinear); the rows written.
int32_t AStretch();
// The whole file (12800 zero bytes after it) in the library's buffer, kept
// until the next load; null when it cannot be read whole or has 44 bytes or
// fewer.
const uint8_t* ALoadFile(const char* path);
// The pixels of a picture by its handle, with its size and row stride; null
// for a stale or unknown handle.
uint8_t* APicturePixels(int32_t handle, int32_t* width, int32_t* height, int32_t* stride);
}
