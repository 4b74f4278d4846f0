#pragma once
// Small values shared by the skin engine's classes: the case-blind name
// collections, the loosely typed value of named element commands, dropped
// data, the rounding rule, the wrapping millisecond clock's differences and
// the twips the skin's window places are kept in.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "common/CaseFolding.h"

namespace kv::skin {

// Twips per pixel of the screen: 15 at 96 pixels per inch, the only density
// the skins are drawn for.
inline constexpr int32_t kTwipsPerPixel = 15;

// Halves go to the even neighbour.
inline int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Milliseconds from `from` to `to` of a clock that wraps.
inline int64_t Elapsed(uint32_t to, int32_t from) { return int32_t(to - uint32_t(from)); }

// Name to value, keys compared without regard to case (Windows-1252 letters
// included, as in the skin database's name collections); adding a key that is
// already there changes nothing, so the first entry of a name wins.
// The key an element index is kept under in a name collection.
inline std::string IndexKey(int32_t i) { return std::to_string(i); }

template <typename T>
class NameIndex {
public:
    bool Add(const std::string& key, T value) {
        return items_.emplace(cp1252::LowerCase(key), std::move(value)).second;
    }
    bool Has(const std::string& key) const { return items_.count(cp1252::LowerCase(key)) != 0; }
    // The item, or T{} when the key is absent.
    T Get(const std::string& key) const {
        auto it = items_.find(cp1252::LowerCase(key));
        return it == items_.end() ? T{} : it->second;
    }
    bool Remove(const std::string& key) { return items_.erase(cp1252::LowerCase(key)) != 0; }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    // The values in key order (a copy, so callers may change the index while
    // they walk it).
    std::vector<T> Values() const {
        std::vector<T> out;
        out.reserve(items_.size());
        for (const auto& kv : items_) out.push_back(kv.second);
        return out;
    }

private:
    std::map<std::string, T> items_;
};

// What was dragged or dropped: files and web links.
struct ZkDropData {
    std::vector<std::string> files;
    std::vector<std::string> urls;
};

// Value of a named command to an element or an event to the host: empty when
// the element does not answer the name.
using ZkValue = std::variant<std::monostate, bool, int32_t, double, std::string, ZkDropData*>;

// Argument i of a named command; empty when the caller gave fewer.
inline ZkValue ValueAt(const std::vector<ZkValue>& values, std::size_t i) {
    return i < values.size() ? values[i] : ZkValue{};
}

}  // namespace kv::skin
