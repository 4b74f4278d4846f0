#include "legacy/convert/SampleView.h"

#include "common/ByteReader.h"
#include "legacy/codec/ZrkCodec.h"

namespace kv::legacy {

void SampleView::Reset() { *this = SampleView(); }

bool SampleView::Open(const std::string& path) {
    Reset();
    if (!file_.OpenRead(path)) return false;
    if (Recognise(file_.Bytes())) return true;
    Reset();
    return false;
}

bool SampleView::Recognise(std::span<const std::uint8_t> image) {
    image_ = image;
    fileSize_ = image.size();
    kind_ = SampleKind::None;
    if (image.size() >= 2 && image[0] == 't' && image[1] == 'Z') return RecognisePacked();
    if (image.size() >= kMinWavFile && image[0] == 'R' && image[1] == 'I') return RecogniseWav();
    return false;
}

bool SampleView::RecognisePacked() {
    // The text length is taken as a signed byte by every reader: 1..127, with
    // the fields behind the text inside the file, and a sample count the code
    // bytes can reach.
    ZrkHeader h;
    if (ZrkReadFields(image_, kZrkMostSamplesPerCode, h) != ZrkStatus::Ok) return false;
    data_ = image_.data() + h.codeOffset;
    dataSize_ = image_.size() - h.codeOffset;
    start_ = h.startValue;
    sampleCount_ = h.sampleCount;
    rate_ = 44100;
    channels_ = 1;
    bits_ = 16;
    length_ = 2 * static_cast<std::uint64_t>(h.sampleCount);
    kind_ = SampleKind::Packed;
    return true;
}

bool SampleView::RecogniseWav() {
    const std::uint8_t* p = image_.data();
    const std::uint64_t F = image_.size();
    std::uint64_t dataSize = 0;
    // A RIFF size near the file's size stands for the data size when no
    // plausible data chunk is found.
    const std::uint64_t a = kv::LeU32(p + 4);
    if (a + a / 9 > F && a > F / 4 && a - a / 9 < F) dataSize = a;
    std::uint32_t L = kv::LeU16(p + 16);
    if (L < 16 || L > 64) L = 16;
    std::uint64_t dataOffset = L + 28;
    for (std::uint64_t o = L + 20; o <= L + 98 && o + 8 <= F; o += 2) {
        if (!kv::IdIs(p + o, "data")) continue;
        dataOffset = o + 8;
        const std::uint64_t c = kv::LeU32(p + o + 4);
        if (c < F && c > 100 && 3 * c > F && c + 9000 > F) dataSize = c;
        break;
    }
    // The data lies inside the file, whatever the headers claim.
    const std::uint64_t present = dataOffset < F ? F - dataOffset : 0;
    if (dataSize > present) dataSize = present;
    if (dataSize == 0) return false;

    notPcm_ = kv::LeU16(p + 20) != 1;
    channels_ = kv::LeU16(p + 22) == 2 ? 2 : 1;
    bits_ = kv::LeU16(p + 34) == 8 ? 8 : 16;
    const std::uint16_t rate = kv::LeU16(p + 24);
    rate_ = rate == 11025 ? 11025 : (rate == 22050 ? 22050 : 44100);
    std::uint64_t length = dataSize;
    if (channels_ == 1) length *= 2;
    if (bits_ == 8) length *= 2;
    if (rate_ == 11025) length *= 4;
    if (rate_ == 22050) length *= 2;
    length_ = notPcm_ ? 0 : length;
    data_ = p + dataOffset;
    dataSize_ = static_cast<std::size_t>(dataSize);
    start_ = 0;
    kind_ = SampleKind::Wav;
    return true;
}

}  // namespace kv::legacy
