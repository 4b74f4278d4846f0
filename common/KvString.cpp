/*
 * Builds, joins and cuts zero-terminated strings held in a CKvArray, and splits paths at their
 * last separator. Each operation has to leave exactly one zero at the end, because GetLength is
 * the array count minus one.
 */
#include "common/KvString.h"

#include <algorithm>
#include <cstring>

namespace {
const char* LastSeparator(const char* path) {
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') last = p;
    return last;
}
}  // namespace

CKvString::CKvString() { array_.InsertAt(-1, '\0'); }

CKvString::CKvString(const char* text) : CKvString(std::string_view(text != nullptr ? text : "")) {}

CKvString::CKvString(std::string_view text) {
    // Text stops at an embedded zero byte.
    const void* zero = std::memchr(text.data(), '\0', text.size());
    const std::size_t len =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()) : text.size();
    // The count includes the zero, so len + 1 must still fit in an int.
    if (len >= static_cast<std::size_t>(INT_MAX)) throw CKvNoMemoryException();
    char* room = array_.MakeRoom(-1, static_cast<int>(len) + 1);
    std::memcpy(room, text.data(), len);
    room[len] = '\0';
}

CKvString CKvString::operator+(const CKvString& other) const {
    CKvString result(*this);
    // Drops the copy's own zero first, or it would end up in the middle of the result; the copy
    // below brings the other string's zero along.
    result.array_.Truncate(GetLength());
    char* room = result.array_.MakeRoom(-1, other.GetLength() + 1);
    std::memcpy(room, other.GetText(), static_cast<std::size_t>(other.GetLength()) + 1);
    return result;
}

CKvString CKvString::operator+(char c) const {
    CKvString result(*this);
    result.Append(c);
    return result;
}

// The index of the terminator is GetLength(), so inserting there moves the zero up by one.
void CKvString::Append(char c) { array_.InsertAt(GetLength(), c); }

void CKvString::Clear() { array_.Assign("", 1); }

CKvString CKvString::Left(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CKvString(std::string_view(GetText(), static_cast<std::size_t>(n)));
}

CKvString CKvString::Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CKvString(std::string_view(GetText() + GetLength() - n, static_cast<std::size_t>(n)));
}

CKvString CKvString::FileNamePart(const char* path) {
    if (path == nullptr) return {};
    const char* sep = LastSeparator(path);
    return CKvString(sep != nullptr ? sep + 1 : path);
}

// "a/b/c.mix" gives "a/b", while both "c.mix" and "/c.mix" give an empty string.
CKvString CKvString::DirectoryPart(const char* path) {
    if (path == nullptr) return {};
    const char* sep = LastSeparator(path);
    if (sep == nullptr || sep == path) return {};
    return CKvString(std::string_view(path, static_cast<std::size_t>(sep - path)));
}
