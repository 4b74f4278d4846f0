#pragma once
// The byte stream interface through which the wave code reads wave files and
// keeps in-memory waves. Every stream has a name, which the wave file cache
// uses as the wave's key.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::waveeditor {

class CStream {
public:
    virtual ~CStream() = default;

    // Makes the whole stream available through Data(); the bytes read.
    virtual std::int64_t LoadAll() = 0;
    virtual std::int64_t Write(const void* bytes, std::int64_t count) = 0;
    virtual std::int64_t Size() const = 0;
    virtual const unsigned char* Data() const = 0;
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // From the start; answers the offset asked.
    virtual std::int64_t Seek(std::int64_t offset) = 0;
    virtual void Skip(std::int64_t offset) = 0;
    // The bytes up to a terminator (NUL for memory; NUL, CR or CR LF for files).
    virtual std::string ReadString() = 0;
    virtual std::int64_t Tell() = 0;
    virtual bool AtEnd() = 0;

    const std::string& Name() const { return name_; }
    std::string Extension() const;

protected:
    std::string name_;
};

// The last "." and at most three characters after it; empty without a dot.
std::string ExtensionOf(std::string_view name);

}  // namespace kv::waveeditor
