#pragma once
// An object's children, ordered by the position they are placed at, equal
// positions in the order they were placed. A load places a track's clips in
// the order of the file, which the save writes by position, so nearly every
// placement goes to the end: one slot in one block, where a tree spent a node
// on each and a walk to find its neighbours.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Placement is a record with a `position` that stays put while it is listed.
template <class Placement>
class ChildList {
public:
    using const_iterator = typename std::vector<Placement*>::const_iterator;
    using const_reverse_iterator = typename std::vector<Placement*>::const_reverse_iterator;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    Placement* operator[](std::size_t i) const { return items_[i]; }
    Placement* front() const { return items_.front(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_reverse_iterator rbegin() const { return items_.rbegin(); }
    const_reverse_iterator rend() const { return items_.rend(); }

    // After every child placed at cp's position or before it.
    void Insert(Placement* cp) {
        if (items_.empty() || !(cp->position < items_.back()->position)) {
            items_.push_back(cp);
            return;
        }
        items_.insert(std::upper_bound(items_.begin(), items_.end(), cp, Before), cp);
    }
    // Takes cp out, keeping the order of the others; a child not listed is ignored.
    void Erase(const Placement* cp) {
        const auto first = std::lower_bound(items_.begin(), items_.end(), cp, Before);
        // From the end of the run of equal positions: the newest placement is
        // mostly the first to go (undo, the last one made dropped first).
        for (auto it = std::upper_bound(first, items_.end(), cp, Before); it != first;) {
            if (*--it == cp) {
                items_.erase(it);
                return;
            }
        }
    }
    // Every child, in order, leaving the list empty.
    std::vector<Placement*> TakeAll() { return std::exchange(items_, {}); }

private:
    static bool Before(const Placement* a, const Placement* b) { return a->position < b->position; }

    std::vector<Placement*> items_;
};
