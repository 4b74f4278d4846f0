#pragma once
// Feedback delay network of N damped lines whose orthogonal feedback matrix
// is re-rotated one entry per sample, so the tail never settles into fixed
// resonances.
#include <vector>

#include "effects/dsp/DspObject.h"

namespace kv::dsp {

struct DiffusionDesc {
    std::int32_t count = 0;                  // N, even
    std::vector<std::vector<float>> matrix;  // N x N base matrix
    std::vector<float> rowGain;
    std::vector<std::int32_t> delay;  // >= 1
    std::vector<float> inGain;
    std::vector<std::int32_t> order;
    std::vector<std::vector<float>> bCoeffs, aCoeffs;
    std::vector<float> outGainL, outGainR;
};

template <typename T>
class cDiffusion : public cDspObject<T> {
public:
    // The largest network the tables describe is 20 lines; a pattern file's
    // matrices may go further.
    static constexpr std::int32_t kMaxLines = 130;

    // Draws N/2 rotation angles from the process-wide generator.
    cDiffusion(double sampleRate, const DiffusionDesc& desc);

    std::string GetName() const override { return this->MakeName("cDiffusion"); }
    void Clear() override;

    void Process(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate);

    void SetFeedback(float g) { feedback_ = g; }
    void SetDamping(float d) { damping_ = d; }
    float Feedback() const { return feedback_; }
    float Damping() const { return damping_; }
    std::int32_t Lines() const { return n_; }
    std::int32_t Delay(std::int32_t i) const { return delay_[static_cast<std::size_t>(i)]; }
    std::int32_t RingSize(std::int32_t i) const { return mask_[static_cast<std::size_t>(i)] + 1; }
    float Matrix(std::int32_t r, std::int32_t c) const { return m_[ColIdx(r, c)]; }
    std::int32_t Countdown() const { return countdown_; }
    // Test hook: replaces the rotation angles (one per line pair).
    void SetRotationAngles(const std::vector<double>& theta);
    // The bodies Process can run, all giving the same samples: per sample
    // (Lines), a block at a time (Blocks, once the shortest delay allows),
    // and blocks in eight-lane vectors (WideBlocks, on processors with AVX).
    // The fastest this processor runs is the default; tests pick the others.
    enum class Path { Lines, Blocks, WideBlocks };
    static bool HasWideVectors();
    void SetPath(Path p) { path_ = p == Path::WideBlocks && !HasWideVectors() ? Path::Blocks : p; }

private:
    std::size_t Idx(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(c);
    }
    // The feedback matrices are kept by columns, so the per-sample product
    // runs down contiguous columns in each row's own summation order.
    // Columns are padded to whole groups of four lanes.
    std::size_t ColIdx(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(c) * stride_ + static_cast<std::size_t>(r);
    }
    void UpdateOneEntry();
    template <int N>
    void ProcessLines(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate);
    template <int N>
    void ProcessBlocks(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate);
    static constexpr std::int32_t kBlockLength = 64;    // samples ProcessBlocks takes at a time, at most
    static constexpr std::int32_t kShortestBlock = 16;  // below this shortest delay ProcessLines runs

    std::int32_t n_ = 0;
    std::size_t stride_ = 0;
    std::vector<float> inGain_, outGainL_, outGainR_;
    std::vector<float> m_, mNext_;  // by columns
    std::vector<float> b_, t_;      // row-major N x N
    std::vector<float> rot_;        // N x 2
    std::vector<float> rowGain_;
    std::vector<float> y_;
    // All line rings in one block; line i starts at ringBase_[i].
    std::vector<T> ring_;
    std::vector<std::size_t> ringBase_;
    std::vector<std::int32_t> mask_, writePos_, delay_;
    std::int32_t minDelay_ = 1;
    Path path_ = HasWideVectors() ? Path::WideBlocks : Path::Blocks;
    // The matrix m_ as ProcessBlocks spreads it, and which m_ that was.
    std::vector<float> spread_;
    std::uint64_t matrixVersion_ = 0, spreadVersion_ = ~std::uint64_t{0};
    std::vector<std::int32_t> order_;
    std::vector<std::vector<float>> bCoeffs_, aCoeffs_;
    std::int32_t row_ = 0, col_ = 0;
    std::int32_t countdown_ = 0;
    float feedback_ = 1.0f;
    float damping_ = 1.0f;
};

}  // namespace kv::dsp
