/*
 * Builds the header field by field, low byte first whatever the machine's own byte order, so the
 * result can be written ahead of the samples or over a placeholder of the same size.
 */
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

namespace {

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string WavHeader(int channels, std::uint32_t dataLength) {
    const std::uint16_t ch = channels == 1 ? 1 : 2;
    const std::uint16_t align = static_cast<std::uint16_t>(2 * ch);
    std::string h;
    h.reserve(kWavHeaderBytes);
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    Put32(h, dataLength + 36);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);
    Put16(h, ch);
    Put32(h, 44100);
    Put32(h, 44100u * align);
    Put16(h, align);
    Put16(h, 16);
    h += "data";
    Put32(h, dataLength);
    return h;
}

}  // namespace kv::legacy
