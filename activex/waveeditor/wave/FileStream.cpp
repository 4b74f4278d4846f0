/*
 * Wraps a C library file as a stream that can be read piece by piece or loaded whole. Open
 * measures the file once, in read mode only, and LoadAll and AtEnd rely on that size. Closing
 * drops the file handle but keeps the size and the loaded bytes, so Data still works afterwards.
 */
#include "activex/waveeditor/wave/FileStream.h"

#include <new>

namespace kv::waveeditor {

CFileStream::~CFileStream() { Close(); }

bool CFileStream::Open(const std::string& path, int mode, bool /*untranslated*/) {
    Close();
    name_ = path;
    size_ = 0;
    // The e asks the C library to close the file in programs started by this one. An unknown mode
    // fails, with the previous file already closed.
    const char* how = mode == kRead ? "rbe" : mode == kWrite ? "wbe" : mode == kAppend ? "abe" : nullptr;
    if (how == nullptr) return false;
    file_ = std::fopen(path.c_str(), how);
    if (file_ == nullptr) return false;
    if (mode == kRead) {
        if (std::fseek(file_, 0, SEEK_END) != 0) {
            Close();
            return false;
        }
        size_ = ::ftello(file_);
        // Measuring left the position at the end; the first Read must start at byte 0.
        std::fseek(file_, 0, SEEK_SET);
        if (size_ < 0) {
            Close();
            return false;
        }
    }
    return true;
}

void CFileStream::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

// Returns the bytes really read. After a short read the buffer still has size_ bytes, the rest of
// them zero. The file position is left where reading stopped.
std::int64_t CFileStream::LoadAll() {
    if (file_ == nullptr || size_ <= 0) return 0;
    try {
        loaded_.assign(static_cast<std::size_t>(size_), 0);
    } catch (const std::bad_alloc&) {
        loaded_.clear();
        return 0;
    }
    std::fseek(file_, 0, SEEK_SET);
    const auto got = std::fread(loaded_.data(), 1, loaded_.size(), file_);
    return static_cast<std::int64_t>(got);
}

std::int64_t CFileStream::Write(const void* bytes, std::int64_t count) {
    if (file_ == nullptr || bytes == nullptr || count <= 0) return 0;
    return static_cast<std::int64_t>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t CFileStream::Read(void* buffer, std::int64_t count) {
    if (file_ == nullptr || buffer == nullptr || count <= 0) return 0;
    return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

// Returns the offset asked for, whether or not the file moved there; Tell gives the real position.
std::int64_t CFileStream::Seek(std::int64_t offset) {
    if (file_ != nullptr) ::fseeko(file_, offset, SEEK_SET);
    return offset;
}

void CFileStream::Skip(std::int64_t offset) {
    if (file_ != nullptr) ::fseeko(file_, offset, SEEK_CUR);
}

// Ends at a zero byte, a carriage return or the end of the file; a line feed alone stays in the
// text. An empty result can therefore be an empty line or the end.
std::string CFileStream::ReadString() {
    std::string out;
    if (file_ == nullptr) return out;
    for (;;) {
        const int c = std::fgetc(file_);
        if (c == EOF || c == 0) return out;
        if (c == '\r') {
            const int next = std::fgetc(file_);
            // Only a line feed belongs to the carriage return. Any other byte goes back, so
            // "ab\rcd" gives "ab" and then "cd".
            if (next != '\n' && next != EOF) std::ungetc(next, file_);
            return out;
        }
        out.push_back(static_cast<char>(c));
    }
}

std::int64_t CFileStream::Tell() { return file_ != nullptr ? static_cast<std::int64_t>(::ftello(file_)) : 0; }

}  // namespace kv::waveeditor
