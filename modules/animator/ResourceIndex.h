#pragma once
// Where each named picture of the resource file starts: the position of the
// first payload byte of its name chunk. Names compare as unsigned bytes; of
// equal names in one file the last one read is the one found.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kv::animator {

class CResourceIndex {
public:
    void Clear() { entries_.clear(); }
    void Add(std::string_view name, std::int64_t position) { entries_.insert_or_assign(std::string(name), position); }
    // -1 when the name is absent.
    std::int64_t Find(std::string_view name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? -1 : it->second;
    }
    std::size_t Count() const { return entries_.size(); }

private:
    std::map<std::string, std::int64_t, std::less<>> entries_;
};

}  // namespace kv::animator
