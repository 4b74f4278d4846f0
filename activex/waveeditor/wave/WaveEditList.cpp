/*
 * Holds a wave as segments ordered by position and edits it by cutting, shifting and re-sorting
 * them. SplitAt turns a position into a segment boundary; MarkRange and InsertList build on it,
 * and RemoveMarked and CopyMarkedTo then work on whole segments by index. SegmentIndexAt is a
 * binary search, so the segments must be in order when it runs. Edits end in Changed, whose count
 * tells readers to find their place again.
 */
#include "activex/waveeditor/wave/WaveEditList.h"

#include <algorithm>
#include <cmath>

#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {

void CWaveEditList::Init() {
    selStart_ = 0;
    selEnd_ = -1;
    viewStart_ = 0;
    viewEnd_ = 0;
    segments_.clear();
    marked_ = false;
    markFirst_ = markLast_ = 0;
    // The generation moves on rather than back to 0, so a reader holding an older number still
    // sees a change.
    Changed();
}

void CWaveEditList::Clear() {
    segments_.clear();
    Changed();
}

void CWaveEditList::Append(const CWaveSegment& seg) {
    segments_.push_back(seg);
    Changed();
}

int CWaveEditList::SegmentIndexAt(std::int64_t x) const {
    if (IsEmpty() || x > Length()) return -1;
    // Segments are sorted and gapless: the last one starting at or before x.
    const auto it = std::upper_bound(segments_.begin(), segments_.end(), x,
                                     [](std::int64_t v, const CWaveSegment& s) { return v < s.pos; });
    if (it == segments_.begin()) return x < segments_.front().pos ? -1 : 0;
    const auto i = static_cast<int>(it - segments_.begin()) - 1;
    // With segments [0, 100) and [100, 200), 100 gives 1 and 200 gives Count(), here 2; 201 was
    // turned away above with -1.
    return segments_[static_cast<std::size_t>(i)].Contains(x) ? i : Count();
}

int CWaveEditList::SplitAt(std::int64_t x) {
    const int i = SegmentIndexAt(x);
    if (i < 0 || i >= Count()) return i;
    CWaveSegment left, right;
    // Split refuses an x that already starts segment i, so i is the answer and no change is
    // counted.
    if (!segments_[static_cast<std::size_t>(i)].Split(x, left, right)) return i;
    // In place of remove, append both and sort: the same order results.
    segments_[static_cast<std::size_t>(i)] = std::move(left);
    segments_.insert(segments_.begin() + i + 1, std::move(right));
    Changed();
    return i + 1;
}

void CWaveEditList::RemoveAt(int i) {
    if (i < 0 || i >= Count()) return;
    segments_.erase(segments_.begin() + i);
    Changed();
}

void CWaveEditList::ShiftRange(int first, int last, std::int64_t d) {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (last < first) return;
    for (int i = first; i <= last; ++i) segments_[static_cast<std::size_t>(i)].Shift(d);
    Changed();
}

void CWaveEditList::MoveTo(std::int64_t x) {
    if (IsEmpty()) return;
    ShiftAll(x - segments_.front().pos);
}

int CWaveEditList::MarkRange(std::int64_t a, std::int64_t b) {
    if (a >= b) return static_cast<int>(a);
    // The cut at b lies beyond a, so it leaves first valid. Marking 30 to 60 in one segment [0,
    // 100) gives first 1, after 2 and markLast_ 1.
    const int first = SplitAt(a);
    const int after = SplitAt(b);
    marked_ = true;
    markFirst_ = first;
    markLast_ = after - 1;
    return markLast_;
}

void CWaveEditList::RemoveMarked() {
    if (!marked_ || markFirst_ < 0 || markLast_ >= Count() || markLast_ < markFirst_) return;
    // Taken before the erase, as the tail must move up to here: with segments at 0, 30 and 60 and
    // the middle one marked, the last shifts by 30 - 60.
    const std::int64_t p = segments_[static_cast<std::size_t>(markFirst_)].pos;
    segments_.erase(segments_.begin() + markFirst_, segments_.begin() + markLast_ + 1);
    if (markFirst_ < Count())
        ShiftRange(markFirst_, Count() - 1, p - segments_[static_cast<std::size_t>(markFirst_)].pos);
    Changed();
}

void CWaveEditList::CopyMarkedTo(CWaveEditList& other) const {
    if (!marked_ || markFirst_ < 0 || markLast_ >= Count()) return;
    for (int i = markFirst_; i <= markLast_; ++i) other.Append(segments_[static_cast<std::size_t>(i)]);
}

void CWaveEditList::InsertList(const CWaveEditList& other) {
    if (other.IsEmpty()) return;
    const std::int64_t a = other.StartPos();
    const std::int64_t n = other.Length();
    SplitAt(a);
    const int i = SegmentIndexAt(a);
    // Inserting 10 frames at 40 into [0, 100) leaves [0, 40) and [50, 110); Sort then puts the new
    // segment between them and counts the change. At the list's end i is Count() and nothing
    // shifts.
    if (i >= 0) ShiftRange(i, Count() - 1, n);
    segments_.insert(segments_.end(), other.segments_.begin(), other.segments_.end());
    Sort();
}

void CWaveEditList::JoinAdjacent() {
    bool joined = false;
    for (std::size_t k = 0; k + 1 < segments_.size();) {
        // k stays put after a join, so a run of several pieces collapses into one.
        if (segments_[k].CanJoin(segments_[k + 1])) {
            segments_[k].Join(segments_[k + 1]);
            segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            joined = true;
        } else {
            ++k;
        }
    }
    if (joined) Changed();
}

void CWaveEditList::Sort() {
    std::stable_sort(segments_.begin(), segments_.end(),
                     [](const CWaveSegment& a, const CWaveSegment& b) { return a.pos < b.pos; });
    Changed();
}

bool CWaveEditList::LoadFile(CWaveStore& store, const std::string& name, bool clearFirst) {
    CWaveSegment seg;
    // Opened into a local first, so a failed load leaves the list as it was, even with clearFirst.
    if (!seg.OpenFromStore(store, name, false, false, 0)) return false;
    if (clearFirst) Clear();
    Append(seg);
    return true;
}

void CWaveEditList::UpdateViewSegment() {
    if (IsEmpty()) return;
    const double v = std::isfinite(viewStart_) ? std::trunc(viewStart_) : 0.0;
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    // One past the length is enough to get -1.
    viewSegment_ = SegmentIndexAt(static_cast<std::int64_t>(std::clamp(v, -1.0, static_cast<double>(Length()) + 1)));
}

void CWaveEditList::RestoreFrom(const CWaveEditList& other) {
    // The copy would bring other's number, which a reader may have seen before. A list at 7
    // restored from a copy at 3 ends at 8.
    const std::uint64_t generation = generation_;
    *this = other;
    generation_ = generation;
    Changed();
}

}  // namespace kv::waveeditor
