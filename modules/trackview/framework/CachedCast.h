#pragma once
// A dynamic_cast for the casts made several times for every clip a song
// places. The module is loaded on its own, so a cast compares type names
// while it walks the object's class graph; yet for one type of object, and
// one place of the pointer in it, the answer is always the same offset, or
// none. That answer is kept per thread for the types seen last, so only the
// first object of a type pays for the walk.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace kv::trackview {

template <class To, class From>
To* CachedCast(From* from) {
    static_assert(std::is_polymorphic_v<From> && !std::is_const_v<From>);
    if (from == nullptr) return nullptr;
    struct Answer {
        const std::type_info* type = nullptr;
        std::ptrdiff_t at = 0;     // where the pointer lies in the whole object
        std::ptrdiff_t shift = 0;  // from the pointer to the cast's result
        bool fits = false;
    };
    // A slot per type, picked by the address of its type information; two
    // types that meet in a slot only take turns in it.
    static constexpr std::size_t kSlots = 16;
    thread_local std::array<Answer, kSlots> answers{};

    // The type and the start of the whole object, from the object's own
    // table: neither walks the class graph.
    const std::type_info* type = &typeid(*from);
    char* const self = reinterpret_cast<char*>(from);
    const std::ptrdiff_t at = self - static_cast<char*>(dynamic_cast<void*>(from));
    Answer& slot = answers[(reinterpret_cast<std::uintptr_t>(type) / alignof(std::type_info)) % kSlots];
    if (slot.type == type && slot.at == at) return slot.fits ? reinterpret_cast<To*>(self + slot.shift) : nullptr;
    To* to = dynamic_cast<To*>(from);
    slot = {type, at, to != nullptr ? reinterpret_cast<char*>(to) - self : 0, to != nullptr};
    return to;
}

}  // namespace kv::trackview
