#pragma once
// The one WAV reader and writer of the program: 16-bit PCM, mono or stereo.
//
// Reading maps the file and reads the samples in place: nothing is copied,
// whatever the offset of the data (a writer that puts no pad byte after an
// odd-sized chunk leaves the samples at an odd offset, so they are read through
// Pcm16Ptr, which takes any alignment). Each caller states the longest data it
// takes; a file beyond it is refused with a message that says so.
//
// Writing goes to a temporary file beside the target, which is synced and
// renamed over the target once complete, and the folder is synced after the
// rename: a crash or a power loss leaves the old file or the whole new one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "common/AtomicFile.h"

namespace kv {

// WAV files are little-endian; samples are read in place in the machine's order.
static_assert(std::endian::native == std::endian::little, "WAV samples are read in place");

// Interleaved 16-bit samples at any address: each read is a memcpy, which is
// one plain load on machines that load unaligned words.
class Pcm16Ptr {
public:
    constexpr Pcm16Ptr() = default;
    constexpr Pcm16Ptr(std::nullptr_t) {}
    Pcm16Ptr(const std::int16_t* p) : bytes_(reinterpret_cast<const unsigned char*>(p)) {}
    static Pcm16Ptr FromBytes(const void* p) {
        Pcm16Ptr r;
        r.bytes_ = static_cast<const unsigned char*>(p);
        return r;
    }

    std::int16_t operator[](std::ptrdiff_t i) const {
        std::int16_t v;
        std::memcpy(&v, bytes_ + 2 * i, sizeof v);
        return v;
    }
    std::int16_t operator*() const { return (*this)[0]; }
    Pcm16Ptr operator+(std::ptrdiff_t n) const { return FromBytes(bytes_ + 2 * n); }
    Pcm16Ptr& operator+=(std::ptrdiff_t n) {
        bytes_ += 2 * n;
        return *this;
    }
    explicit operator bool() const { return bytes_ != nullptr; }
    const void* Address() const { return bytes_; }
    // Copies count samples from here into out.
    void CopyTo(std::int16_t* out, std::size_t count) const {
        if (count != 0) std::memcpy(out, bytes_, count * sizeof(std::int16_t));
    }

    friend bool operator==(Pcm16Ptr a, Pcm16Ptr b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(Pcm16Ptr a, std::nullptr_t) { return a.bytes_ == nullptr; }
    friend bool operator==(Pcm16Ptr a, const std::int16_t* b) { return a == Pcm16Ptr(b); }

private:
    const unsigned char* bytes_ = nullptr;
};

// The "fmt " record of a WAV file (16 bytes on disk).
struct WavFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// Where the samples of a parsed WAV image lie.
struct WavLayout {
    WavFormat format;
    std::uint32_t formatBytes = 0;  // the format chunk's size as declared
    std::uint64_t dataOffset = 0;   // first byte of the first frame
    std::uint64_t dataBytes = 0;    // limited to the bytes present
    std::uint64_t frames = 0;       // whole frames in dataBytes
    // 1 for integer PCM, 3 for IEEE float; an extensible record's sub-format.
    std::uint16_t encoding = 0;
};

// What a caller takes.
struct WavLimits {
    // Longest data taken, in bytes; longer data refuses the file.
    std::uint64_t maxDataBytes = 0;
    // Only the canonical 44-byte layout: "RIFF" at 0, "WAVE" at 8, the format
    // fields at 20, "data" at 36 and its size at 40. Otherwise the chunks are
    // walked.
    bool canonicalOnly = false;
    // Data claimed beyond the end of the file refuses the file; otherwise the
    // data that is there is taken.
    bool refuseShortData = false;
    // Also 8-, 24- and 32-bit PCM and 32-bit float (plain or in the extensible
    // record), mono or stereo: the samples are then read through Data(), not
    // as 16-bit ones.
    bool anyEncoding = false;
};

enum class WavStatus { Ok, CannotOpen, NotWav, Unsupported, TooLong };

// Parses a whole file image (the file's bytes from its start; only the
// headers are read). Accepts 16-bit PCM, mono or stereo, with a block align
// of 0 (not set) or one frame. Chunks are walked by their size; after an
// odd-sized chunk a zero byte is its pad byte (chunk ids never begin with a
// zero), anything else already the next chunk. The last "data" chunk counts.
// On failure out is empty and why (when given) tells what was wrong.
WavStatus ParseWav(const unsigned char* image, std::size_t size, const WavLimits& limits, WavLayout& out,
                   std::string* why = nullptr);

// A WAV file mapped read-only; the samples are read in place.
class MappedWav {
public:
    MappedWav() = default;
    MappedWav(MappedWav&& other) noexcept;
    MappedWav& operator=(MappedWav&& other) noexcept;
    MappedWav(const MappedWav&) = delete;
    MappedWav& operator=(const MappedWav&) = delete;
    ~MappedWav();

    // Maps and parses; on failure the object is empty and Error() says why.
    WavStatus Open(const std::string& path, const WavLimits& limits);
    void Close();

    bool IsOpen() const { return view_ != nullptr; }
    const WavLayout& Layout() const { return layout_; }
    const WavFormat& Format() const { return layout_.format; }
    std::uint64_t Frames() const { return layout_.frames; }
    // The first sample of the data; null when nothing is open.
    Pcm16Ptr Samples() const;
    // The data's first byte, whatever its encoding; null when nothing is open.
    const unsigned char* Data() const;
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;  // held while mapped
    void* view_ = nullptr;
    std::size_t viewBytes_ = 0;
    WavLayout layout_;
    std::string error_;
};

// The canonical header of a 16-bit PCM file: "RIFF", "WAVE", a 16-byte "fmt "
// record and the "data" chunk's id and size, with the RIFF size dataBytes + 36.
inline constexpr std::size_t kWavHeaderBytes = 44;
void PutWavHeader(unsigned char out[kWavHeaderBytes], int channels, std::uint32_t sampleRate, std::uint32_t dataBytes);

// Writes a 16-bit PCM WAV file of interleaved samples through an AtomicFile
// of the user-work policy. Open creates the temporary file beside the target
// with the header of empty data; Close completes the sizes and puts the file
// in place. A file whose data the disk did not take whole never replaces the
// target.
class WavWriter {
public:
    // The size fields are 32-bit: data beyond this is written but not declared.
    static constexpr std::uint32_t kMaxDeclaredData = 0xFFFFFFFFu - 36;

    WavWriter(std::string path, int channels, std::uint32_t sampleRate);
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    // Removes the temporary file when Close did not run.
    virtual ~WavWriter();

    bool Open();
    // Appends samples; false once any write has failed.
    bool Write(std::span<const std::int16_t> interleaved);
    // Completes and renames into place when every write succeeded; else
    // removes the temporary file. False on any failure.
    bool Close();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    bool Failed() const { return failed_; }
    // True when Open could not create the temporary file.
    bool CreateFailed() const { return createFailed_; }
    // True when Close failed at the rename (the data were all written).
    bool RenameFailed() const { return renameFailed_; }
    std::uint64_t DataBytes() const { return dataBytes_; }
    // The temporary file of the last Open (gone once closed or abandoned).
    const std::string& TempPath() const { return tempPath_; }

private:
    AtomicFile file_;
    std::string tempPath_;
    int channels_;
    std::uint32_t sampleRate_;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
    bool renameFailed_ = false;
    bool createFailed_ = false;
};

}  // namespace kv
