#pragma once
// What the CD player drives: the disc's tracks and times, the tray, and
// playback with its position. A seam of its own, so the CD controls' tables
// run over a fake drive; CdDriveControl is the real one.
#include <cstdint>
#include <optional>

namespace kv::shell {

class CdControl {
public:
    virtual ~CdControl() = default;
    virtual bool MediaPresent() = 0;
    virtual int32_t TrackCount() = 0;
    // The start of track n (from 1) on the disc in ms; 0 for a track that is not there.
    virtual int64_t TrackStartMs(int32_t track) = 0;
    virtual int64_t DiscLengthMs() = 0;
    virtual bool OpenTray() = 0;
    virtual bool CloseTray() = 0;
    virtual void Play(int64_t fromMs) = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(int64_t toMs) = 0;
    virtual int64_t PositionMs() = 0;
    // True once when playback ended by itself (the disc's end, a read error, the disc taken out).
    virtual bool TakeEnded() = 0;
};

}  // namespace kv::shell
