#include "shell/scenes/animator/kv_Color.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace kv::shell {
namespace {

// Nearest integer, a half going to the even neighbour.
int32_t RoundEven(double v) {
    const double whole = std::floor(v);
    const double rest = v - whole;
    double r = whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) r = whole + 1;
    return static_cast<int32_t>(r);
}

void Hex2(std::string& out, int32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(v >> 4) & 15];
    out += kDigits[v & 15];
}

}  // namespace

void kv_Color::InitColors(const std::string& programFolder) {
    std::ifstream in(programFolder + kFileName, std::ios::binary);
    std::vector<uint8_t> bytes(kEntries * 3);
    size_t got = 0;
    if (in) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        got = static_cast<size_t>(in.gcount());
    }
    SetTable(bytes.data(), got);
}

void kv_Color::SetTable(const uint8_t* bytes, size_t size) {
    const size_t whole = std::min(size, static_cast<size_t>(kEntries * 3)) / 3;
    for (size_t i = 0; i < table_.size(); ++i) {
        Entry& e = table_[i];
        e = {};
        if (i >= whole) continue;
        const uint8_t* c = bytes + 3 * i;
        // The smallest channel: intensity 0 then leaves the grey the colour
        // stands on, and every step is zero or positive.
        e.base = std::min({c[0], c[1], c[2]});
        for (size_t k = 0; k < 3; ++k) e.step[k] = (c[k] - e.base) / 100.0;
    }
}

std::string kv_Color::ChangeColor(int32_t index, int32_t intensity, int32_t brightness, int32_t& red, int32_t& green,
                                  int32_t& blue) const {
    // A scroller of another range must not read past the table nor wrap a
    // channel: everything is held to its range.
    const Entry& e = table_[static_cast<size_t>(std::clamp(index, 0, kEntries - 1))];
    const double n = std::clamp(intensity, 0, 100);
    const double b = std::clamp(brightness, 0, 200);
    std::array<int32_t, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
        const int32_t c1 = RoundEven(n * e.step[k] + e.base);
        const int32_t c2 = b <= 100 ? RoundEven(c1 * (b / 100)) : RoundEven((b - 100) * ((255 - c1) / 100.0) + c1);
        out[k] = std::clamp(c2, 0, 255);
    }
    red = out[0];
    green = out[1];
    blue = out[2];
    std::string text = "&H";
    Hex2(text, blue);
    Hex2(text, green);
    Hex2(text, red);
    return text;
}

}  // namespace kv::shell
