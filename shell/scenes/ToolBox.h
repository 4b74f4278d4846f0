#pragma once
// Small helpers the scene modules share.
#include <string>

namespace kv::shell {

// Whether a wave file is in the working format: PCM, 16 bits, one or two
// channels, 44100 Hz, a format chunk of 16 bytes. The chunks are walked, so a
// file with other chunks before its format or data is read correctly.
bool WavCheck(const std::string& path);

}  // namespace kv::shell
