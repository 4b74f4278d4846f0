#pragma once
// The rows of the watch window: one per reference counter and per watched
// variable, in four columns, with the colours they are drawn in.
#include <cstdint>
#include <string>

namespace kv::console {

// The value column holds at most this many characters.
inline constexpr std::size_t kMaxValueText = 255;

struct WatchRow {
    std::string kind;  // "reference" or the variable's type name
    std::string module;
    std::string name;
    std::string value;
    uint32_t colour = 0;  // the module's, for the first three columns
    uint32_t valueColour = 0;
    friend bool operator==(const WatchRow&, const WatchRow&) = default;
};

// Any type code outside 0..7 is kept as a pointer.
int32_t StoredVarType(int32_t type);
const char* VarTypeName(int32_t type);
// Reads the value at address as the type says and formats it; a null
// address shows nothing.
std::string VariableText(int32_t type, const void* address);
uint32_t CounterColour(int32_t counter);

}  // namespace kv::console
