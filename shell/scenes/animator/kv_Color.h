#pragma once
// The animator's colour table: 256 colours of a 768-byte file (red, green,
// blue per entry) and the formula that turns a colour index, an intensity and
// a brightness into the light's red, green and blue.
#include <array>
#include <cstdint>
#include <string>

namespace kv::shell {

class kv_Color {
public:
    static constexpr const char* kFileName = "regenbogen.raw";
    static constexpr int32_t kEntries = 256;

    struct Entry {
        int32_t base = 0;  // the level intensity 0 pulls every channel to
        std::array<double, 3> step{};
    };

    // Reads the table from kFileName in that folder (with a trailing "/").
    // Entries the file does not reach stay black; bytes past the table are
    // not read.
    void InitColors(const std::string& programFolder);
    // Fills the table from the file's bytes as above.
    void SetTable(const uint8_t* bytes, size_t size);

    // Colour index 0..255, intensity 0..100 and brightness 0..200 (values out
    // of range are taken as the nearest end); returns "&H" + blue, green, red
    // as two upper-case hexadecimal digits each.
    std::string ChangeColor(int32_t index, int32_t intensity, int32_t brightness, int32_t& red, int32_t& green,
                            int32_t& blue) const;

    const Entry& GetEntry(int32_t index) const { return table_[static_cast<size_t>(index)]; }

private:
    std::array<Entry, kEntries> table_{};
};

}  // namespace kv::shell
