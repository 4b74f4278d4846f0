/*
 * Splits both inputs into bands, shapes each carrier band by the modulator's envelope and adds the
 * products into the output.
 */
#include "effects/studio/StudioVocoder.h"

#include <algorithm>

namespace kv::studio {

void StudioVocoder::Process(const float* modulator, const float* carrier, float* out, std::int32_t count) {
    a_.Resize(count);
    b_.Resize(count);
    if (count <= 0) return;
    float* a = a_.Data();
    float* b = b_.Data();
    for (int i = 0; i < dsp::VocoderBands::kBands; ++i) {
        const auto band = static_cast<std::size_t>(i);
        // The filters work in place, so each band starts from a fresh copy of the input; out must
        // therefore not overlay it.
        std::copy_n(modulator, count, a);
        bands_.modulator[band].Process(a, count);
        bands_.envelope[band].Process(a, count);
        std::copy_n(carrier, count, b);
        bands_.carrier[band].Process(b, count);
        for (std::int32_t k = 0; k < count; ++k) b[k] *= a[k];
        // The first band overwrites out, which need not be cleared beforehand.
        if (i == 0) {
            std::copy_n(b, count, out);
        } else {
            for (std::int32_t k = 0; k < count; ++k) out[k] += b[k];
        }
    }
}

}  // namespace kv::studio
