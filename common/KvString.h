#pragma once
// A byte string on CKvArray<char>: the array always ends with one zero byte,
// which the count includes.

#include <string_view>

#include "common/KvArray.h"

class CKvString {
public:
    CKvString();
    CKvString(const char* text);  // NOLINT: built from text like a literal
    CKvString(std::string_view text);
    virtual ~CKvString() = default;

    const char* GetText() const { return array_.GetData(); }
    operator const char*() const { return GetText(); }
    std::string_view View() const { return {GetText(), static_cast<std::size_t>(GetLength())}; }
    int GetLength() const { return array_.GetCount() - 1; }
    const CKvArray<char>& GetArray() const { return array_; }

    CKvString operator+(const CKvString& other) const;
    CKvString operator+(char c) const;
    CKvString Left(int n) const;
    CKvString Right(int n) const;

    // Appends one character before the terminating zero.
    void Append(char c);
    void Clear();

    // The characters after the last path separator (both '\\' and '/' count).
    static CKvString FileNamePart(const char* path);
    // The characters before the last separator; empty when there is none or
    // when the only one is the first character.
    static CKvString DirectoryPart(const char* path);

private:
    CKvArray<char> array_;
};
