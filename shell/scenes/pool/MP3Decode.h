#pragma once
// MPEG audio files decoded into WAV files in steps: StartFile starts the step
// decoder, shows the progress box and lets a 100 ms timer advance the
// decoding until it is done or the user cancels. The result goes to
// ProgressWindow::CancelClick: false after a complete decode, true after a
// failure or a cancel, and then the destination file is gone, so a caller
// never takes a partial or stale file for the decoded one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "platform/player/Mp3Reader.h"
#include "shell/scenes/ProgressForm.h"

namespace kv::shell {

// The step decoder's protocol: one decoding at a time, advanced by the caller.
class StepDecoder {
public:
    // SoundPlay's answers that mean "did not start".
    static constexpr int32_t kNotStarted = 0;
    static constexpr int32_t kRefused = 2000;
    // A position of 1000 means done (or idle); SoundSchritt(kEnd) ends the decoding.
    static constexpr int32_t kDone = 1000;
    static constexpr int32_t kEnd = 1000;

    virtual ~StepDecoder() = default;
    // Starts decoding source into dest (mode is always 0); kNotStarted or
    // kRefused when it did not start, any other value when it did.
    virtual int32_t SoundPlay(const std::string& source, int32_t mode, const std::string& dest) = 0;
    // With 0, one step: the position from 0 to 1000, 1000 once the whole file
    // is decoded (or the decoding ended). With kEnd, ends the decoding.
    virtual int32_t SoundSchritt(int32_t command) = 0;
    // True when the last decoding ended in a failure rather than at its end.
    virtual bool Failed() const = 0;
};

// The step decoder over mpg123: each step decodes up to kStepFrames frames
// into a 44100 Hz 16-bit stereo WAV file written under a temporary name and
// renamed to the destination only when the whole file is decoded. A failure
// or an early end leaves no destination.
class Mpg123StepDecoder final : public StepDecoder {
public:
    // One second of sound a step: a few milliseconds of work, so six steps a
    // tick keep the program responsive and a song decodes in seconds.
    static constexpr long kStepFrames = 44100;

    ~Mpg123StepDecoder() override;
    int32_t SoundPlay(const std::string& source, int32_t mode, const std::string& dest) override;
    int32_t SoundSchritt(int32_t command) override;
    bool Failed() const override { return failed_; }

private:
    void Abandon();

    player::Mp3Reader reader_;
    std::unique_ptr<WavWriter> writer_;
    std::vector<std::int16_t> block_;  // one step's frames
    std::string dest_;
    bool failed_ = false;
};

class MP3Decode {
public:
    // The timer's interval.
    static constexpr uint32_t kTickMs = 100;
    // A source shorter than this is refused before the decoder sees it.
    static constexpr std::uintmax_t kMinSourceBytes = 10;

    // now: a millisecond clock (wraps like a 32-bit tick count); the
    // program's steady clock when not given. decoder: the mpg123 one when not given.
    explicit MP3Decode(ProgressWindow& progress, std::unique_ptr<StepDecoder> decoder = nullptr,
                       std::function<uint32_t()> now = nullptr);

    // Decodes source into dest. With mitVerlauf the progress box shows until
    // the decoding ends or is cancelled; without it the decoding runs to its
    // end at once. Read the outcome from the progress window's CancelClick.
    void StartFile(const std::string& source, const std::string& dest, bool mitVerlauf);
    // Ends the decoding at once.
    void StopFile();
    std::string WhoAmI() const { return "MP3Decode"; }
    // The timer's tick (every kTickMs while the progress box shows).
    void DTimer_Timer();
    void Form_Load();

    int32_t Position() const { return position_; }
    bool Loaded() const { return loaded_; }

private:
    int32_t Steps(int count);

    ProgressWindow& progress_;
    std::unique_ptr<StepDecoder> decoder_;
    std::function<uint32_t()> now_;
    int32_t position_ = StepDecoder::kDone;
    bool progressFlag_ = false;
    bool loaded_ = false;
    uint32_t lastTick_ = 0;
};

}  // namespace kv::shell
