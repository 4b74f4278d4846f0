#pragma once
// What the recording studio uses besides the skin: the tools library's
// recording input and mixer lines, and the places a saved take goes to (the
// pool's "My sounds", a clip on an arranger track, the wave graph). Seams of
// their own, so the studio's tables run over fakes.
#include <cstdint>
#include <string>

namespace kv::shell {

class RecordingTools {
public:
    virtual ~RecordingTools() = default;
    // 0 started; otherwise InputError tells why.
    virtual int32_t StartInput() = 0;
    virtual std::string InputError() = 0;
    virtual int32_t InputPeek() = 0;
    virtual int32_t StartRecord(const std::string& path, int32_t byteLimit) = 0;
    virtual int32_t UpdateRecordTime(float lookBackSeconds) = 0;
    virtual int32_t StopRecord() = 0;
    virtual int32_t StopInput() = 0;
    // The recording level (flags as the library's AMixerInput).
    virtual int32_t MixerInput(int32_t level, int32_t flags) = 0;
    virtual int32_t SelectInput(int32_t source) = 0;
};

class TakeKeeper {
public:
    virtual ~TakeKeeper() = default;
    // The saved take into the sample database; its record index, 0 when it
    // was not taken.
    virtual int32_t InsertSample(const std::string& path) = 0;
    // A clip of the record on a track (0-based; -1 for none) at a position in beats.
    virtual void PlaceClip(int32_t recordIndex, int32_t track, float positionBeats) = 0;
    // The wave graph shows the file's wave ("" empties it).
    virtual void ShowWave(const std::string& path) = 0;
};

}  // namespace kv::shell
