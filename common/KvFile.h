#pragma once
// Streams over files. CKvFile keeps the open-mode and attribute bits of the
// mix file code and turns every failed system call into CKvSystemException.

#include <cstdint>
#include <vector>

#include "common/KvString.h"

enum KvOpenMode : int {
    KV_OPEN_READ = 1,
    KV_OPEN_WRITE = 2,
    KV_OPEN_CREATE = 4,
    KV_OPEN_SHARE_READ = 8,
    KV_OPEN_SHARE_WRITE = 16,
};

enum KvFileAttribute : int {
    KV_ATTR_ARCHIVE = 1,
    KV_ATTR_HIDDEN = 2,
    KV_ATTR_READONLY = 4,
    KV_ATTR_SYSTEM = 8,
    KV_ATTR_TEMPORARY = 16,
};

class CKvStream {
public:
    virtual ~CKvStream() = default;
    virtual CKvStream* OpenRelative(const char* name) = 0;
    virtual int Close() = 0;
    virtual std::int64_t* Tell(std::int64_t* position) = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual void ReadString(CKvString& out) = 0;
    virtual int Seek(int distance, int origin) = 0;
    virtual int Rewind() = 0;
    virtual int SeekToEnd() = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int WriteString(const char* text) = 0;
    virtual int GetHandle() const { return handle_; }

    const CKvString& GetName() const { return name_; }
    // 1 when the last operation reached or set the end of the file.
    int IsAtEnd() const { return endFlag_; }

protected:
    CKvString name_;
    int handle_ = -1;
    int endFlag_ = 1;
};

class CKvFile : public CKvStream {
public:
    CKvFile() = default;
    ~CKvFile() override;
    CKvFile(const CKvFile&) = delete;
    CKvFile& operator=(const CKvFile&) = delete;

    CKvStream* OpenRelative(const char* name) override;
    int Close() override;
    std::int64_t* Tell(std::int64_t* position) override;
    int Read(void* buffer, int count) override;
    void ReadString(CKvString& out) override;
    int Seek(int distance, int origin) override;
    int Rewind() override;
    int SeekToEnd() override;
    int Write(const void* buffer, int count) override;
    int WriteString(const char* text) override;
    // Opens or creates as the mode bits say; a failure throws and keeps the
    // file that was open before.
    virtual void Open(const char* path, int mode, int attributes);

    // Pushes written bytes to the disk (fsync), for safe saving.
    void Sync();
    int GetMode() const { return mode_; }
    int GetAttributes() const { return attributes_; }

private:
    // Reads and writes go through one buffer: mix files are read and written
    // in many small pieces.
    enum class BufferState { Idle, Reading, Writing };
    void DropBuffer();
    void FlushWrites();
    int ReadByte();  // -1 at the end of the file

    int mode_ = 0;
    int attributes_ = 0;
    std::vector<unsigned char> buffer_;
    std::size_t bufferPos_ = 0;
    std::size_t bufferLen_ = 0;
    BufferState state_ = BufferState::Idle;
};

// Looks a path (or the first match of a wildcard pattern) up.
class CKvFindFile {
public:
    static constexpr int kNameSize = 260;

    CKvFindFile() = default;
    ~CKvFindFile() { Reset(); }
    // 1 when found; 0 (and the entry reset) when not.
    int Find(const char* path);
    void Reset();

    const CKvString& GetDirectory() const { return directory_; }
    int GetAttributes() const { return attributes_; }
    int IsDirectory() const { return isDirectory_; }
    int IsDots() const { return isDots_; }
    const char* GetName() const { return name_; }

private:
    CKvString directory_;
    int attributes_ = 0;
    int isDirectory_ = 0;
    int isDots_ = 0;
    char name_[kNameSize] = {0};
    int findHandle_ = -1;
};
