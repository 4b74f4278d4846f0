/*
 * Reads WAV files through a read-only memory mapping and writes 16-bit PCM WAV files through a
 * temporary file that is committed at the end. On the reading side MappedWav::Open maps the file
 * and hands the bytes to ParseWav, which checks them against the caller's limits and fills a
 * layout that Data and Samples then rely on. On the writing side the calls run Open, Write as
 * often as needed, then Close. Open puts down a header with zero sizes, Write counts the bytes,
 * and Close patches the sizes before committing. Without a successful Close the output is
 * abandoned.
 */
#include "common/WavFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/ByteReader.h"

namespace kv {

namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kRiffHeaderBytes = 12;
// The canonical offsets follow from the sizes above: 12 bytes of RIFF header plus an 8-byte chunk
// header put the format at 20, its 16 bytes end at 36 where the data id stands, and the data size
// follows at 40.
constexpr std::size_t kCanonicalFormatAt = 20;
constexpr std::size_t kCanonicalDataIdAt = 36;
constexpr std::size_t kCanonicalDataSizeAt = 40;
constexpr std::uint32_t kFullFmtBytes = 16;
constexpr std::uint32_t kShortestFmtBytes = 14;
constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
// The extensible record's sub-format GUID begins with the plain tag.
constexpr std::uint32_t kSubFormatAt = 24;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = 2;

// Fills as many fields of the record as the chunk supplies (14, 15 or 16 bytes).
void ReadFormat(const unsigned char* p, std::size_t n, WavFormat& f) {
    // Zero-filled so that fields a short chunk lacks read as 0. The copy is unchecked: n must not
    // exceed 16 and p must hold n bytes, which both callers ensure.
    unsigned char full[kFullFmtBytes] = {};
    std::memcpy(full, p, n);
    f.formatTag = LeU16(full);
    f.channels = LeU16(full + 2);
    f.sampleRate = LeU32(full + 4);
    f.bytesPerSecond = LeU32(full + 8);
    f.blockAlign = LeU16(full + 12);
    // With 15 bytes only the low byte of the bit depth exists. With 14 there is none, and the
    // resulting 0 makes ParseWav answer Unsupported.
    f.bitsPerSample = n >= kFullFmtBytes ? LeU16(full + 14) : std::uint16_t(n == 15 ? full[14] : 0);
}

// Clears the layout on the way out, so a caller never sees a half-filled one beside a failure
// status.
WavStatus Refuse(WavLayout& out, std::string* why, WavStatus status, std::string text) {
    out = WavLayout{};
    if (why != nullptr) *why = std::move(text);
    return status;
}

// One decimal, cut off rather than rounded: 1572864 bytes give "1.5 MiB", and 2097151 bytes give
// "1.9 MiB".
std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + "." + std::to_string(bytes % (1024 * 1024) * 10 / (1024 * 1024)) +
           " MiB";
}

}  // namespace

