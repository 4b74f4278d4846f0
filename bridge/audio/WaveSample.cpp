/*
 * Answers the wave interface from one of three sources: the mapped WAV file, the packed data or a
 * reversed copy in memory. SetFilePath picks between the first two by the file's extension, and
 * SetReverse builds the copy from whichever is current. Data and Frames may ask a packed sound for
 * its decode, while CurrentSamples and CurrentFrames report what is there already. A process-wide
 * count of packed sounds decides when the block files close.
 */
#include "bridge/audio/WaveSample.h"

#include <algorithm>
#include <atomic>

#include "bridge/audio/BlockFiles.h"
#include "common/CaseFolding.h"
#include "common/KvIds.h"

namespace {

std::atomic<int> packedCount{0};

}  // namespace

WaveSample::WaveSample() = default;

WaveSample::~WaveSample() {
    // This must come before SetPacked(false), because ReleasePackedData does nothing once packed_
    // is cleared.
    if (hasReversedCopy_) {
        ReleasePackedData();
        DropReversed();
    }
    SetPacked(false);
    // The packed data forget their decode in their own destructor, and the
    // WAV file is unmapped in the base's.
}

int WaveSample::PackedCount() { return packedCount.load(); }

void WaveSample::SetPacked(bool on) {
    // Without this test, setting a second packed path on the same object would count it twice and
    // the count would never get back to 0.
    if (on == packed_) return;
    packed_ = on;
    if (on) {
        ++packedCount;
    } else if (--packedCount == 0) {
        BlockFiles::CloseAll();
    }
}

void WaveSample::DropReversed() {
    reversedCopy_.clear();
    // Clearing alone keeps the vector's capacity, and a reversed copy can be as large as the whole
    // sound.
    reversedCopy_.shrink_to_fit();
    hasReversedCopy_ = false;
    reversedFrames_ = 0;
    leadingSilence_ = 0;
}

// An "ini" path is ignored entirely: the source, the reversed copy and the stored path stay as
// they were. A null path counts as an empty one and so takes the packed branch.
void WaveSample::SetFilePath(const char* path) {
    const std::string p = path != nullptr ? path : "";
    if (kv::ascii::EndsWithNoCase(p, "ini")) return;
    if (kv::ascii::EndsWithNoCase(p, "wav")) {
        Load(p);
        SetPacked(false);
    } else {
        SetPacked(true);
    }
    // The copy belongs to the old source. reversed_ is left alone, so a sound still in reverse
    // answers null and 0 frames until SetReverse(true) makes a new copy.
    DropReversed();
    path_ = p;
}

kv::Pcm16Ptr WaveSample::CurrentSamples() const {
    if (reversed_) {
        // The pointer skips the silent start, and CurrentFrames shortens the count by the same
        // amount, so the two must change together. With 1000 stereo frames of which 200 are
        // silent, it starts 400 samples in and 800 frames remain. A wholly silent copy gives null.
        return hasReversedCopy_ && reversedFrames_ > leadingSilence_
                   ? kv::Pcm16Ptr(reversedCopy_.data() +
                                  static_cast<std::size_t>(leadingSilence_) * std::size_t(reversedChannels_))
                   : kv::Pcm16Ptr();
    }
    if (packed_) return packedData_.Data();
    return WaveFile::Data();
}

std::int32_t WaveSample::CurrentFrames() const {
    if (reversed_) return hasReversedCopy_ ? reversedFrames_ - leadingSilence_ : 0;
    if (packed_) return packedData_.Data() != nullptr ? packedData_.DecodedFrames() : 0;
    return WaveFile::Frames();
}

kv::Pcm16Ptr WaveSample::Data() const {
    // Request can queue a decode, which CurrentSamples does not do. A reversed sound skips it
    // because its copy is already in memory.
    if (!reversed_ && packed_) return packedData_.Request();
    return CurrentSamples();
}

std::int32_t WaveSample::Frames() const {
    if (!reversed_ && packed_) return packedData_.FramesAvailable();
    return CurrentFrames();
}

