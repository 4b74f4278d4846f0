// The tracks' disk streaming: the part start, which opens the next due part
// (or reuses a file still whole in the track buffer), and the disk read step,
// which tops up the most urgent track in one large read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/ByteReader.h"
#include "legacy/engine/Engine.h"

namespace kv::legacy {

namespace {

// Compared with t.position and clock_, which count output bytes: 44100 frames of 4 bytes make
// 176400 a second, and 125000 / 176400 is about 0.7.
constexpr std::int32_t kLateMargin = 125000;  // about 0.7 s of output
// The test is "greater than", so the thirteenth late part raises the status bit.
constexpr int kLateLimit = 12;
// With this many unread bytes or fewer a streaming track may be topped up again; above it no disk
// read is spent on it.
constexpr std::int32_t kNearlyDrained = 16;

bool IsPacked(const std::uint8_t* b, std::int32_t n) { return n >= 2 && b[0] == 't' && b[1] == 'Z'; }
bool IsRiff(const std::uint8_t* b, std::int32_t n) { return n >= 2 && b[0] == 'R' && b[1] == 'I'; }

// The packed header's fields, read only when they lie inside what was read.
bool PackedFields(const Track& t, std::int32_t& codes, std::int16_t& start) {
    // Byte 4 holds a length n; a 16-bit start value sits at n + 10 and the codes follow at n + 12.
    // With n = 20 the value is in bytes 30 and 31 and codes becomes 32. The signed cast turns
    // 128..255 negative, so n < 1 refuses them.
    if (t.fill < 5) return false;
    const int n = static_cast<std::int8_t>(t.buffer[4]);
    if (n < 1 || n > 127 || n + 12 > t.fill) return false;
    codes = n + 12;
    start = static_cast<std::int16_t>(kv::LeU16(t.buffer.data() + n + 10));
    return true;
}

// A field outside the filled bytes reads as 0, which ParseHeader's range checks then handle like
// any other unusable value.
std::int32_t Le32(const Track& t, std::int32_t at) {
    if (at < 0 || at + 4 > t.fill) return 0;
    return static_cast<std::int32_t>(kv::LeU32(t.buffer.data() + at));
}

std::int32_t Le16(const Track& t, std::int32_t at) {
    if (at < 0 || at + 2 > t.fill) return 0;
    return kv::LeU16(t.buffer.data() + at);
}

}  // namespace

// A shared handle is only forgotten, because the track does not own it. Resetting fd makes a
// second call do nothing.
void Engine::CloseTrackFile(Track& t) {
    if (t.fd >= 0 && t.ownsHandle) ::close(t.fd);
    t.fd = -1;
    t.ownsHandle = false;
}

void Engine::DropLate() {
    if (++lateParts_ > kLateLimit) status_ |= kStatusFellBehind;
}

// Picks the idle track whose next queued part starts earliest, unless a nearly drained running
// track is more urgent. True means a queue entry was used up, even if its file could not be opened
// or its header was refused; false means no part was started.
bool Engine::StartNextPart() {
    Track* candidate = nullptr;
    auto nextStart = [](const Track& t) { return t.queue[static_cast<std::size_t>(t.queueRead)].start; };
    for (int i = 0; i < trackCount_; ++i) {
        Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.state < 0) {
            if (t.Unread() <= kNearlyDrained && (candidate == nullptr || t.position < candidate->position))
                candidate = &t;
            continue;
        }
        if (t.state > 0) continue;
        // Entries that can no longer be ready in time are skipped here, before a file is opened
        // for them. With clock_ at 1000000, a part starting at 1124999 is dropped and one at
        // 1125000 stays.
        while (!t.QueueEmpty() && started_ && !Exporting() && nextStart(t) < clock_ + kLateMargin) {
            DropLate();
            t.queueRead = (t.queueRead + 1) % kQueueEntries;
        }
        if (t.QueueEmpty()) continue;
        const std::int32_t when = nextStart(t);
        const std::int32_t best = candidate == nullptr       ? 0
                                  : candidate->state == Idle ? nextStart(*candidate)
                                                             : candidate->position;
        if (candidate == nullptr || when < best) candidate = &t;
    }
    if (candidate == nullptr || candidate->state != Idle) return false;
    Track& t = *candidate;
    // A reference into the queue, so queueRead moves on only after the last use of e in each
    // branch.
    const PartEntry& e = t.queue[static_cast<std::size_t>(t.queueRead)];
    t.bytesRead = 0;
    t.fill = 0;
    t.readOffset = 0;
    t.position = e.start;
    t.endPosition = e.end;
    t.seek = e.seek;
    t.partLevel = e.level;

