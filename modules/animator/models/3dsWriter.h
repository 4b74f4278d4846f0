#pragma once
// Writes 3DS chunk files: nested chunks whose lengths are filled in when
// each is closed. The content tool writes its models with it; tests and the
// fuzz seeds build their files with it.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::animator {

class C3dsWriter {
public:
    void Begin(std::uint16_t id);
    void End();
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void F32(float v);
    // The characters and a 0 byte.
    void String(std::string_view s);
    void Raw(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // A chunk with no payload of its own but the given one.
    void Leaf(std::uint16_t id, const std::vector<std::uint8_t>& payload);

    // The file; every chunk begun must have been ended.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> open_;
};

}  // namespace kv::animator
