#pragma once
// The wave embedding library's object: one open mix file, to which copies of
// the song's imported wave files are appended behind the song's chunks, and
// from which they are written out again into a destination folder.
//
// Behind the song's last chunk: one wave list chunk (id 0xF000, size 6), then
// one chunk per wave (id 0xF100; size; int32 n; song path and disk path, each
// zero-terminated; the n bytes of the file). Sizes count the 6 header bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/KvFile.h"

namespace kv::mixtools {

inline constexpr std::uint16_t kWaveListChunk = 0xF000;
inline constexpr std::uint16_t kWaveChunk = 0xF100;

class CWaveEmbedder {
public:
    CWaveEmbedder() = default;
    ~CWaveEmbedder();
    CWaveEmbedder(const CWaveEmbedder&) = delete;
    CWaveEmbedder& operator=(const CWaveEmbedder&) = delete;

    // The operations answer as the exports do (true -1, false 0); a failing
    // file operation throws the shared exceptions.
    bool Open(const char* path);
    int Close();
    int WriteWaveList();
    // Appends one wave chunk. A copy that fails part way cuts the mix file
    // back to where the chunk began, so the file stays well formed.
    bool WriteNextWave(const char* songPath, const char* diskPath);
    bool SetDefaultDestination(const char* folder);
    bool ReadWaveList();
    // Each buffer holds bufferBytes bytes; a stored path that does not fit
    // makes the call answer false.
    bool CreateNextWaveFile(char* songPath, char* diskPath, char* result, std::size_t bufferBytes);

    const std::string& Destination() const { return destination_; }

private:
    std::uint64_t Position();
    std::uint64_t FileSize();
    void SeekTo(std::uint64_t position);
    bool ReadExact(void* out, std::size_t count);
    // A zero-terminated text within the chunk: false when it runs past the
    // chunk's end or is longer than maxLength.
    bool ReadText(std::string& out, std::uint64_t chunkEnd, std::size_t maxLength);
    // Whether the regular file at path holds exactly the count bytes at the
    // mix file's position data.
    bool SameBytes(const std::string& path, std::uint64_t data, std::uint64_t count);
    // Copies count bytes from the mix file's position data into a new file at
    // path (never replacing one); errno tells why when it answers false.
    bool Extract(const std::string& path, std::uint64_t data, std::uint64_t count);

    CKvFile mix_;
    std::string destination_;  // ends with "/" when set
};

// Reads a 16-bit PCM wave file, doubles its frames (each new frame the mean
// of its neighbours, rounded toward zero; the last one repeated) and writes
// it labelled 44100 Hz. False, with no target written, when a check, the
// reading, the doubling or the writing fails.
bool Convert22KTo44K(const char* source, const char* target);

}  // namespace kv::mixtools
