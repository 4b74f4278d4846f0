/*
 * Implements the two chunk streams, over memory and over a stdio file. Both keep their own
 * position and refuse a seek past the end, while the end itself is allowed.
 */
#include "modules/animator/ChunkStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/KvException.h"

namespace kv::animator {

std::size_t MemoryChunkStream::Read(void* out, std::size_t count) {
    std::uint64_t left = bytes_.size() - std::min<std::uint64_t>(position_, bytes_.size());
    std::size_t n = std::size_t(std::min<std::uint64_t>(count, left));
    if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

bool MemoryChunkStream::Seek(std::uint64_t position) {
    if (position > bytes_.size()) return false;
    position_ = position;
    return true;
}

// The size is taken once, at opening. The handle goes into file_ before the checks, so a throw
// from them still closes it.
FileChunkStream::FileChunkStream(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw CKvSystemException();
    file_.reset(f);
    struct stat info {};
    if (fstat(fileno(f), &info) != 0) throw CKvSystemException();
    if (!S_ISREG(info.st_mode)) throw CKvSystemException(EISDIR);
    size_ = std::uint64_t(info.st_size);
}

std::size_t FileChunkStream::Read(void* out, std::size_t count) {
    std::size_t n = std::fread(out, 1, count, file_.get());
    // A short count at the end of the file is a normal result; only a read error throws.
    if (n < count && std::ferror(file_.get())) throw CKvSystemException();
    position_ += n;
    return n;
}

bool FileChunkStream::Seek(std::uint64_t position) {
    // fseek itself accepts positions past the end, so the bound is tested here.
    if (position > size_) return false;
    if (std::fseek(file_.get(), long(position), SEEK_SET) != 0) throw CKvSystemException();
    position_ = position;
    return true;
}

}  // namespace kv::animator
