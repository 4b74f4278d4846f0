#pragma once
// One voice of a time-domain pitch and tempo changer. It reads a 16-bit
// sample (mono, or stereo frames) at its own pitch step while a time position
// runs at the tempo; when the read drifts more than one pitch period away from
// the time position it jumps by a period and crossfades over half of one, so
// pitch and tempo change independently. The periods come from FindPitchMarks.
//
// A sample with fewer than two marks has no period: the voice then reads
// straight on, without jumps.
#include <cstdint>
#include <vector>

namespace kv::dsp {

class PitchVoice {
public:
    static constexpr std::uint32_t kUnityStep = 65536;

    // Binds the source (size frames; 2 x size samples when stereo) and the
    // marks, which must outlive the binding, and rewinds to its start.
    void Bind(const std::int16_t* samples, std::uint32_t size, const std::vector<std::int32_t>* marks,
              bool stereo = false);
    // Read and time positions to the frame; any crossfade is dropped.
    void RewindTo(std::uint32_t frame);
    // Source frames per output frame.
    void SetTimeRatio(double ratio) { timeRatio_ = ratio; }
    // Octaves up beyond the first fold down: a ratio above 2 is halved until
    // it is at most 2.
    void SetPitch(double ratio);

    // Frames written to out (one sample a frame mono, two stereo); fewer than
    // count once the source or its time has run out.
    std::int32_t ReadMono(std::int16_t* out, std::int32_t count);
    std::int32_t ReadStereo(std::int16_t* out, std::int32_t count);

    std::uint32_t Step() const { return step_; }
    double TimeRatio() const { return timeRatio_; }
    std::uint32_t Position() const { return pos_; }
    double TimePosition() const { return timePos_; }
    bool Stereo() const { return stereo_; }
    bool Fading() const { return fade_ >= 0.0; }

    bool loop = false;
    bool enabled = false;
    std::int32_t interval = 0;

private:
    template <int Channels>
    std::int32_t Read(std::int16_t* out, std::int32_t count);
    template <int Channels>
    std::int32_t ReadShifted(std::int16_t* out, std::int32_t count);
    template <int Channels, class Jump>
    std::int32_t ReadStepping(std::int16_t* out, std::int32_t count, Jump jump);
    template <int Channels>
    std::int32_t ReadFaster(std::int16_t* out, std::int32_t count);
    template <int Channels>
    std::int32_t ReadSlower(std::int16_t* out, std::int32_t count);
    template <int Channels>
    std::int32_t Copy(std::int16_t* out, std::int32_t count);
    // The period around the read position; 0 without marks.
    std::int64_t Period();
    void StartFade(std::int64_t period, std::int64_t jump);
    std::int16_t At(std::int64_t frame, int channel) const;

    const std::int16_t* data_ = nullptr;
    std::uint32_t size_ = 0;
    bool stereo_ = false;
    const std::vector<std::int32_t>* marks_ = nullptr;
    std::size_t cur_ = 0;
    std::uint32_t pos_ = 0;
    std::uint16_t posFrac_ = 0;
    std::uint32_t secPos_ = 0;
    std::uint16_t secFrac_ = 0;
    std::uint32_t step_ = kUnityStep;
    double timePos_ = 0.0;
    double timeRatio_ = 1.0;
    double fade_ = -1.0;
    double fadeStep_ = 1.0;
};

}  // namespace kv::dsp
