#pragma once
// A reader that owns one file: the read-only face of the wave editor's file
// class, so the control, its picture loaders and the waveform library read
// files one way.

#include <cstdint>

#include "common/DiskFile.h"

namespace kv::gfx {

class FileReader {
public:
    static constexpr int kModeRead = 1;
    static constexpr int kFromStart = 0;
    static constexpr int kFromCurrent = 1;
    static constexpr int kFromEnd = 2;

    FileReader() = default;
    ~FileReader() { Close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Mode 1 opens an existing file for reading; 1 on success, else 0. A
    // file already open in the reader is closed first.
    int Open(const char* path, int mode);
    // Bytes read (0 when no file is open); a short read marks the reader as
    // failed.
    int64_t Read(void* buffer, int64_t n);
    // The new position counted from the start, or -1 when no file is open or
    // the position is invalid.
    int64_t Seek(int64_t offset, int origin);
    void Close();

    bool IsOpen() const { return file_.IsOpen(); }
    bool Failed() const { return failed_; }

private:
    int64_t Position();

    DiskFile file_;
    bool failed_ = false;
};

}  // namespace kv::gfx
