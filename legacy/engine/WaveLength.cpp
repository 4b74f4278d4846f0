/*
 * Works out how long a sound file plays by reading its first bytes, and draws a waveform overview
 * from its 16-bit values. The path and descriptor versions only gather the probe and the size; the
 * arithmetic is all in WaveLengthFromHeader. Whatever can't be read or recognised ends as length
 * 0.
 */
#include "legacy/engine/WaveLength.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "common/ByteReader.h"
#include "legacy/codec/ZrkCodec.h"

namespace kv::legacy {

namespace {

constexpr std::int64_t kOverviewSkip = 90;

std::int32_t ToLength(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Closes the descriptor on every return path; a failed open leaves it negative and nothing is
// closed.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::int32_t WaveLengthFromHeader(std::span<const std::uint8_t> probe, std::int64_t size) {
    if (probe.size() < kLengthProbeBytes) return 0;
    const std::uint8_t* b = probe.data();
    if (b[0] == 'R' && b[1] == 'I') {
        std::int64_t l = size;
        const std::int64_t s = kv::LeI32(b + 4);
        // Header fields are believed only when they fit the file. With a size of 1044, a RIFF size
        // of 1036 lies within a seventh and is taken; a data length of 1000 then passes its own
        // range test and replaces it. Otherwise the estimate so far stands.
        if (s > 0 && l > s - s / 7 && l < s + s / 7) l = s;
        const std::int64_t d = kv::LeI32(b + 40);
        if (d > 0 && l < 3 * d && d / 6 < l && d < l) l = d;
        // The sign marks the format and the factors below scale the amount: 1000 bytes of mono
        // 16-bit PCM at 22050 Hz become 1000 * 2 * 2 = 4000.
        if (kv::LeU16(b + 20) != 1) l = -l;
        if (kv::LeU16(b + 22) == 1) l *= 2;
        if (kv::LeU16(b + 34) == 8) l *= 2;
        const std::uint16_t rate = kv::LeU16(b + 24);
        if (rate == 11025)
            l *= 4;
        else if (rate == 22050)
            l *= 2;
        return ToLength(l);
    }
    if (b[0] == kZrkMagic[0] && b[1] == kZrkMagic[1]) {
        // Only a header that lies inside the file, with a sample count the
        // code bytes behind it can reach, gives a length.
        const int n = static_cast<std::int8_t>(b[4]);
        if (n < 1 || n + kZrkHeaderFixed > size) return 0;
        const std::int64_t count = kv::LeI32(b + n + 6);
        const std::int64_t codes = size - n - kZrkHeaderFixed;
        if (count < 0 || count > codes * kZrkArchiveMostSamplesPerCode + 2) return 0;
        // Each mono sample becomes a 4-byte stereo frame, so the largest count that fits is
        // 536870911.
        if (4 * count > std::numeric_limits<std::int32_t>::max()) return 0;
        return static_cast<std::int32_t>(4 * count);
    }
    return 0;
}

std::int32_t WaveLengthOfFile(const char* path) {
    if (path == nullptr) return 0;
    Fd f{::open(path, O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return WaveLengthInFile(f.fd, 0, st.st_size);
}

std::int32_t WaveLengthInFile(int fd, std::int64_t offset, std::int64_t size) {
    if (fd == 0 || fd == -1 || offset < 0) return 0;
    std::uint8_t probe[kLengthProbeBytes];
    std::size_t got = 0;
    // pread may return less than asked, so it is repeated until the probe is full or the file
    // ends. A file too short to fill it gets length 0.
    while (got < sizeof probe) {
        const ssize_t n = ::pread(fd, probe + got, sizeof probe - got, offset + static_cast<std::int64_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return WaveLengthFromHeader(std::span<const std::uint8_t>(probe, got), size);
}

std::int32_t WaveOverview(const char* path, std::int32_t n, std::int16_t* out) {
    if (path == nullptr || out == nullptr || n <= 0) return 1;
    Fd f{::open(path, O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return 1;
    const std::int64_t body = std::max<std::int64_t>(st.st_size - kOverviewSkip, 0);
    // Rounded down to whole samples: 1003 bytes in 9 blocks give 111, hence 110 each, and the rest
    // at the end is not looked at. With fewer than 2 bytes per block it is 0 and every pair
    // becomes (0, 0).
    const std::int64_t block = (body / n) & ~std::int64_t{1};
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(block, 1 << 20)));
    std::int64_t at = kOverviewSkip;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int16_t lo = 32760;
        std::int16_t hi = -32760;
        bool any = false;
        for (std::int64_t left = block; left > 0;) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, std::ssize(buffer)));
            const ssize_t got = ::pread(f.fd, buffer.data(), want, at);
            if (got <= 1) {
                left = 0;
                break;
            }
            const std::size_t even = static_cast<std::size_t>(got) & ~std::size_t{1};
            for (std::size_t k = 0; k < even; k += 2) {
                const std::int16_t v = kv::LeI16(buffer.data() + k);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                any = true;
            }
            at += got;
            left -= got;
        }
        // Without the flag an empty block would show its starting values, a minimum above its
        // maximum.
        out[2 * i] = any ? lo : std::int16_t{0};
        out[2 * i + 1] = any ? hi : std::int16_t{0};
    }
    return 0;
}

}  // namespace kv::legacy
