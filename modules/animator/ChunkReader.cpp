/*
 * Walks a chunk stream for one of two jobs: noting where each named entry lies, or fetching the
 * picture of one entry. SetHandlers picks the job and must come first: the index group for
 * ReadChunks, the texture group for ReadAt. Both run Loop, which calls Chunk once per header; a
 * name chunk sets match_, and the image chunk that follows is delivered only while it is set.
 */
#include "modules/animator/ChunkReader.h"

#include <algorithm>
#include <new>

#include "common/ByteReader.h"
#include "common/KvException.h"

namespace kv::animator {

void CChunkReader::SetHandlers(int flags) {
    // The texture bit wins when both are set. With neither, groups_ is 0 and name chunks are
    // skipped whole like unknown ones.
    if ((flags & kChunkGroupTexture) != 0) {
        groups_ = kChunkGroupTexture;
    } else {
        groups_ = flags & kChunkGroupIndex;
    }
}

int CChunkReader::ReadChunks(ChunkStream& stream, CResourceIndex& index) {
    index_ = &index;
    wanted_ = {};
    target_ = nullptr;
    match_ = false;
    return Loop(stream, false);
}

int CChunkReader::ReadAt(ChunkStream& stream, std::string_view name, const CResourceIndex& index, CPicture& target) {
    std::int64_t p = index.Find(name);
    // The index holds the position just after an entry's header, so stepping back 6 bytes finds
    // the header again: a first entry is indexed at 6 and sought at 0.
    if (p - std::int64_t(kChunkHeaderSize) >= 0) {
        // A stale index may point past the end: then read from where we are.
        stream.Seek(std::uint64_t(p) - kChunkHeaderSize);
    }
    index_ = nullptr;
    wanted_ = name;
    target_ = &target;
    match_ = false;
    done_ = false;
    int result = Loop(stream, true);
    // Loop also gives 1 when the stream ends without the picture, so done_ decides.
    return result == 0 ? 0 : int(done_);
}

// Exceptions stop here: whatever the stream or an allocation throws becomes a result of 0.
int CChunkReader::Loop(ChunkStream& stream, bool untilDone) {
    parents_.clear();
    try {
        while (!(untilDone && done_) && !stream.AtEnd()) {
            Step step = Chunk(stream);
            if (step == Step::Fail) return 0;
            if (step == Step::Stop) break;
        }
        return 1;
    } catch (_CKvException& e) {
        KvReportError(e);
    } catch (const std::bad_alloc&) {
        CKvNoMemoryException e;
        KvReportError(e);
    } catch (...) {
    }
    return 0;
}

CChunkReader::Step CChunkReader::Chunk(ChunkStream& stream) {
    std::uint64_t start = stream.Tell();
    std::uint8_t header[kChunkHeaderSize];
    std::size_t got = stream.Read(header, 2);
    // Running out before an id is the normal end; running out between id and length is a failure.
    if (got < 2) return Step::Stop;
    if (stream.Read(header + 2, 4) < 4) return Step::Fail;
    std::uint16_t id = LeU16(header);
    std::uint32_t length = LeU32(header + 2);
    while (!parents_.empty() && parents_.back() <= start) parents_.pop_back();
    std::uint64_t limit = parents_.empty() ? stream.Size() : parents_.back();
    // The sum is taken in 64 bits, so a length near 2^32 cannot wrap round and pass the limit
    // check.
    std::uint64_t end = start + length;
    if (length < kChunkHeaderSize || end > limit) return Step::Fail;

    if (id == kChunkEntryName && groups_ != 0) {
        std::uint64_t position = stream.Tell();
        std::string name;
        if (!ReadName(stream, end, name)) return Step::Fail;
        if (groups_ == kChunkGroupIndex) {
            if (index_ != nullptr) index_->Add(name, std::int64_t(position));
        } else {
            // Stays in force until the next name chunk, so an image inside the entry or after it
            // is matched alike.
            match_ = target_ != nullptr && name == wanted_;
        }
        // The entry's other chunks may lie inside it.
        parents_.push_back(end);
        // Indexing needs no nested chunks and jumps over them; the texture group goes on right
        // behind the name to reach the image.
        if (groups_ == kChunkGroupIndex) return stream.Seek(end) ? Step::Go : Step::Fail;
        return Step::Go;
    }
    if (groups_ == kChunkGroupTexture && id == kChunkImage) {
        Step step = ReadImage(stream, end);
        if (step != Step::Go) return step;
    } else if (groups_ == kChunkGroupTexture && id == kChunkNumbers) {
        std::uint8_t numbers[8];
        if (end - stream.Tell() < 8 || stream.Read(numbers, 8) < 8) return Step::Fail;
    }
    return stream.Seek(end) ? Step::Go : Step::Fail;
}

bool CChunkReader::ReadName(ChunkStream& stream, std::uint64_t end, std::string& name) {
    // Up to a 0 byte or a CR LF pair, never past the chunk.
    while (stream.Tell() < end) {
        std::uint8_t c = 0;
        if (stream.Read(&c, 1) < 1) return false;
        if (c == 0) return true;
        // A CR ends the name only with an LF behind it; otherwise the CR is kept and the byte
        // after it is handled as the next character.
        if (c == '\r' && stream.Tell() < end) {
            std::uint8_t next = 0;
            if (stream.Read(&next, 1) < 1) return false;
            if (next == '\n') return true;
            name.push_back(char(c));
            c = next;
            if (c == 0) return true;
        }
        name.push_back(char(c));
    }
    return true;
}

CChunkReader::Step CChunkReader::ReadImage(ChunkStream& stream, std::uint64_t end) {
    std::uint8_t head[6];
    if (end - stream.Tell() < 6 || stream.Read(head, 6) < 6) return Step::Fail;
    int width = LeU16(head);
    int height = LeU16(head + 2);
    int bits = head[4];
    int format = head[5];
    bool shapeOk = (bits == 8 || bits == 24 || bits == 32) && width >= 1 && height >= 1 && width <= kMaxPictureSide &&
                   height <= kMaxPictureSide;
    if (!shapeOk) return Step::Go;  // not delivered; the search goes on
    int bytesPerPixel = bits / 8;
    std::uint64_t rowSize = std::uint64_t(CPicture::RowSizeFor(width, bytesPerPixel));
    std::uint64_t total = rowSize * std::uint64_t(height);
    // Checked before rows_ is sized, so a header cannot claim more memory than its chunk has
    // bytes. A 3-pixel row of 24 bits counts as 12 bytes, not 9.
    if (total > end - stream.Tell()) return Step::Fail;
    if (!match_ || target_ == nullptr) return Step::Go;
    // The rows are read here first, so a short read fails before the target is touched.
    rows_.resize(std::size_t(total));
    if (stream.Read(rows_.data(), rows_.size()) < rows_.size()) return Step::Fail;
    target_->Create(width, height, bytesPerPixel, format);
    std::copy(rows_.begin(), rows_.end(), target_->Pixels().begin());
    done_ = true;
    return Step::Go;
}

std::string FileTitle(const char* path) {
    if (path == nullptr) return {};
    std::string_view p(path);
    std::size_t slash = p.find_last_of("\\/");
    if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
    std::size_t dot = p.rfind('.');
    // A dot in last place is no extension: "ship." stays whole.
    if (dot != std::string_view::npos && dot + 1 < p.size()) p = p.substr(0, dot);
    return std::string(p);
}

}  // namespace kv::animator
