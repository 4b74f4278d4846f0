#pragma once
// A reader used for playback: it adds the position its play line shows.
// Between two reads the shown position may run on with the time that passed
// (a smooth line while the host streams in large blocks); time comes from a
// clock the owner gives, in milliseconds.

#include <cstdint>
#include <functional>
#include <memory>

#include "activex/waveeditor/wave/PlayLine.h"
#include "activex/waveeditor/wave/WaveReader.h"

namespace kv::waveeditor {

// Milliseconds of a steady clock; differences are taken modulo 2^32.
using MillisecondClock = std::function<std::uint32_t()>;

// The steady clock of the system, in milliseconds.
std::uint32_t SteadyMilliseconds();

class CPlayVoice : public CWaveReader {
public:
    explicit CPlayVoice(MillisecondClock clock) : clock_(std::move(clock)) {}

    // The frame counter starts again; the shown position starts from here.
    void ResetPosition();
    void SetSmoothPosition(bool on) { smooth_ = on; }
    bool SmoothPosition() const { return smooth_; }
    // The shown position, inside the range.
    std::int64_t Position() override;

    void SetPlayLine(std::unique_ptr<IPlayLine> line) { playLine_ = std::move(line); }
    IPlayLine* GetPlayLine() const { return playLine_.get(); }
    // Where the reading stands (not the shown position).
    std::int64_t ReadPosition() const { return position_; }

private:
    MillisecondClock clock_;
    std::unique_ptr<IPlayLine> playLine_;
    std::int64_t offset_ = 0;
    bool smooth_ = false;
    std::uint32_t lastTick_ = 0;
    std::int64_t lastPosition_ = -1;
};

}  // namespace kv::waveeditor
