#pragma once
// The wave as the editor shows, plays and edits it: an ordered, gapless run
// of segments of shared read-only sources. Edits rearrange segments and never
// touch sample data. Every change bumps a generation, by which readers that
// play the list notice that their place may be gone.

#include <cstdint>
#include <string>
#include <vector>

#include "activex/waveeditor/wave/SampleRange.h"
#include "activex/waveeditor/wave/WaveSegment.h"

namespace kv::waveeditor {

class CWaveStore;

class CWaveEditList {
public:
    CWaveEditList() { Init(); }

    void Init();
    void Clear();
    void Append(const CWaveSegment& seg);
    const CWaveSegment& At(int i) const { return segments_[static_cast<std::size_t>(i)]; }
    int Count() const { return static_cast<int>(segments_.size()); }
    bool IsEmpty() const { return segments_.empty(); }
    bool IsStereo() const { return !IsEmpty() && segments_.front().IsStereo(); }
    int SampleRate() const { return IsEmpty() ? 44100 : segments_.front().SampleRate(); }
    std::int64_t StartPos() const { return IsEmpty() ? 0 : segments_.front().pos; }
    std::int64_t EndPos() const { return IsEmpty() ? 0 : segments_.back().End(); }
    std::int64_t Length() const { return EndPos() - StartPos(); }
    bool IsValidPos(std::int64_t x) const { return 0 <= x && x < Length(); }
    // -1 when empty or x > Length; Count at x == Length.
    int SegmentIndexAt(std::int64_t x) const;
    // Makes x a boundary; the index of the segment that now starts there.
    int SplitAt(std::int64_t x);
    void RemoveAt(int i);
    void ShiftRange(int first, int last, std::int64_t d);
    void ShiftAll(std::int64_t d) { ShiftRange(0, Count() - 1, d); }
    void MoveTo(std::int64_t x);
    // Marks the segments covering [a, b) (splitting at both ends); markLast.
    int MarkRange(std::int64_t a, std::int64_t b);
    void RemoveMarked();
    void CopyMarkedTo(CWaveEditList& other) const;
    // Inserts other (already moved to the insertion point).
    void InsertList(const CWaveEditList& other);
    void JoinAdjacent();
    void Sort();
    bool LoadFile(CWaveStore& store, const std::string& name, bool clearFirst);

    void StoreSelection(std::int64_t start, std::int64_t end) {
        selStart_ = start;
        selEnd_ = end;
    }
    CSampleRange Selection() const { return {selStart_, selEnd_}; }
    void SetVisibleRange(double start, double end) {
        viewStart_ = start;
        viewEnd_ = end;
    }
    double ViewStart() const { return viewStart_; }
    double ViewEnd() const { return viewEnd_; }
    int ViewSegment() const { return viewSegment_; }
    void UpdateViewSegment();
    bool IsMarked() const { return marked_; }
    int MarkFirst() const { return markFirst_; }
    int MarkLast() const { return markLast_; }
    // Changes with every change of the segments.
    std::uint64_t Generation() const { return generation_; }

    // Writes everything of other but the generation into this list, which
    // counts as a change.
    void RestoreFrom(const CWaveEditList& other);

private:
    void Changed() { ++generation_; }

    std::int64_t selStart_ = 0;
    std::int64_t selEnd_ = -1;
    double viewStart_ = 0;
    double viewEnd_ = 0;
    int viewSegment_ = 0;
    std::vector<CWaveSegment> segments_;
    bool marked_ = false;
    int markFirst_ = 0;
    int markLast_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace kv::waveeditor
