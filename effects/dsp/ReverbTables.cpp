/*
 * Builds the reverb's constant tables and prints them as text. A sieve gives the primes, a seeded
 * generator with Gram-Schmidt gives the larger matrices, and the rooms are literal wall lists.
 * MakeDefaults joins these into one ReverbTables, which DefaultReverbTables builds on its first
 * call and then shares. The generator state is local to each draw, so the tables don't depend on
 * call order.
 */
#include "effects/dsp/ReverbTables.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <ostream>

namespace kv::dsp {
namespace {

// Sieve of Eratosthenes with limit itself excluded. The limit must not be negative, because it is
// cast to an unsigned size.
std::vector<std::int32_t> PrimesBelow(std::int32_t limit) {
    std::vector<bool> composite(static_cast<std::size_t>(limit), false);
    std::vector<std::int32_t> primes;
    for (std::int32_t i = 2; i < limit; ++i) {
        if (composite[static_cast<std::size_t>(i)]) continue;
        primes.push_back(i);
        // Smaller multiples of i were already marked by smaller primes, so marking starts at i *
        // i. The square needs 64 bits: 46341 squared already exceeds the 32-bit range.
        for (std::int64_t j = static_cast<std::int64_t>(i) * i; j < limit; j += i)
            composite[static_cast<std::size_t>(j)] = true;
    }
    return primes;
}

// A fixed orthogonal draw: Gram-Schmidt (twice, for accuracy) over a matrix
// of values from a private generator, so the tables never depend on the
// process-wide one.
std::vector<std::vector<double>> OrthogonalDraw(int n, std::uint32_t seed) {
    std::vector<std::vector<double>> a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    std::uint32_t s = seed;
    for (auto& row : a)
        for (auto& v : row) {
            // Unsigned arithmetic wraps modulo 2^32, which gives the same sequence on every
            // platform.
            s = s * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 lie in [0, 1), so v lies in [-0.5, 0.5).
            v = static_cast<double>(s >> 8) / static_cast<double>(1u << 24) - 0.5;
        }
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Rows before i already have unit length, so the dot product is the whole projection
            // and needs no division. Each projection is taken from the row as already reduced,
            // which loses less accuracy than using the original row.
            for (std::size_t j = 0; j < i; ++j) {
                double dot = 0.0;
                for (std::size_t k = 0; k < a.size(); ++k) dot += a[i][k] * a[j][k];
                for (std::size_t k = 0; k < a.size(); ++k) a[i][k] -= dot * a[j][k];
            }
            double norm = 0.0;
            for (double v : a[i]) norm += v * v;
            norm = std::sqrt(norm);
            // The division relies on the drawn rows being linearly independent; a dependent row
            // would leave a norm near zero.
            for (double& v : a[i]) v /= norm;
        }
    return a;
}

std::vector<std::vector<float>> ToFloat(const std::vector<std::vector<double>>& m) {
    std::vector<std::vector<float>> f(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        for (double v : m[i]) f[i].push_back(static_cast<float>(v));
    return f;
}

ReverbTables MakeDefaults() {
    ReverbTables t;
    t.primes = PrimesBelow(kPrimeLimit);
    // The 2 x 2 network turns by the angle whose first row is (0.1901, -0.9818).
    const double theta = std::atan2(0.9818, 0.1901);
    // The rounded pair has a squared length of about 1.00007. Going through the angle makes the
    // rows unit length to double precision.
    t.matrices.push_back(ToFloat({{std::cos(theta), -std::sin(theta)}, {std::sin(theta), std::cos(theta)}}));
    // k runs from 1 to 9, giving sizes 4 to 20, and shifts the seed so that each size has its own
    // sequence.
    for (int k = 1; k < kMatrixCount; ++k)
        t.matrices.push_back(ToFloat(OrthogonalDraw(2 * k + 2, 0x5EEDu + static_cast<std::uint32_t>(k))));

    // Each wall lists its normal, plane distance and reflectivity. At scale 1 this box measures 2
    // x 1 x 0.5.
    t.rooms.push_back({"room0",
                       {{1, 0, 0, 1.0, 1.0},
                        {-1, 0, 0, 1.0, 1.0},
                        {0, 1, 0, 0.5, 1.0},
                        {0, -1, 0, 0.5, 1.0},
                        {0, 0, 1, 0.25, 1.0},
                        {0, 0, -1, 0.25, 1.0}}});
    t.rooms.push_back({"room1",
                       {{1, 0, 0, 0.5, 1.0},
                        {-1, 0, 0, 0.5, 1.0},
                        {0, 1, 0, 0.5, 1.0},
                        {0, -1, 0, 0.5, 1.0},
                        {0, 0, 1, 0.5, 0.99},
                        {0, 0, -1, 0.5, 0.99}}});
    // The y walls at 8.0 make a 1 x 16 x 1 corridor.
    t.rooms.push_back({"room2",
                       {{1, 0, 0, 0.5, 1.0},
                        {-1, 0, 0, 0.5, 1.0},
                        {0, 1, 0, 8.0, 1.0},
                        {0, -1, 0, 8.0, 1.0},
                        {0, 0, 1, 0.5, 1.0},
                        {0, 0, -1, 0.5, 1.0}}});
    t.rooms.push_back({"room3",
                       {{1, 0, 0, 0.5, 0.98},
                        {-1, 0, 0, 0.5, 1.0},
                        {0, 1, 0, 2.0, 0.99},
                        {0, -1, 0, 2.0, 1.0},
                        {0, 0, 1, 1.2, 0.99},
                        {0, 0, -1, 1.2, 1.0},
                        {1, -1, 0, 1.1, 0.97},
                        {-1, -1, 0, 1.1, 1.0},
                        {0, -1, -1, 1.0, 0.98}}});
    return t;
}

}  // namespace

const ReverbTables& DefaultReverbTables() {
    static const ReverbTables tables = MakeDefaults();
    return tables;
}

void WriteReverbPattern(std::ostream& out, const ReverbTables& t) {
    // The locale and the precision stay set on the caller's stream after the return.
    out.imbue(std::locale::classic());
    // Seventeen significant digits let a double be read back exactly, and so also the floats
    // widened below.
    out << std::setprecision(17);
    out << t.primes.size() << '\n';
    for (std::size_t i = 0; i < t.primes.size(); ++i) out << t.primes[i] << ((i % 16 == 15) ? '\n' : ' ');
    // The first newline ends a partly filled row of primes. When the count is a multiple of 16, it
    // leaves a blank line instead.
    out << '\n' << t.matrices.size() << '\n';
    for (const auto& m : t.matrices) {
        out << m.size() << '\n';
        for (const auto& row : m) {
            for (std::size_t j = 0; j < row.size(); ++j) out << (j ? " " : "") << static_cast<double>(row[j]);
            out << '\n';
        }
    }
    // Rooms have no count in front of them, unlike primes and matrices. A space ends the name, so
    // a name containing spaces could not be told from the wall count.
    for (const auto& r : t.rooms) {
        out << r.name << ' ' << r.walls.size() << '\n';
        for (const auto& w : r.walls)
            out << w.nx << ' ' << w.ny << ' ' << w.nz << ' ' << w.d << ' ' << w.reflectivity << '\n';
    }
}

}  // namespace kv::dsp