    if (e.identifier != 0 && e.identifier == t.keptIdentifier) {
        // The file is still whole in the track buffer: play it again from there.
        const std::int32_t length = t.dataLength;
        // PackedFields checks its offsets against t.fill, so the length has to be restored before
        // the header is looked at again.
        t.fill = length;
        std::int32_t codes = 0;
        std::int16_t startValue = 0;
        if (IsPacked(t.buffer.data(), length) && PackedFields(t, codes, startValue)) {
            t.queueRead = (t.queueRead + 1) % kQueueEntries;
            t.flags = kFlagPacked;
            t.decoderValue = static_cast<std::int16_t>(2 * startValue);
            t.firstSample = true;
            t.readOffset = codes;
            // Marked as fully read, the track needs no descriptor, and ReadTrackData passes over
            // it until its bytes are used up. A seek is still pending here and is rendered through
            // further down, for PCM too.
            t.bytesRead = length;
            t.state = AllRead;
        } else if (IsRiff(t.buffer.data(), length)) {
            t.queueRead = (t.queueRead + 1) % kQueueEntries;
            t.firstSample = false;
            t.readOffset = t.dataOffset;
            t.bytesRead = length;
            t.state = AllRead;
        } else {
            // With the kept identifier cleared and the queue entry left in place, the next attempt
            // at this part goes to the disk.
            t.fill = 0;
            t.keptIdentifier = 0;
            return false;
        }
    } else {
        const bool byName = e.stateReference == nullptr || *e.stateReference == kStateOpenByName;
        if (byName) {
            const int fd = ::open(e.fileName.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                if (fd >= 0) ::close(fd);
                t.seek = 0;
                t.keptIdentifier = 0;
                // The entry is used up although nothing plays, so a missing file cannot block the
                // parts queued behind it.
                t.queueRead = (t.queueRead + 1) % kQueueEntries;
                return true;
            }
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            t.fd = fd;
            t.ownsHandle = true;
            t.fileOffset = 0;
            t.dataLength = static_cast<std::int32_t>(std::min<std::int64_t>(st.st_size, 0x7FFFFFFF));
        } else {
            t.fd = e.sharedHandle;
            t.ownsHandle = false;
            t.fileOffset = e.fileOffset;
            t.dataLength = std::max<std::int32_t>(e.dataLength, 0);
        }
        // This state makes ReadTrackData take the track although it has no position in the file
        // yet, and call type 1 sends the bytes on to ParseHeader.
        t.state = JustOpened;
        // Set before the read, because ParseHeader clears it again when it does not recognise the
        // header.
        t.keptIdentifier = t.dataLength < wholeFileLimit_ ? e.identifier : std::int16_t{0};
        const std::int32_t index = static_cast<std::int32_t>(&t - tracks_.data());
        ReadTrackData(1);
        t.queueRead = (t.queueRead + 1) % kQueueEntries;
        (void)index;
    }

    // Reached with a seek left for packed parts and for reused files; ParseHeader has already
    // turned a freshly opened PCM part's seek into a file seek and zeroed it.
    if (t.seek > 0) {
        std::lock_guard lock(mixLock_);
        const std::int32_t position = t.position;
        const std::int32_t level = t.level;
        // While skipping, position counts from 0 up to the seek, and the real position and level
        // are put back afterwards. t.seek must stay above 0 until then: it exempts the track from
        // the end and lateness tests in ReadTrackData.
        t.position = 0;
        t.level = 0;
        while (t.position < t.seek && (t.state > 0 ? t.Unread() > 0 : t.state != Idle)) {
            const std::int32_t before = t.position;
            const std::int32_t readBefore = t.readOffset;
            RenderSeek(t);
            ReadTrackData(2);
            // A fully read track that moves neither its position nor its read offset would loop
            // here forever.
            if (t.position == before && t.readOffset == readBefore && t.state > 0) break;
        }
        t.position = position;
        t.level = level;
        t.seek = 0;
    }
    return true;
}

