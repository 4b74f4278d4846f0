#pragma once
// A map for the records the document makes by the ten thousand in a load
// that mostly hold one or two entries (an object's property bindings, one
// sound for a clip): the entries stay in key order in a SmallList, kept in
// the record itself while they are few, instead of a tree node each.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "docmodel/SmallList.h"

template <class Key, class Value, std::size_t Inline = 2>
class SmallMap {
    using List = SmallList<std::pair<Key, Value>, Inline>;

public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    iterator find(const Key& key) {
        const iterator at = LowerBound(key);
        return at != end() && !(key < at->first) ? at : end();
    }
    const_iterator find(const Key& key) const { return const_cast<SmallMap*>(this)->find(key); }
    // The value of the key, listed in its place with a default value when new.
    Value& operator[](const Key& key) {
        iterator at = LowerBound(key);
        if (at != end() && !(key < at->first)) return at->second;
        const std::size_t place = static_cast<std::size_t>(at - begin());
        entries_.push_back(value_type(key, Value{}));
        std::rotate(begin() + place, end() - 1, end());
        return entries_[place].second;
    }
    iterator erase(iterator at) { return entries_.erase(at); }

private:
    iterator LowerBound(const Key& key) {
        return std::lower_bound(begin(), end(), key, [](const value_type& e, const Key& k) { return e.first < k; });
    }

    List entries_;
};
