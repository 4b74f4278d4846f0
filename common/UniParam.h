#pragma once
// The 8-byte parameter value carrier and its type tag, and the seek origin.

#include <cstdint>

enum PARAMTYPE : int {
    PT_INT = 0,
    PT_DOUBLE = 1,
    PT_STRING = 2,
    PT_POINTER = 3,  // a pointer value; never written to a mix file
};

// Which member is in use is told by the parameter's PARAMTYPE. A text read
// through szVal belongs to the object that answered and stays valid until the
// parameter changes; an object that receives szVal copies the text.
// A value made empty (UNIPARAM v{}, or UNIPARAM v;) is all zero bits: a
// parameter nobody has written reads as 0, 0.0 or null in every member. Made
// from its first member alone, the four bytes past iVal were left undefined,
// and a double read of an unwritten parameter got whatever they held.
union UNIPARAM {
    std::int32_t iVal;
    double dVal;
    const char* szVal;
    void* pVal;
    std::uint64_t bits = 0;
};
static_assert(sizeof(UNIPARAM) == 8);

inline UNIPARAM UniInt(std::int32_t v) {
    UNIPARAM u{};
    u.iVal = v;
    return u;
}
inline UNIPARAM UniDouble(double v) {
    UNIPARAM u{};
    u.dVal = v;
    return u;
}
inline UNIPARAM UniText(const char* v) {
    UNIPARAM u{};
    u.szVal = v;
    return u;
}
inline UNIPARAM UniPointer(void* v) {
    UNIPARAM u{};
    u.pVal = v;
    return u;
}

// Whether a parameter of this type goes into a mix file.
constexpr bool IsStoredParamType(int type) { return type == PT_INT || type == PT_DOUBLE || type == PT_STRING; }

enum MOVEMETHOD : int {
    MM_BEGIN = 0,    // beats from the start of the song
    MM_CURRENT = 1,  // the current time plus the offset
    MM_END = 2,      // counted from the end of the arrangement
};
