#pragma once
// MPEG layer 3 files made at test time with the LAME encoder library, so no
// binary sample is kept in the repository. A test program that includes this
// links mp3lame. The file has no LAME information frame, so a decoder gives
// back the encoder's delay and padding as extra frames (at most a few
// thousand) around the sound.

#include <lame/lame.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kv::test {

// Encodes interleaved 16-bit samples (mono or stereo) at a constant 128 kbit/s.
inline std::vector<unsigned char> EncodeMp3(const std::vector<std::int16_t>& interleaved, int channels, int rate) {
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_num_channels(gf, channels);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, 128);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_quality(gf, 7);
    std::vector<unsigned char> out;
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    const int frames = static_cast<int>(interleaved.size()) / channels;
    std::vector<unsigned char> buffer(std::size_t(frames) * 5 / 4 + 7200 + 7200);
    std::vector<std::int16_t> mono(interleaved);
    int n = channels == 2 ? lame_encode_buffer_interleaved(gf, mono.data(), frames, buffer.data(), int(buffer.size()))
                          : lame_encode_buffer(gf, mono.data(), mono.data(), frames, buffer.data(), int(buffer.size()));
    if (n > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    n = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    if (n > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    lame_close(gf);
    return out;
}

inline void WriteMp3(const std::string& path, const std::vector<std::int16_t>& interleaved, int channels, int rate) {
    const auto bytes = EncodeMp3(interleaved, channels, rate);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kv::test
