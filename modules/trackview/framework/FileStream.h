#pragma once
// The framework's file: a buffered C stream with its path, a whole-file
// buffer, and reading by lines and by words (the settings text).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kv::trackview {

enum class FileMode : int16_t { Read = 0, Write = 1, Append = 2 };

class CFileStream {
public:
    CFileStream() = default;
    ~CFileStream();
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Stores the path and opens it; read mode measures the size. False when
    // the file cannot be opened (the object stays closed).
    bool Open(const std::string& path, FileMode mode, bool binary);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Reads GetSize() bytes from the current position into an owned buffer;
    // the bytes read (0 when the buffer cannot be had).
    virtual int32_t ReadAll();
    virtual int32_t Write(const void* buffer, int32_t count);
    virtual int32_t GetSize() const { return size_; }
    virtual const uint8_t* GetData() const { return contents_.get(); }
    virtual int32_t Read(void* buffer, int32_t count);
    virtual int Seek(int32_t position);
    virtual int SeekBy(int32_t distance);
    // Up to (not including) NUL, end of data or CR; a CR LF pair is consumed.
    virtual std::string ReadLine();
    virtual int32_t Tell() const;
    virtual bool IsAtEnd() const { return Tell() >= size_; }

    // The next word after blanks and tabs, up to a blank, tab, NUL or CR;
    // atEnd becomes true when the data ran out.
    std::string ReadWord(bool& atEnd);
    const char* GetPath() const { return path_.c_str(); }

private:
    std::string path_;
    int32_t size_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<uint8_t[]> contents_;
};

}  // namespace kv::trackview
