/*
 * Turns a variable's type code and address into the texts of a watch row, and picks a counter's
 * colour. Naming and reading both pass the code through StoredVarType first, so the type and value
 * columns agree even for an unknown code.
 */
#include "console/WatchRows.h"

#include <cstring>

#include "console/ConsoleRecords.h"
#include "console/LogLine.h"

namespace kv::console {

// Relies on ecLong and ecWideString being the first and last codes; a type added after them would
// be taken as a pointer until this range grows.
int32_t StoredVarType(int32_t type) { return type >= ecLong && type <= ecWideString ? type : ecPointer; }

const char* VarTypeName(int32_t type) {
    switch (StoredVarType(type)) {
        case ecLong:
            return "long";
        case ecShort:
            return "short";
        case ecChar:
            return "char";
        case ecFloat:
            return "float";
        case ecDouble:
            return "double";
        case ecString:
        case ecWideString:
            return "string";
        default:
            return "pointer";
    }
}

std::string VariableText(int32_t type, const void* address) {
    if (address == nullptr) return {};
    // The caller's memory need not be aligned for its type: copied out byte-wise.
    const auto read = [address]<class T>(T value) {
        // The argument only selects the type; its value is overwritten.
        std::memcpy(&value, address, sizeof value);
        return value;
    };
    switch (StoredVarType(type)) {
        case ecLong:
            return IntegerText(read(int32_t{}));
        case ecShort:
            return IntegerText(read(int16_t{}));
        case ecChar: {
            const char c = read(char{});
            // A zero character shows as nothing instead of a one-character text holding NUL.
            return c == 0 ? std::string() : std::string(1, c);
        }
        case ecFloat:
            return FloatText(static_cast<double>(read(float{})));
        case ecDouble:
            // A large double has more digits than the column holds: 1e300 needs 308 characters and
            // loses its tail. A float stays under 50, so it is not cut.
            return FloatText(read(double{})).substr(0, kMaxValueText);
        case ecString: {
            const char* text = static_cast<const char*>(address);
            // The address is the text itself, not a pointer to it. At most kMaxValueText bytes are
            // examined, even when no terminator comes sooner.
            return std::string(text, ::strnlen(text, kMaxValueText));
        }
        case ecWideString:
            return NarrowUtf16(static_cast<const char16_t*>(address), kMaxValueText);
        default:
            // Shows the pointer stored at the address, not the address itself.
            return PointerText(read(uintptr_t{}));
    }
}

uint32_t CounterColour(int32_t counter) {
    if (counter == 0) return kCounterZeroColour;
    return counter < 0 ? kCounterNegativeColour : kCounterPositiveColour;
}

}  // namespace kv::console
