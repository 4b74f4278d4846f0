#include "legacy/convert/ZrkConverter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "common/ByteReader.h"
#include "legacy/codec/ZrkCodec.h"
#include "legacy/convert/MappedFile.h"
#include "legacy/convert/SampleView.h"
#include "legacy/convert/W2P.h"

namespace kv::legacy {

namespace {
constexpr std::size_t kWavHeaderBytes = 44;
}

void ZrkWriteWavHeader(std::uint8_t* out, std::uint32_t sampleCount) {
    const std::uint32_t dataBytes = 2 * sampleCount;
    std::memcpy(out, "RIFF", 4);
    kv::PutLeU32(out + 4, dataBytes + 36);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    kv::PutLeU32(out + 16, 16);
    kv::PutLeU16(out + 20, 1);
    kv::PutLeU16(out + 22, 1);
    kv::PutLeU32(out + 24, 44100);
    kv::PutLeU32(out + 28, 88200);
    kv::PutLeU16(out + 32, 2);
    kv::PutLeU16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    kv::PutLeU32(out + 40, dataBytes);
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
    if (!out.CreateAnonymous(kWavHeaderBytes + 2 * samples.size())) return ZrkConvertStatus::CannotWrite;
    std::uint8_t* w = out.MutableData();
    ZrkWriteWavHeader(w, static_cast<std::uint32_t>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        kv::PutLeU16(w + kWavHeaderBytes + 2 * i, static_cast<std::uint16_t>(samples[i]));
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
