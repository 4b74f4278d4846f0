#pragma once
// The wave editor's file class: the access, share and attribute bits of the
// mix file code over CKvFile, answering 1/0 and byte counts instead of
// throwing, and reading text lines that end in CR LF or a zero byte.
//
// Share bits have no meaning on this system and are accepted and ignored.

#include <cstdint>
#include <string>

#include "common/KvFile.h"

namespace kv {

class DiskFile {
public:
    DiskFile() = default;
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    virtual ~DiskFile() = default;

    // Access bits as KvOpenMode: read, write, create (with write only: create
    // or truncate; with read and write: create when missing). 1 when open;
    // a failed open keeps a file opened before, but the name is the new one.
    int Open(const char* path, int access, int attributes);
    // 1 when closed or nothing was open; 0 when the system refused.
    virtual int Close();
    bool IsOpen() const { return file_.GetHandle() >= 0; }
    int GetHandle() const { return file_.GetHandle(); }

    // Bytes read (0 when closed); fewer than count sets the end flag.
    int Read(void* buffer, int count);
    // One line: CR LF and a zero byte end it; a CR before another byte is
    // dropped; a lone LF is an ordinary byte. Empty when closed.
    std::string ReadLine();
    int Write(const void* buffer, int count);
    // The string and its terminating zero; 1 when all were written.
    int WriteString(const char* text);

    void SeekToBegin();
    void SeekToEnd();
    // Origin 0 from the beginning, 1 from here, 2 from the end; any other
    // origin or a closed file does nothing.
    void Seek(std::int32_t distance, int origin);
    // The low 32 bits of the position; high (when given) gets the rest.
    std::uint32_t GetPosition(std::uint32_t* high = nullptr);
    int IsEof() const { return atEnd_; }
    const std::string& GetName() const { return name_; }

private:
    // One byte, or -1 at the end of the file or on a read error.
    int ReadByte();

    CKvFile file_;
    std::string name_;
    int atEnd_ = 1;
};

}  // namespace kv
