#pragma once
// The reverb network's constant tables: the prime set that line delays snap
// to, one orthogonal feedback matrix per network size, and the room models.
// The effect studio compiles them in; the effect rack reads them from a
// pattern file.
#include <iosfwd>
#include <string>
#include <vector>

#include "effects/dsp/RoomModel.h"

namespace kv::dsp {

struct RoomEntry {
    std::string name;
    std::vector<Wall> walls;
};

struct ReverbTables {
    std::vector<std::int32_t> primes;                       // ascending, no repeats
    std::vector<std::vector<std::vector<float>>> matrices;  // matrix k is (2k+2) x (2k+2)
    std::vector<RoomEntry> rooms;
};

inline constexpr int kMatrixCount = 10;
inline constexpr std::int32_t kPrimeLimit = 100000;

// Every prime below 100000, ten orthogonal matrices of sizes 2..20 and the
// four built-in rooms.
const ReverbTables& DefaultReverbTables();

// Writes the tables in the pattern file's text form (count, primes, matrix
// count, matrices, then named rooms), numbers in the C locale.
void WriteReverbPattern(std::ostream& out, const ReverbTables& tables);

}  // namespace kv::dsp
