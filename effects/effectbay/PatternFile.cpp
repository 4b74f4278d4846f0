/*
 * Turns pattern text into reverb tables in two steps: ReadPattern checks the form and limits of
 * what it reads, and PatternUsable then checks that the result is enough to build from. The split
 * matters because an empty file parses without error into empty tables, which only the second step
 * refuses.
 */
#include "effects/effectbay/PatternFile.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <locale>

#include "effects/dsp/Reverb.h"
#include "effects/dsp/ReverbUnit.h"

namespace kv::rack {
namespace {

// Returns false so that a caller can give the reason and leave in one statement.
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// Formatted extraction; a value that cannot be read counts as 0 and leaves
// the stream failed, so every later read gives 0 too.
template <typename V>
V ReadNumber(std::istream& in) {
    V v{};
    if (!(in >> v)) v = V{};
    return v;
}

}  // namespace

bool ReadPattern(std::istream& in, dsp::ReverbTables& t, std::string* why) {
    // Old contents go first. A refused file can leave the tables partly filled, so use them only
    // after a true result.
    t.rooms.clear();
    t.matrices.clear();
    t.primes.clear();
    if (!in) return Fail(why, "stream not readable");
    // Keeps the decimal point a dot whatever the global locale is.
    in.imbue(std::locale::classic());

    const auto p = ReadNumber<long long>(in);
    if (p < 0 || p > kMaxPrimes) return Fail(why, "prime count out of range");
    for (long long i = 0; i < p; ++i) {
        const auto v = ReadNumber<long long>(in);
        // An unreadable prime arrives as 0 and is refused here, so a truncated list cannot pass.
        if (v < 1 || v > kMaxPrimeValue) return Fail(why, "prime out of range");
        t.primes.push_back(static_cast<std::int32_t>(v));
    }
    // Sorted and without repeats: 7 3 7 becomes 3 7. The table can therefore be shorter than the
    // stated count.
    std::sort(t.primes.begin(), t.primes.end());
    t.primes.erase(std::unique(t.primes.begin(), t.primes.end()), t.primes.end());

    const auto m = ReadNumber<long long>(in);
    if (m < 0 || m > kMaxMatrices) return Fail(why, "matrix count out of range");
    for (long long k = 0; k < m; ++k) {
        const auto n = ReadNumber<long long>(in);
        // Sizes must run 2, 4, 6 and so on in file order, up to 128 for the 64th matrix, so the
        // size follows from the position.
        if (n != 2 * k + 2) return Fail(why, "matrix of the wrong size");
        std::vector<std::vector<float>> mat(static_cast<std::size_t>(n),
                                            std::vector<float>(static_cast<std::size_t>(n)));
        for (auto& row : mat)
            for (auto& v : row) {
                const auto d = ReadNumber<double>(in);
                if (!std::isfinite(d)) return Fail(why, "matrix value not finite");
                v = static_cast<float>(d);
            }
        t.matrices.push_back(std::move(mat));
    }

    for (;;) {
        std::string name;
        if (!(in >> name)) break;  // the normal end of the file
        if (t.rooms.size() >= kMaxRooms) return Fail(why, "too many rooms");
        dsp::RoomEntry room{name, {}};
        // If this cannot be read, the room gets no walls and the failed stream ends the loop at
        // the next name.
        const auto w = ReadNumber<long long>(in);
        if (w < 0 || w > kMaxWalls) return Fail(why, "wall count out of range");
        for (long long i = 0; i < w; ++i) {
            dsp::Wall wall;
            double* fields[5] = {&wall.nx, &wall.ny, &wall.nz, &wall.d, &wall.reflectivity};
            for (double* f : fields) {
                *f = ReadNumber<double>(in);
                if (!std::isfinite(*f)) return Fail(why, "wall value not finite");
            }
            room.walls.push_back(wall);
        }
        t.rooms.push_back(std::move(room));
    }
    return true;
}

bool PatternUsable(const dsp::ReverbTables& t, std::string* why) {
    if (t.rooms.empty()) return Fail(why, "no room");
    if (t.matrices.empty()) return Fail(why, "no matrix");
    const dsp::ReverbSettings defaults;
    // An index past the end falls back to the last matrix. With three matrices and an index of 5,
    // mi is 2, and its 6 by 6 network needs 6 primes.
    const std::size_t mi = std::min<std::size_t>(static_cast<std::size_t>(defaults.sizeIndex), t.matrices.size() - 1);
    if (t.primes.size() < 2 * mi + 2) return Fail(why, "too few primes");
    auto room = [&](std::int32_t index) -> const dsp::RoomEntry& {
        return index >= 0 && static_cast<std::size_t>(index) < t.rooms.size() ? t.rooms[static_cast<std::size_t>(index)]
                                                                              : t.rooms.back();
    };
    if (room(defaults.room).walls.size() < 2) return Fail(why, "a room in use has fewer than two walls");
    // Checked now because a colour is chosen only later, after the unit has been built.
    for (const auto& preset : dsp::kColourPresets)
        if (room(preset.room).walls.size() < 2) return Fail(why, "a room in use has fewer than two walls");
    return true;
}

}  // namespace kv::rack
