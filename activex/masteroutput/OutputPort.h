#pragma once
// Where the playback loop sends the staging ring: a device stream that reads
// the ring at the play position, at a rate set by the pitch, up to what the
// loop has published. Opened anew for every playback, closed at its end.

#include <cstdint>

namespace kv::masteroutput {

class OutputPort {
public:
    virtual ~OutputPort() = default;
    // ring: the staging ring of size bytes, read at offsets position mod size.
    virtual bool Open(const std::uint8_t* ring, std::uint32_t size) = 0;
    // 0..1000 promille, 500 the original speed.
    virtual void SetPitch(std::int16_t promille) = 0;
    // Streaming begins: the device plays what has been published.
    virtual void Start() = 0;
    // Bytes written into the ring since the playback started.
    virtual void Publish(std::uint64_t written) = 0;
    // Bytes of the ring played since the playback started, a multiple of 4,
    // never decreasing.
    virtual std::uint64_t Position() = 0;
    virtual void Close() = 0;
};

}  // namespace kv::masteroutput
