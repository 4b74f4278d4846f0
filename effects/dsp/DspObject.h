#pragma once
// Base of the reverb's building blocks. Every object carries the sample rate
// of its owner; GetName spells the class and the sample type, e.g.
// "cDelayLine<float>", which the owners use in diagnostics.
#include <cstdint>
#include <string>

namespace kv::dsp {

inline constexpr double kSampleRate = 44100.0;

template <typename T>
struct SampleTypeName;
template <>
struct SampleTypeName<float> {
    static constexpr const char* value = "float";
};

template <typename T>
class cDspObject {
public:
    explicit cDspObject(double sampleRate = kSampleRate) : sampleRate_(sampleRate) {}
    virtual ~cDspObject() = default;
    cDspObject(const cDspObject&) = default;
    cDspObject& operator=(const cDspObject&) = default;

    virtual std::string GetName() const { return std::string(); }
    virtual void Clear() = 0;

    double SampleRate() const { return sampleRate_; }

protected:
    static std::string MakeName(const char* cls) { return std::string(cls) + "<" + SampleTypeName<T>::value + ">"; }
    double sampleRate_;
};

// Smallest power of two >= n (1 for n <= 1).
inline std::int32_t NextPow2AtLeast(std::int64_t n) {
    std::int64_t s = 1;
    while (s < n) s <<= 1;
    return static_cast<std::int32_t>(s);
}

}  // namespace kv::dsp
