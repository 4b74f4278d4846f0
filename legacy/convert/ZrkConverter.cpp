#include "legacy/convert/ZrkConverter.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "common/ByteReader.h"
#include "common/MappedFile.h"
#include "common/WavFile.h"
#include "legacy/codec/ZrkCodec.h"
#include "legacy/convert/SampleView.h"
#include "legacy/convert/W2P.h"

namespace kv::legacy {

namespace {
// Packed samples always decode at this rate, whatever rate they were made from.
constexpr std::uint32_t kDecodedRate = 44100;
}  // namespace

void ZrkWriteWavHeader(std::uint8_t* out, std::uint32_t sampleCount) {
    kv::PutWavHeader(out, 1, kDecodedRate, 2 * sampleCount);
}

ZrkConvertStatus ZrkConverter::Encode() const {
    SampleView view;
    if (!view.Open(wavPath)) return ZrkConvertStatus::CannotOpen;
    if (view.Kind() != SampleKind::Wav) return ZrkConvertStatus::WrongKind;
    // The packed format holds one 16-bit channel; anything else would be
    // read as noise.
    if (view.NotPcm() || view.Channels() != 1 || view.Bits() != 16) return ZrkConvertStatus::Unsupported;
    std::vector<std::int16_t> samples(view.DataSize() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = kv::LeI16(view.Data() + 2 * i);
    if (samples.empty()) return ZrkConvertStatus::Unsupported;
    const std::vector<std::uint8_t> packed = ZrkEncode(samples, textInfo, view.Rate());
    return WriteFileReplacing(packedPath, packed) ? ZrkConvertStatus::Ok : ZrkConvertStatus::CannotWrite;
}

ZrkConvertStatus ZrkConverter::Decode() const {
    SampleView view;
    if (!view.Open(packedPath)) return ZrkConvertStatus::CannotOpen;
    if (view.Kind() != SampleKind::Packed) return ZrkConvertStatus::WrongKind;
    std::vector<std::int16_t> samples;
    if (ZrkDecode(view.Image(), samples) != ZrkStatus::Ok) return ZrkConvertStatus::BadSample;
    // The sample count is bounded by what the code bytes can give, so the
    // result stays within a few times the source's size.
    MappedFile out;
    if (!out.CreateAnonymous(kv::kWavHeaderBytes + 2 * samples.size())) return ZrkConvertStatus::CannotWrite;
    std::uint8_t* w = out.MutableData();
    ZrkWriteWavHeader(w, static_cast<std::uint32_t>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        kv::PutLeU16(w + kv::kWavHeaderBytes + 2 * i, static_cast<std::uint16_t>(samples[i]));
    return out.WriteTo(wavPath, out.Size()) ? ZrkConvertStatus::Ok : ZrkConvertStatus::CannotWrite;
}

namespace {
bool Given(const char* s) { return s != nullptr && s[0] != '\0'; }
}  // namespace

int WAV2ZRK(int argc, const char* const* argv) {
    if (argc <= 3 || !Given(argv[1]) || !Given(argv[2]) || !Given(argv[3])) {
        std::printf("WAV2ZRK Konvertierung: wav -> zrk (Textinfo)\n");
        return 1;
    }
    std::printf("WAV2ZRK Konvertierung: %s -> %s (%s)\n", argv[1], argv[2], argv[3]);
    try {
        ZrkConverter c;
        c.wavPath = argv[1];
        c.packedPath = argv[2];
        c.textInfo = argv[3];
        return c.Encode() == ZrkConvertStatus::Ok ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

int ZRK2Wav(int argc, const char* const* argv) {
    if (argc <= 2 || !Given(argv[1]) || !Given(argv[2])) {
        std::printf("ZRK2Wav Konvertierung: zrk -> wav\n");
        return 1;
    }
    std::printf("ZRK2Wav Konvertierung: %s -> %s\n", argv[1], argv[2]);
    try {
        ZrkConverter c;
        c.packedPath = argv[1];
        c.wavPath = argv[2];
        return c.Decode() == ZrkConvertStatus::Ok ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace kv::legacy

extern "C" std::int32_t W2P(const char* wavPath, const char* packedPath) {
    if (wavPath == nullptr || packedPath == nullptr) return 0;
    try {
        kv::legacy::ZrkConverter c;
        c.wavPath = wavPath;
        c.packedPath = packedPath;
        c.textInfo = packedPath;
        return c.Encode() == kv::legacy::ZrkConvertStatus::Ok ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
