#include "modules/trackview/framework/FileStream.h"

#include <new>

namespace kv::trackview {

CFileStream::~CFileStream() {
    // Callers close before they let go; a stream left open is closed here
    // rather than leaked.
    Close();
}

bool CFileStream::Open(const std::string& path, FileMode mode, bool binary) {
    Close();
    path_ = path;
    static const char* const kModes[3][2] = {{"r", "rb"}, {"w", "wb"}, {"a", "ab"}};
    const int m = int(mode);
    if (m < 0 || m > 2) return false;
    file_ = std::fopen(path.c_str(), kModes[m][binary ? 1 : 0]);
    if (!file_) return false;
    if (mode == FileMode::Read) {
        const long here = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        const long end = std::ftell(file_);
        // Sizes are 32-bit; a larger file reads as its first 2 GiB.
        size_ = end < 0 ? 0 : end > INT32_MAX ? INT32_MAX : int32_t(end);
        std::fseek(file_, here, SEEK_SET);
    }
    return true;
}

void CFileStream::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int32_t CFileStream::ReadAll() {
    const int32_t n = GetSize();
    contents_.reset(new (std::nothrow) uint8_t[size_t(n > 0 ? n : 1)]);
    if (!contents_) return 0;
    return n > 0 ? Read(contents_.get(), n) : 0;
}

int32_t CFileStream::Write(const void* buffer, int32_t count) {
    if (!file_ || count <= 0) return 0;
    return int32_t(std::fwrite(buffer, 1, size_t(count), file_));
}

int32_t CFileStream::Read(void* buffer, int32_t count) {
    if (!file_ || count <= 0) return 0;
    return int32_t(std::fread(buffer, 1, size_t(count), file_));
}

int CFileStream::Seek(int32_t position) { return file_ ? std::fseek(file_, position, SEEK_SET) : -1; }

int CFileStream::SeekBy(int32_t distance) { return file_ ? std::fseek(file_, distance, SEEK_CUR) : -1; }

int32_t CFileStream::Tell() const {
    if (!file_) return 0;
    return int32_t(std::ftell(file_));
}

std::string CFileStream::ReadLine() {
    std::string line;
    uint8_t c = 0;
    while (Read(&c, 1) == 1) {
        if (c == 0) break;
        if (c == 13) {
            if (Read(&c, 1) == 1 && c != 10) SeekBy(-1);
            break;
        }
        line.push_back(char(c));
    }
    return line;
}

std::string CFileStream::ReadWord(bool& atEnd) {
    atEnd = false;
    std::string word;
    uint8_t c = 0;
    bool more = Read(&c, 1) == 1;
    while (more && (c == ' ' || c == '\t')) more = Read(&c, 1) == 1;
    bool endedAtCr = false;
    while (more) {
        if (c == ' ' || c == '\t' || c == 0) break;
        if (c == 13) {
            endedAtCr = true;
            break;
        }
        word.push_back(char(c));
        more = Read(&c, 1) == 1;
    }
    if (!more) atEnd = true;
    if (endedAtCr && !atEnd) {
        if (Read(&c, 1) != 1) {
            atEnd = true;
        } else if (c != 10) {
            // A lone CR: the byte after it starts the next word, even when it
            // is the last byte of the file (ending here would drop that word).
            SeekBy(-1);
        }
    }
    return word;
}

}  // namespace kv::trackview
