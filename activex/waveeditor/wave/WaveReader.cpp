/*
 * Delivers frames of an edit list from a running position, crossing segments and looping as
 * needed. Read and Accumulate both go through ReadAny, which first resyncs if the list's
 * generation has moved, then copies one stretch at a time. segment_ is merely a remembered guess
 * at where position_ lies and is checked before use. The list is held by plain pointer, so it must
 * outlive the reader's use of it.
 */
#include "activex/waveeditor/wave/WaveReader.h"

#include <algorithm>
#include <cstring>

namespace kv::waveeditor {

void CWaveReader::SetList(const CWaveEditList* list) {
    list_ = list;
    generation_ = list != nullptr ? list->Generation() : 0;
    segment_ = 0;
}

// Leaves position_ where it is; Seek moves it.
void CWaveReader::SetRange(std::int64_t start, std::int64_t end) {
    rangeStart_ = start;
    rangeEnd_ = end;
}

void CWaveReader::Seek(std::int64_t frame) {
    if (list_ == nullptr || list_->IsEmpty()) return;
    position_ = frame;
    segment_ = list_->SegmentIndexAt(frame);
    generation_ = list_->Generation();
}

void CWaveReader::Resync() {
    generation_ = list_->Generation();
    const std::int64_t length = list_->EndPos();
    // The end is clamped first because it bounds the start, and both bound the position. If a list
    // from 0 shrinks to 300 frames, a range of 100 to 500 becomes 100 to 300 and position 450
    // becomes 300.
    rangeEnd_ = std::clamp(rangeEnd_, list_->StartPos(), length);
    rangeStart_ = std::clamp(rangeStart_, list_->StartPos(), rangeEnd_);
    position_ = std::clamp(position_, rangeStart_, rangeEnd_);
    segment_ = list_->SegmentIndexAt(position_);
}

std::int64_t CWaveReader::Read(std::int16_t* out, std::int64_t frames, bool widen, bool fill) {
    // The first segment decides the layout; segments with other channels are converted to it.
    const bool stereo = list_ != nullptr && (list_->IsStereo() || widen);
    return ReadAny(out, frames, stereo ? Out::Stereo : Out::Mono, fill);
}

std::int64_t CWaveReader::Accumulate(std::int32_t* sums, std::int64_t frames) {
    return ReadAny(sums, frames, Out::Sums, false);
}

std::int64_t CWaveReader::ReadAny(void* out, std::int64_t frames, Out how, bool fill) {
    if (out == nullptr || frames <= 0) return 0;
    const int outChannels = how == Out::Mono ? 1 : 2;
    auto* out16 = static_cast<std::int16_t*>(out);
    auto* out32 = static_cast<std::int32_t*>(out);
    std::int64_t done = 0;
    auto zeroRest = [&] {
        // Sums already hold other voices, so zeroing would wipe them out.
        if (how != Out::Sums)
            std::memset(out16 + done * outChannels, 0,
                        static_cast<std::size_t>((frames - done) * outChannels) * sizeof(std::int16_t));
    };
    if (list_ == nullptr || list_->IsEmpty()) {
        if (fill) {
            zeroRest();
            return frames;
        }
        return 0;
    }
    // Has to come before the range and segment_ are used, as both may refer to segments that are
    // gone.
    if (list_->Generation() != generation_) Resync();
    // A range of nothing never delivers, looped or not.
    if (rangeEnd_ <= rangeStart_) {
        if (fill) {
            zeroRest();
            total_ += frames;
            return frames;
        }
        return 0;
    }
    while (done < frames) {
        if (position_ >= rangeEnd_ || position_ < rangeStart_) {
            // The range is not empty here, so going back to its start lets the loop make progress.
            if (loop_ && position_ >= rangeEnd_) {
                Seek(rangeStart_);
                continue;
            }
            if (fill) {
                zeroRest();
                // The silence counts as time passed, so the position runs on beyond the range.
                position_ += frames - done;
                done = frames;
            }
            break;
        }
        // Searches only when the remembered segment does not hold the position.
        if (segment_ < 0 || segment_ >= list_->Count() || !list_->At(segment_).Contains(position_))
            segment_ = list_->SegmentIndexAt(position_);
        if (segment_ < 0 || segment_ >= list_->Count()) break;
        const CWaveSegment& seg = list_->At(segment_);
        // The longest stretch within the request, the segment and the range: at 900, with 1000
        // frames wanted, a segment end of 1000 and a range end of 950, it is 50.
        const std::int64_t n = std::min({frames - done, seg.End() - position_, rangeEnd_ - position_});
        // From list position to source frame: position 250 in a segment at 200 with srcOffset 1000
        // is frame 1050.
        const std::int64_t first = position_ - seg.pos + seg.srcOffset;
        std::int64_t got = 0;
        if (seg.source) {
            const CWaveFile& file = seg.source->File();
            switch (how) {
                case Out::Sums:
                    got = file.AddFrames(out32 + done * 2, first, n, gain_);
                    break;
                case Out::Stereo:
                    got = file.CopyFramesToStereo(out16 + done * 2, first, n, gain_);
                    break;
                case Out::Mono:
                    got = file.CopyFramesToMono(out16 + done, first, n, gain_);
                    break;
            }
        }
        // Frames a segment claims beyond its source are silence.
        if (got < n && how != Out::Sums)
            std::memset(out16 + (done + got) * outChannels, 0,
                        static_cast<std::size_t>((n - got) * outChannels) * sizeof(std::int16_t));
        // Advances by n, not got, so a source that runs short does not pull later segments
        // forward.
        position_ += n;
        done += n;
        if (position_ >= seg.End()) ++segment_;
    }
    total_ += done;
    return done;
}

}  // namespace kv::waveeditor