std::int32_t WaveSample::SampleRate() const { return packed_ ? packedData_.SampleRate() : WaveFile::SampleRate(); }

std::int32_t WaveSample::Channels() const {
    // The copy keeps the channel count it was made with, so the frame layout matches its samples
    // whatever the packed data say later.
    if (reversed_ && hasReversedCopy_) return reversedChannels_;
    return packed_ ? packedData_.Channels() : WaveFile::Channels();
}

bool WaveSample::SampleChanged() const { return packed_ ? packedData_.IsChanged() : IsChanged(); }

void WaveSample::ClearSampleChanged() {
    if (packed_) {
        packedData_.ClearChanged();
    } else {
        ClearChanged();
    }
}

void WaveSample::SetReverse(bool on) {
    reversed_ = on;
    // The flag is raised even when the copy already exists or reverse is switched off, since the
    // samples that play change in those cases too.
    if (packed_) {
        packedData_.SetChanged();
    } else {
        SetChanged();
    }
    if (!on || hasReversedCopy_) return;

    // The copy is made of the frames that are really there: a packed sound
    // that fails to decode gives an empty copy, never a read of missing data.
    kv::Pcm16Ptr source;
    std::int32_t frames = 0;
    std::int32_t channels = 1;
    if (packed_) {
        // The copy needs the samples now, so the decode runs within this call instead of being
        // queued. Data is asked again afterwards because the decode may fail.
        if (packedData_.Data() == nullptr) packedData_.DecodeNow();
        source = packedData_.Data();
        frames = source != nullptr ? packedData_.DecodedFrames() : 0;
        channels = packedData_.Channels();
    } else {
        source = WaveFile::Data();
        frames = source != nullptr ? WaveFile::Frames() : 0;
        channels = WaveFile::Channels();
    }
    const auto ch = static_cast<std::size_t>(channels);
    reversedCopy_.assign(static_cast<std::size_t>(frames) * ch, 0);
    for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f) {
        // Whole frames are swapped end for end while the channels inside each keep their order.
        // With 5 stereo frames, frame 0 of the copy comes from sample 8, the start of frame 4.
        const std::size_t from = (static_cast<std::size_t>(frames) - 1 - f) * ch;
        (source + static_cast<std::ptrdiff_t>(from)).CopyTo(reversedCopy_.data() + f * ch, ch);
    }
    int silent = 0;
    // A frame counts as silent when all its channels are exactly 0. The bound stops the scan at
    // the end of a silent or empty copy.
    while (silent < frames &&
           std::all_of(reversedCopy_.begin() + static_cast<std::ptrdiff_t>(std::size_t(silent) * ch),
                       reversedCopy_.begin() + static_cast<std::ptrdiff_t>(std::size_t(silent + 1) * ch),
                       [](std::int16_t s) { return s == 0; }))
        ++silent;
    leadingSilence_ = silent;
    reversedFrames_ = frames;
    reversedChannels_ = channels;
    hasReversedCopy_ = true;
}

void WaveSample::ReleasePackedData() {
    if (packed_) packedData_.Release();
}

void WaveSample::GetGUID(KVGUID& out) { out = KvId::Wave; }
void WaveSample::GetModuleGUID(KVGUID& out) { out = KvId::AudioEngine; }
int WaveSample::GetParamCnt() { return packedData_.Params().Count(); }
void WaveSample::GetParamGUID(int index, KVGUID& out) { out = packedData_.Params().IdAt(index); }
void WaveSample::GetParam(const KVGUID& id, UNIPARAM& out) { packedData_.Params().Get(id, out); }
void WaveSample::GetParamByIndex(int index, UNIPARAM& out) { packedData_.Params().GetAt(index, out); }
PARAMTYPE WaveSample::GetParamType(int index) { return packedData_.Params().TypeAt(index); }
const char* WaveSample::GetParamDescr(int index) { return packedData_.Params().NameAt(index); }
void WaveSample::SetParam(const KVGUID& id, const UNIPARAM& value) { packedData_.Params().Set(id, value); }
void WaveSample::SetParamByIndex(int index, const UNIPARAM& value) { packedData_.Params().SetAt(index, value); }