// One pass over the tracks retires the finished ones, drops the late ones and finds the one to
// read; then at most one block is read for it. Type 1 is the first read of a new part, type 2 a
// read during a seek.
void Engine::ReadTrackData(int type) {
    Track* reader = nullptr;
    for (int i = 0; i < trackCount_; ++i) {
        Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.state == Idle) continue;
        // Only fill is cleared: the buffer's bytes and keptIdentifier remain, which is what lets
        // StartNextPart play the same file again without the disk.
        if ((t.position >= t.endPosition && t.seek == 0) || (t.state > 0 && t.Unread() <= 0)) {
            t.state = Idle;
            CloseTrackFile(t);
            t.fill = 0;
            continue;
        }
        if (t.state > 0) continue;
        if (!started_ || t.position >= clock_ + kLateMargin || Exporting() || t.seek > 0) {
            if (t.Unread() > kNearlyDrained && t.state != JustOpened) continue;
            if (t.state == JustOpened) {
                t.state = Streaming;
                reader = &t;
                break;
            }
            if (reader == nullptr || t.position < reader->position) reader = &t;
        } else {
            DropLate();
            t.state = Idle;
            CloseTrackFile(t);
            t.fill = 0;
        }
    }
    if (reader == nullptr) {
        // No sleep during a seek, since StartNextPart holds mixLock_ around those calls.
        if (!Exporting() && type != 2) env_.sleep(8);
        return;
    }
    Track& t = *reader;
    // Compaction: the unread bytes move to the buffer's start.
    const std::int32_t unread = std::max(t.Unread(), 0);
    // The two ranges can overlap, for instance 16 unread bytes at offset 8, hence memmove.
    if (unread > 0 && t.readOffset > 0)
        std::memmove(t.buffer.data(), t.buffer.data() + t.readOffset, static_cast<std::size_t>(unread));
    t.fill = unread;
    t.readOffset = 0;
    const std::int32_t capacity = static_cast<std::int32_t>(t.buffer.size()) - 32;
    const std::int32_t amount = std::min(capacity - t.fill, t.dataLength - t.bytesRead);
    ssize_t got = 0;
    if (amount > 0 && t.fd >= 0) {
        if (t.ownsHandle) {
            got = ::read(t.fd, t.buffer.data() + t.fill, static_cast<std::size_t>(amount));
        } else {
            // pread leaves the shared descriptor's own file position alone, so the track keeps its
            // place in fileOffset.
            got = ::pread(t.fd, t.buffer.data() + t.fill, static_cast<std::size_t>(amount), t.fileOffset);
            if (got > 0) t.fileOffset += got;
        }
    }
    // A failed read counts as zero bytes and so also ends the file at what has arrived.
    const std::int32_t count = got > 0 ? static_cast<std::int32_t>(got) : 0;
    t.bytesRead += count;
    // A read that brought less than asked ends the file there: a cut-off
    // download must not leave the track waiting for bytes that never come.
    if (count < amount) t.dataLength = t.bytesRead;

    if (type == 1) {
        t.fill += count;
        ParseHeader(t);
        // A refused header has set dataLength to 0, so without this return the next test would
        // mark the idle track as fully read.
        if (t.state == Idle) return;
        if (t.bytesRead >= t.dataLength) {
            CloseTrackFile(t);
            t.state = AllRead;
        }
        return;
    }
    t.fill += count;
    if (t.bytesRead >= t.dataLength) {
        CloseTrackFile(t);
        t.state = AllRead;
    }
}

