#pragma once
// The objects a read of a mix made, by the number the file gives each. A
// file numbers its objects 1, 2, 3, ... as the document writes them, so
// numbers up to a bound that grows with the count are kept in a list by
// number, without a block and a hash for each of the ten thousand a song
// holds; any other number (a negative one, or one far beyond the count)
// goes to a map. An object may be null: a number is known once it was
// given, whatever object it names.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class MixIds {
public:
    void Reserve(std::size_t count) { byNumber_.reserve(count + 1); }
    // A number already given keeps its first object.
    void Add(std::int32_t id, void* object) {
        void* known = nullptr;
        if (!Find(id, known)) Put(id, object);
    }
    void Assign(std::int32_t id, void* object) {
        if (InList(id) && byNumber_[static_cast<std::size_t>(id)] != Absent()) {
            byNumber_[static_cast<std::size_t>(id)] = object;
        } else if (auto it = others_.find(id); it != others_.end()) {
            it->second = object;
        } else {
            Put(id, object);
        }
    }
    // Whether the number was given, and its object.
    bool Find(std::int32_t id, void*& object) const {
        if (InList(id) && byNumber_[static_cast<std::size_t>(id)] != Absent()) {
            object = byNumber_[static_cast<std::size_t>(id)];
            return true;
        }
        if (others_.empty()) return false;
        const auto it = others_.find(id);
        if (it == others_.end()) return false;
        object = it->second;
        return true;
    }
    void Clear() {
        byNumber_.clear();
        others_.clear();
        count_ = 0;
    }

private:
    // Numbers the list may grow to beyond twice the count, so that a file
    // that starts its numbers past 1 still finds them there.
    static constexpr std::size_t kSlack = 4096;
    // Marks a number not given; no object lives at its address.
    static void* Absent() {
        static char mark;
        return &mark;
    }
    bool InList(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < byNumber_.size(); }
    // For a number given nowhere yet. The list stays within twice the count
    // and the slack, whatever numbers a file holds.
    void Put(std::int32_t id, void* object) {
        ++count_;
        if (id >= 0 && static_cast<std::size_t>(id) < 2 * count_ + kSlack) {
            if (!InList(id)) byNumber_.resize(static_cast<std::size_t>(id) + 1, Absent());
            byNumber_[static_cast<std::size_t>(id)] = object;
            return;
        }
        others_.emplace(id, object);
    }

    std::vector<void*> byNumber_;
    std::unordered_map<std::int32_t, void*> others_;
    std::size_t count_ = 0;
};
