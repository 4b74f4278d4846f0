/*
 * Passes file operations on to file_ and turns a _CKvException into a 0 or a quiet return.
 * ReadLine takes its bytes through ReadByte and Read, so one place notices the end of the data.
 * The flag atEnd_ is bookkeeping of this class: opening, closing, reading and seeking set it,
 * while writing leaves it as it was.
 */
#include "common/DiskFile.h"

#include "common/KvException.h"

namespace kv {

int DiskFile::Open(const char* path, int access, int attributes) {
    name_ = path != nullptr ? path : "";
    if (path == nullptr) return 0;
    // The create bit alone is not enough: without read or write the open is refused here.
    if ((access & (KV_OPEN_READ | KV_OPEN_WRITE)) == 0) return 0;
    try {
        file_.Open(path, access, attributes);
    } catch (const _CKvException&) {
        return 0;
    }
    atEnd_ = 0;
    return 1;
}

int DiskFile::Close() {
    if (!IsOpen()) return 1;
    try {
        file_.Close();
    } catch (const _CKvException&) {
        // CKvFile lets the descriptor go even when close reports a failure:
        // the written bytes may be lost, which the caller learns from the 0.
        atEnd_ = 1;
        return 0;
    }
    atEnd_ = 1;
    return 1;
}

int DiskFile::Read(void* buffer, int count) {
    if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
    int got = 0;
    try {
        got = file_.Read(buffer, count);
    } catch (const _CKvException&) {
        got = 0;
    }
    // Reading exactly the last bytes leaves the flag clear: in a 10-byte file Read(10) gives 10,
    // and only the next read gives 0 and sets it. A failed read counts as 0 bytes and so sets it
    // too.
    if (got < count) atEnd_ = 1;
    return got;
}

int DiskFile::ReadByte() {
    unsigned char b = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and cannot be taken for the -1.
    return Read(&b, 1) == 1 ? b : -1;
}

std::string DiskFile::ReadLine() {
    std::string line;
    if (!IsOpen()) return line;
    for (;;) {
        int b = ReadByte();
        if (b < 0) return line;
        if (b == 0) return line;
        if (b == '\r') {
            b = ReadByte();
            if (b < 0 || b == '\n' || b == 0) return line;
            // A CR not followed by LF is dropped; the byte after it is kept
            // as it is, even another CR.
        }
        // For example "a", CR, CR, LF, "b" gives "a", CR, LF, "b": the second CR is stored here
        // without being tested, so the LF after it ends nothing.
        line.push_back(static_cast<char>(b));
    }
}

int DiskFile::Write(const void* buffer, int count) {
    if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
    try {
        return file_.Write(buffer, count);
    } catch (const _CKvException&) {
        return 0;
    }
}

int DiskFile::WriteString(const char* text) {
    if (!IsOpen() || text == nullptr) return 0;
    try {
        return file_.WriteString(text);
    } catch (const _CKvException&) {
        return 0;
    }
}

void DiskFile::SeekToBegin() {
    if (!IsOpen()) return;
    Seek(0, 0);
}

void DiskFile::SeekToEnd() {
    if (!IsOpen()) return;
    try {
        file_.SeekToEnd();
    } catch (const _CKvException&) {
    }
    atEnd_ = 1;
}

void DiskFile::Seek(std::int32_t distance, int origin) {
    if (!IsOpen() || origin < 0 || origin > 2) return;
    try {
        file_.Seek(distance, origin);
    } catch (const _CKvException&) {
        return;
    }
    // A move from the current position (origin 1) keeps the flag as it was.
    if (origin == 0) atEnd_ = 0;
    if (origin == 2) atEnd_ = 1;
}

std::uint32_t DiskFile::GetPosition(std::uint32_t* high) {
    std::int64_t pos = 0;
    if (IsOpen()) {
        try {
            file_.Tell(&pos);
        } catch (const _CKvException&) {
            pos = 0;
        }
    }
    // Position 0x100000005 gives 5 with 1 in high; a closed file or a failed Tell gives 0 in both.
    const auto u = static_cast<std::uint64_t>(pos);
    if (high != nullptr) *high = static_cast<std::uint32_t>(u >> 32);
    return static_cast<std::uint32_t>(u);
}

}  // namespace kv