WavStatus ParseWav(const unsigned char* image, std::size_t size, const WavLimits& limits, WavLayout& out,
                   std::string* why) {
    out = WavLayout{};
    if (image == nullptr || size < kRiffHeaderBytes) return Refuse(out, why, WavStatus::NotWav, "too short for WAV");
    if (!IdIs(image, "RIFF") || !IdIs(image + 8, "WAVE")) return Refuse(out, why, WavStatus::NotWav, "not RIFF WAVE");

    WavFormat format;
    std::uint16_t subFormat = 0;
    std::uint32_t formatBytes = 0;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t dataPos = 0;
    std::uint64_t dataLength = 0;
    if (limits.canonicalOnly) {
        if (size < kWavHeaderBytes || !IdIs(image + kCanonicalDataIdAt, "data"))
            return Refuse(out, why, WavStatus::NotWav, "not the canonical 44-byte WAV layout");
        ReadFormat(image + kCanonicalFormatAt, kFullFmtBytes, format);
        formatBytes = LeU32(image + kCanonicalFormatAt - 4);
        haveFormat = haveData = true;
        dataPos = kWavHeaderBytes;
        dataLength = LeU32(image + kCanonicalDataSizeAt);
    } else {
        // 64-bit so that a huge chunk size cannot wrap the position.
        std::uint64_t pos = kRiffHeaderBytes;
        // Each turn advances by at least the 8 header bytes, so the walk ends even on zero-sized
        // chunks. It does not stop at the data chunk, so a format chunk may come after it; when an
        // id repeats, the last one counts.
        while (pos + kChunkHeaderBytes <= size) {
            const unsigned char* chunk = image + pos;
            const std::uint64_t s = LeU32(chunk + 4);
            pos += kChunkHeaderBytes;
            if (IdIs(chunk, "fmt ")) {
                if (s < kShortestFmtBytes) return Refuse(out, why, WavStatus::NotWav, "format chunk too short");
                const std::size_t n = s >= kFullFmtBytes ? kFullFmtBytes : std::size_t(s);
                if (pos + n > size) return Refuse(out, why, WavStatus::NotWav, "format chunk cut short");
                ReadFormat(image + pos, n, format);
                // Read only when the chunk declares 26 bytes and the file holds them. Otherwise it
                // stays 0, which matches neither PCM nor float, so an extensible file without it
                // is refused.
                subFormat = s >= kSubFormatAt + 2 && pos + kSubFormatAt + 2 <= size ? LeU16(image + pos + kSubFormatAt)
                                                                                    : std::uint16_t(0);
                formatBytes = static_cast<std::uint32_t>(s);
                haveFormat = true;
            } else if (IdIs(chunk, "data")) {
                haveData = true;
                dataPos = pos;
                dataLength = s;
            }
            pos += s;
            // Odd-sized chunks are padded to an even position, but some writers omit the pad byte.
            // A zero is taken as padding; anything else is taken as the first letter of the next
            // chunk id and must not be skipped.
            if ((s & 1) != 0 && pos < size && image[pos] == 0) ++pos;
        }
    }
    if (!haveFormat) return Refuse(out, why, WavStatus::NotWav, "no format chunk");
    if (!haveData) return Refuse(out, why, WavStatus::NotWav, "no data chunk");
    const std::uint16_t encoding = format.formatTag == kExtensibleTag ? subFormat : format.formatTag;
    const std::uint16_t bits = format.bitsPerSample;
    const bool otherEncoding =
        (encoding == kPcmTag && (bits == 8 || bits == 24 || bits == 32)) || (encoding == kFloatTag && bits == 32);
    // Tests the raw tag, not the resolved encoding: 16-bit PCM in an extensible record passes only
    // with anyEncoding.
    const bool plain16 = format.formatTag == kPcmTag && bits == kBitsPerSample;
    const std::uint16_t bytesPerSample = plain16 ? kBytesPerSample : std::uint16_t(bits / 8);
    // A block align of 0 counts as not stated. Otherwise it must match exactly, for example 2
    // channels of 24 bits need 2 * 3 = 6.
    const bool alignOk = format.blockAlign == 0 || format.blockAlign == format.channels * bytesPerSample;
    // A block align that disagrees with the channel count would make players
    // step through the data at the wrong stride.
    const bool encodingOk = plain16 || (limits.anyEncoding && (otherEncoding || (encoding == kPcmTag && bits == 16)));
    if (!encodingOk || (format.channels != 1 && format.channels != 2) || !alignOk)
        return Refuse(out, why, WavStatus::Unsupported,
                      limits.anyEncoding ? "not 8-, 16-, 24- or 32-bit PCM or 32-bit float, mono or stereo"
                                         : "not 16-bit PCM mono or stereo");

    // A header may claim more data than the file holds; readers must never
    // read past the file.
    const std::uint64_t present = dataPos <= size ? size - dataPos : 0;
    if (dataLength > present) {
        if (limits.refuseShortData)
            return Refuse(out, why, WavStatus::NotWav, "data chunk runs past the end of the file");
        dataLength = present;
    }
    // Compared after the clipping above, so an overstated size in the header does not by itself
    // make a file too long.
    if (dataLength > limits.maxDataBytes)
        return Refuse(out, why, WavStatus::TooLong,
                      "WAV data of " + Megabytes(dataLength) + " is longer than the " + Megabytes(limits.maxDataBytes) +
                          " taken here");

    // Cannot be 0, since the checks above leave 1 or 2 channels and at least 8 bits. The division
    // drops a trailing partial frame while dataBytes keeps it: 10 bytes of 16-bit stereo give 2
    // frames.
    const std::uint64_t frameBytes = std::uint64_t(format.channels) * bytesPerSample;
    out.format = format;
    out.encoding = encoding;
    out.formatBytes = formatBytes;
    out.dataOffset = dataPos;
    out.dataBytes = dataLength;
    out.frames = dataLength / frameBytes;
    return WavStatus::Ok;
}

MappedWav::MappedWav(MappedWav&& other) noexcept { *this = std::move(other); }

// Takes over the mapping and descriptor and leaves the source empty, so its destructor does not
// release them a second time. Pointers from Data stay good, as the mapping itself does not move.
MappedWav& MappedWav::operator=(MappedWav&& other) noexcept {
    if (this != &other) {
        Close();
        view_ = std::exchange(other.view_, nullptr);
        viewBytes_ = std::exchange(other.viewBytes_, 0);
        fd_ = std::exchange(other.fd_, -1);
        layout_ = std::exchange(other.layout_, WavLayout{});
        error_ = std::move(other.error_);
    }
    return *this;
}

MappedWav::~MappedWav() { Close(); }

// May be called repeatedly, as every field goes back to its empty value. It leaves error_ alone,
// so the text of a failed Open survives.
void MappedWav::Close() {
    if (view_ != nullptr) ::munmap(view_, viewBytes_);
    if (fd_ >= 0) ::close(fd_);
    view_ = nullptr;
    viewBytes_ = 0;
    fd_ = -1;
    layout_ = WavLayout{};
}

