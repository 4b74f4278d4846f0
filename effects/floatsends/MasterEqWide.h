#pragma once
// Four of the master equaliser's bands in series in one eight-lane vector
// (AVX), lanes 2 b and 2 b + 1 the left and right channel of band b, where
// HasWideVectors() says the processor has them. Band b runs 4 b samples
// behind the first, so that the output a band hands the next is four steps
// old when it is needed and the bands' recursions overlap; every band does
// each sample's arithmetic in the order its plain loop does, so the samples
// are the same.

#include <array>

namespace kv::floatsends {

struct EqFourBands {
    // H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) per lane.
    std::array<float, 8> a1{}, a2{}, b0{}, b1{}, b2{};
    // Each lane's last two inputs and outputs, taken and given back.
    std::array<float, 8> x1{}, x2{}, y1{}, y2{};
};

// n interleaved stereo frames through the four bands, in place.
void ProcessFourBandsWide(EqFourBands& bands, float* mix, int n);

}  // namespace kv::floatsends
