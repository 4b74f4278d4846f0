#pragma once
// The rack's two render chains. The work buffers keep an integer and a float
// view of each cell; a stage reads the view the previous stage wrote, after
// the conversion the chain makes between them.
#include <cstdint>
#include <vector>

#include "effects/dsp/Chorus.h"
#include "effects/dsp/Distortion.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/MidSweep.h"
#include "effects/effectbay/BandEqualizer.h"
#include "effects/effectbay/Compressor.h"
#include "effects/effectbay/MasterReverb.h"
#include "effects/effectbay/PitchResampler.h"
#include "effects/effectbay/StereoWidth.h"

namespace kv::rack {

// Longest block a length setter accepts (about 95 s of mono audio); anything
// longer is a caller's mistake, not a block to allocate for.
inline constexpr std::int32_t kMaxBufferLen = 1 << 22;

class MonoChain {
public:
    MonoChain(BandTable& table, MasterReverb& reverb) : eq(table), reverb_(reverb) {}

    int SetBufferLen(const std::int32_t* n);
    std::int32_t Length() const { return length_; }
    std::int32_t NewBufferLen() const { return pitchOn ? pitch.NewLength(length_) : length_; }
    int Render(const std::int16_t* in, std::int16_t* out);
    void Clear();

    BandEqualizer eq;
    dsp::Chorus chorus;
    dsp::Echo multiTap{dsp::Flavour::Rack};
    dsp::MidSweep sweep{dsp::Flavour::Rack};
    dsp::Distortion exciter{dsp::Flavour::Rack};
    PitchResampler pitch;
    std::uint8_t level = 128;
    std::int32_t eqOn = 0, chorusOn = 0, multiTapOn = 0, sweepOn = 0, exciterOn = 0, pitchOn = 0;

private:
    MasterReverb& reverb_;
    std::int32_t length_ = 0;
    std::vector<std::int32_t> ints_[2];
    std::vector<float> floats_[2];
    std::vector<std::int16_t> packed_;
};

class StereoChain {
public:
    explicit StereoChain(BandTable& table) : eq(table) {}

    int SetBufferLen(const std::int32_t* n);
    std::int32_t Length() const { return length_; }
    std::int32_t NewBufferLen() const { return pitchOn ? pitch.NewLength(length_) : length_; }
    int Render(std::int16_t* src, std::int16_t* dst);
    void Clear();

    BandEqualizer eq;
    Compressor compressor;
    StereoWidth width;
    PitchResampler pitch;
    std::int16_t masterLevel = 128;  // x * level >> 7 after the stages, held to 0..255; 128 is unity
    std::int32_t eqOn = 0, compressorOn = 0, widthOn = 0, pitchOn = 0;

private:
    struct Pair {
        std::vector<std::int32_t> il, ir;
        std::vector<float> fl, fr;
    };
    std::int32_t length_ = 0;
    Pair pairs_[2];
    std::vector<std::int16_t> copy_;
};

// Float to integer as the chains convert: toward zero, saturating, NaN to 0.
std::int32_t ToInt(float v);

}  // namespace kv::rack
