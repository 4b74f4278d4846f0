// What a new user starts with besides an empty song: sounds and a pattern
// for the generators, and a drum kit on the groove generator's pads, so each
// generator sounds at its first visit. The names are the sample archive's
// titles that every archive profile holds, and a default chord pattern.
#include <array>
#include <string>
#include <utility>

#include "content/assets/Assets.h"

namespace kv::content {
namespace {

// A persistence record as the skin engine keeps it: key, key end, value,
// record end (the marks hold the degree sign of Windows-1252).
std::string Record(const std::string& key, const std::string& value) { return key + "#\xB0_#" + value + "%\xB0_%"; }

std::string Two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

}  // namespace

std::string StartKit() {
    // Kick, snare and hats first (the keys E, D, C, R), the other hits after;
    // the last four pads tune four of them into sounds of their own.
    static const std::array<std::pair<const char*, int>, 16> kPads = {{
        {"Kick 01", 0},
        {"Snare 01", 0},
        {"Hi-Hat 01", 0},
        {"Hi-Hat 02", 0},
        {"Kick 02", 0},
        {"Snare 02", 0},
        {"Cymbal 01", 0},
        {"Cymbal 02", 0},
        {"Perc 01", 0},
        {"Perc 02", 0},
        {"Groove 01", 0},
        {"Groove 02", 0},
        {"Kick 01", -5},
        {"Snare 01", 3},
        {"Perc 01", -3},
        {"Hi-Hat 01", 5},
    }};
    std::string set;
    for (int pad = 1; pad <= 16; ++pad) {
        const auto& [name, pitch] = kPads[static_cast<size_t>(pad - 1)];
        set += Record("dpName" + Two(pad), name);
        set += Record("dpPitch" + Two(pad), std::to_string(pitch));
    }
    return set;
}

std::string FirstRunSettings() {
    const std::string globals = Record("hgSamName", "Acid Acid 1 01") + Record("bgSamName", "Bass Gen Finger 01") +
                                Record("cgSound", "Chord Gen Piano 01") + Record("cgPattern", "PopHeld");
    // Ten sets, one quoted line each; only the global set holds anything.
    std::string file;
    for (int set = 1; set <= 10; ++set) file += "\"" + (set == 2 ? globals : std::string()) + "\"\r\n";
    return file;
}

}  // namespace kv::content