// Sets up decoding from the first bytes of a part. A packed header gives the decoder's start value
// and the place of the codes; a RIFF header gives format, length and data start; anything else
// puts the track back to idle.
void Engine::ParseHeader(Track& t) {
    std::int32_t codes = 0;
    std::int16_t startValue = 0;
    if (IsPacked(t.buffer.data(), t.fill) && PackedFields(t, codes, startValue)) {
        t.flags = kFlagPacked;
        t.decoderValue = static_cast<std::int16_t>(2 * startValue);
        t.firstSample = true;
        t.readOffset = codes;
        return;
    }
    if (!IsRiff(t.buffer.data(), t.fill) || t.fill < 44) {
        t.state = Idle;
        t.dataLength = 0;
        t.fill = 0;
        CloseTrackFile(t);
        t.keptIdentifier = 0;
        t.seek = 0;
        t.flags = 0;
        return;
    }
    t.flags = 0;
    const std::int32_t riffSize = Le32(t, 4);
    // The header's length is believed only within a ninth of the known one: 900000 against 950000
    // differs by 50000, under 100000, and is taken. If it exceeds the real file, a later short
    // read pulls dataLength back.
    if (riffSize > 0 && std::abs(riffSize - t.dataLength) <= riffSize / 9 && t.dataLength / 4 < riffSize)
        t.dataLength = riffSize;
    std::int32_t fmtSize = Le32(t, 16);
    if (fmtSize < 16 || fmtSize > 64) fmtSize = 16;
    std::int32_t dataStart = fmtSize + 28;
    // Chunks lie on even offsets, so steps of 2 suffice. With a 16-byte format chunk the search
    // starts at 36, and a match there puts the samples at 44.
    for (std::int32_t w = fmtSize + 20; w < fmtSize + 100 && w + 8 <= t.fill; w += 2) {
        if (std::memcmp(t.buffer.data() + w, "data", 4) != 0) continue;
        dataStart = w + 8;
        const std::int32_t a = Le32(t, w + 4);
        // Cuts off chunks behind the samples: with dataLength 100000, a = 95000 and w = 36 the new
        // end is 95044. A size of 50000 misses by more than 9000 and is ignored.
        if (t.dataLength / 3 < a && a > 1000 && t.dataLength < a + 9000 && a < t.dataLength) t.dataLength = a + w + 8;
        break;
    }
    // The first read may already have gone past the shortened end; those bytes must not be played
    // as sound.
    if (t.dataLength < t.bytesRead) {
        t.bytesRead = t.dataLength;
        t.fill = std::min(t.fill, t.dataLength);
    }
    // inputFactor is the number of output bytes one file byte yields: 1 for 44100 Hz 16-bit
    // stereo, 2 * 2 * 2 = 8 for 22050 Hz 8-bit mono. Unlisted rates are treated as 44100.
    const std::int32_t rate = Le32(t, 24);
    if (rate == 11025) {
        t.flags |= kFlag11k;
        t.inputFactor = 4;
    } else if (rate == 22050) {
        t.flags |= kFlag22k;
        t.inputFactor = 2;
    } else {
        t.flags |= kFlag44k;
        t.inputFactor = 1;
    }
    if (Le16(t, 22) == 2)
        t.flags |= kFlagStereo;
    else
        t.inputFactor *= 2;
    if (Le16(t, 34) == 8) {
        t.flags |= kFlag8Bit;
        t.inputFactor *= 2;
    }
    dataStart = std::min(dataStart, t.fill);
    t.readOffset = dataStart;
    t.dataOffset = dataStart;
    t.dataFilePosition = dataStart;
    t.decoderValue = 0;
    t.firstSample = false;
    if (t.seek > 0) {
        // A PCM part's seek is a file seek: the output bytes to skip, in file
        // bytes, on a 16-byte grid.
        const std::int64_t skip = (t.seek / t.inputFactor) & ~std::int64_t{15};
        const std::int64_t at = skip + t.dataFilePosition;
        if (at < t.dataLength) {
            const std::int32_t want = std::min(static_cast<std::int32_t>(t.buffer.size()) - 32 - dataStart,
                                               t.dataLength - static_cast<std::int32_t>(at));
            ssize_t got = 0;
            if (t.fd >= 0 && want > 0) {
                const std::int64_t fileAt = (t.ownsHandle ? 0 : t.fileOffset - t.bytesRead) + at;
                got = ::pread(t.fd, t.buffer.data() + dataStart, static_cast<std::size_t>(want), fileAt);
                // pread did not move the file position, but ReadTrackData continues an owned file
                // with plain read.
                if (t.ownsHandle && got > 0) ::lseek(t.fd, fileAt + got, SEEK_SET);
                if (!t.ownsHandle && got > 0) t.fileOffset = fileAt + got;
            }
            const std::int32_t count = got > 0 ? static_cast<std::int32_t>(got) : 0;
            t.bytesRead = static_cast<std::int32_t>(at) + count;
            t.fill = dataStart + count;
            if (count < want) t.dataLength = t.bytesRead;
        } else {
            // A seek past the end leaves no unread bytes, so the track is retired on a later pass.
            t.bytesRead = t.dataLength;
            t.fill = dataStart;
        }
        t.seek = 0;
    }
}

}  // namespace kv::legacy