WavStatus MappedWav::Open(const std::string& path, const WavLimits& limits) {
    Close();
    error_.clear();
    auto fail = [&](WavStatus status, const std::string& text) {
        Close();
        error_ = path + ": " + text;
        return status;
    };
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return fail(WavStatus::CannotOpen, "cannot be opened");
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return fail(WavStatus::CannotOpen, "not a file");
    // Checked before mapping because mmap refuses a length of 0, and an empty file should be
    // reported as NotWav, not as CannotOpen.
    if (st.st_size <= 0) return fail(WavStatus::NotWav, "empty");
    void* view = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (view == MAP_FAILED) return fail(WavStatus::CannotOpen, "cannot be mapped");
    // Stored before parsing so that the Close inside fail unmaps the view when the content is
    // refused.
    view_ = view;
    viewBytes_ = std::size_t(st.st_size);
    std::string why;
    WavLayout layout;
    const WavStatus status = ParseWav(static_cast<const unsigned char*>(view_), viewBytes_, limits, layout, &why);
    if (status != WavStatus::Ok) return fail(status, why);
    layout_ = layout;
    return WavStatus::Ok;
}

// Does not look at the encoding. After an Open with anyEncoding the caller must first check the
// layout for 16-bit samples.
Pcm16Ptr MappedWav::Samples() const { return Pcm16Ptr::FromBytes(Data()); }

const unsigned char* MappedWav::Data() const {
    if (view_ == nullptr) return nullptr;
    return static_cast<const unsigned char*>(view_) + layout_.dataOffset;
}

void PutWavHeader(unsigned char out[kWavHeaderBytes], int channels, std::uint32_t sampleRate, std::uint32_t dataBytes) {
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes, so it is the 44-byte header less 8 plus
    // the data: 1000 data bytes give 1036. The sum must fit 32 bits.
    PutLeU32(out + 4, dataBytes + 36);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    PutLeU32(out + 16, kFullFmtBytes);
    PutLeU16(out + 20, kPcmTag);
    PutLeU16(out + 22, std::uint16_t(channels));
    PutLeU32(out + 24, sampleRate);
    PutLeU32(out + 28, sampleRate * std::uint32_t(channels) * kBytesPerSample);
    PutLeU16(out + 32, std::uint16_t(channels * kBytesPerSample));
    PutLeU16(out + 34, kBitsPerSample);
    std::memcpy(out + kCanonicalDataIdAt, "data", 4);
    PutLeU32(out + kCanonicalDataSizeAt, dataBytes);
}

WavWriter::WavWriter(std::string path, int channels, std::uint32_t sampleRate)
    : file_(std::move(path), SavePolicy::UserWork), channels_(channels), sampleRate_(sampleRate) {}

// Also runs after a successful Close, so abandoning must leave a committed file alone.
WavWriter::~WavWriter() { Abandon(); }

bool WavWriter::Open() {
    Abandon();
    failed_ = false;
    renameFailed_ = false;
    dataBytes_ = 0;
    createFailed_ = !file_.Open();
    if (createFailed_) {
        failed_ = true;
        return false;
    }
    tempPath_ = file_.TempPath();
    unsigned char header[kWavHeaderBytes];
    PutWavHeader(header, channels_, sampleRate_, 0);
    failed_ = !file_.Write(header, sizeof header);
    return !failed_;
}

// A failure sticks: later writes are turned away, and Close then abandons the file instead of
// committing one with a gap.
bool WavWriter::Write(std::span<const std::int16_t> interleaved) {
    if (!file_.IsOpen() || failed_) return false;
    failed_ = !file_.Write(interleaved.data(), interleaved.size_bytes());
    if (!failed_) dataBytes_ += interleaved.size_bytes();
    return !failed_;
}

bool WavWriter::Close() {
    if (!file_.IsOpen()) return false;
    if (failed_) {
        Abandon();
        return false;
    }
    // The header's size fields are 32-bit, so a longer recording keeps all its samples in the file
    // but declares only the capped amount.
    const std::uint32_t data = dataBytes_ > kMaxDeclaredData ? kMaxDeclaredData : std::uint32_t(dataBytes_);
    unsigned char size[4];
    PutLeU32(size, data + 36);
    bool ok = file_.WriteAt(4, {reinterpret_cast<const char*>(size), 4});
    PutLeU32(size, data);
    ok = ok && file_.WriteAt(kCanonicalDataSizeAt, {reinterpret_cast<const char*>(size), 4});
    if (!ok) {
        failed_ = true;
        file_.Abandon();
        return false;
    }
    if (!file_.Commit()) {
        // A failed rename is told apart from a failed write: it sets renameFailed_ and leaves
        // failed_ false, though Close answers false for both.
        failed_ = !file_.RenameFailed();
        renameFailed_ = file_.RenameFailed();
        return false;
    }
    return true;
}

void WavWriter::Abandon() { file_.Abandon(); }

}  // namespace kv
