#pragma once
// A byte stream over a file of the C library, read into memory by LoadAll.
// Wave files are read through it when memory-mapped mode is off; the editor
// writes its files through the safe save instead (common/AtomicFile.h).

#include <cstdio>
#include <memory>
#include <vector>

#include "activex/waveeditor/wave/Stream.h"

namespace kv::waveeditor {

class CFileStream final : public CStream {
public:
    enum Mode { kRead = 0, kWrite = 1, kAppend = 2 };

    CFileStream() = default;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;
    ~CFileStream() override;

    // Untranslated is the only kind of file on this system; the flag is kept
    // for callers that pass it.
    bool Open(const std::string& path, int mode, bool untranslated = true);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    std::int64_t LoadAll() override;
    std::int64_t Write(const void* bytes, std::int64_t count) override;
    std::int64_t Size() const override { return size_; }
    const unsigned char* Data() const override { return loaded_.empty() ? nullptr : loaded_.data(); }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset) override;
    void Skip(std::int64_t offset) override;
    std::string ReadString() override;
    std::int64_t Tell() override;
    bool AtEnd() override { return Tell() >= size_; }
    // The file, for the cache's identity check; null when closed.
    std::FILE* GetFile() const { return file_; }

private:
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    std::vector<unsigned char> loaded_;
};

}  // namespace kv::waveeditor
