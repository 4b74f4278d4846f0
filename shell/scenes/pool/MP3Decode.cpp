/*
 * Decodes an MP3 file into a WAV file in short steps, so that a progress box can be served in
 * between and the user can cancel. StartFile checks the source, starts the decoder and returns
 * when the work is over, driven either by the box's callback through DTimer_Timer or by a plain
 * loop. A position below kDone means a decode is running; kDone means it has ended, well or badly.
 * The caller therefore judges the result by CancelClick and the destination file.
 */
#include "shell/scenes/pool/MP3Decode.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kv::shell {

namespace fs = std::filesystem;

namespace {

// The error_code form does not throw, so a file that is missing or cannot be deleted is passed
// over.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

uint32_t SteadyMilliseconds() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// ---------------------------------------------------------------- the mpg123 step decoder

Mpg123StepDecoder::~Mpg123StepDecoder() { Abandon(); }

// A set writer_ marks an unfinished decode, and just then is the destination removed. After a
// complete decode it is null, so neither the next SoundPlay nor the destructor deletes the
// finished file.
void Mpg123StepDecoder::Abandon() {
    if (writer_) {
        writer_->Abandon();
        writer_.reset();
        RemoveFile(dest_);
    }
    reader_.Close();
}

// A decode still running is dropped first. writer_ is set once both files are open, so a failed
// start leaves nothing for SoundSchritt to work on; the return value reports it, not failed_.
int32_t Mpg123StepDecoder::SoundPlay(const std::string& source, int32_t, const std::string& dest) {
    Abandon();
    failed_ = false;
    if (reader_.Open(source) != player::OpenStatus::Ok) return kNotStarted;
    auto writer = std::make_unique<WavWriter>(dest, player::kOutputChannels, player::kOutputRate);
    if (!writer->Open()) {
        reader_.Close();
        return kNotStarted;
    }
    writer_ = std::move(writer);
    dest_ = dest;
    return 1;
}

// Handles at most kStepFrames frames a call. Calls after the end just return kDone, which Steps
// and StopFile rely on.
int32_t Mpg123StepDecoder::SoundSchritt(int32_t command) {
    if (!writer_) return kDone;
    if (command == kEnd) {
        // Ended before the whole file was decoded: nothing is kept.
        Abandon();
        return kDone;
    }
    // One value per channel and frame: with two channels, 100 frames need 200 values.
    block_.resize(static_cast<std::size_t>(kStepFrames) * player::kOutputChannels);
    const long got = reader_.Read(block_.data(), kStepFrames);
    const bool written = got >= 0 && writer_->Write(std::span<const std::int16_t>(
                                         block_.data(), std::size_t(got) * player::kOutputChannels));
    // kDone also ends the caller's loop after an error, so failed_ is what tells the two endings
    // apart.
    if (!written) {
        failed_ = true;
        Abandon();
        return kDone;
    }
    // A short block counts as the end too, even if the reader does not report it yet.
    if (!reader_.AtEnd() && got == kStepFrames) return reader_.Position();
    // The whole file is decoded: the WAV file takes its name now.
    const bool closed = writer_->Close();
    writer_.reset();
    reader_.Close();
    if (!closed) {
        failed_ = true;
        RemoveFile(dest_);
    }
    return kDone;
}

// ---------------------------------------------------------------- the form

MP3Decode::MP3Decode(ProgressWindow& progress, std::unique_ptr<StepDecoder> decoder, std::function<uint32_t()> now)
    : progress_(progress),
      decoder_(decoder ? std::move(decoder) : std::make_unique<Mpg123StepDecoder>()),
      now_(now ? std::move(now) : std::function<uint32_t()>(SteadyMilliseconds)) {}

void MP3Decode::Form_Load() {
    loaded_ = true;
    position_ = StepDecoder::kDone;
}

void MP3Decode::StopFile() {
    position_ = StepDecoder::kDone;
    decoder_->SoundSchritt(StepDecoder::kEnd);
}

// The cap at kDone lets callers test for the end with a plain comparison.
int32_t MP3Decode::Steps(int count) {
    int32_t last = position_;
    for (int i = 0; i < count; ++i) last = decoder_->SoundSchritt(0);
    return last > StepDecoder::kDone ? StepDecoder::kDone : last;
}

// With the box up, a tick runs up to six steps and shows the position after the first three. If
// the end falls in the second three, the next tick closes the box.
void MP3Decode::DTimer_Timer() {
    if (progressFlag_) {
        position_ = Steps(3);
        progress_.SetProzent(position_ / 1000.0);
        if (position_ == StepDecoder::kDone) {
            StopFile();
            progress_.Beenden();
            progressFlag_ = false;
        }
    }
    if (position_ == StepDecoder::kDone) return;
    position_ = Steps(3);
    if (position_ == StepDecoder::kDone) StopFile();
}

void MP3Decode::StartFile(const std::string& source, const std::string& dest, bool mitVerlauf) {
    progress_.CancelClick = false;
    if (!loaded_) Form_Load();
    // Has to follow Form_Load, which sets kDone; otherwise both ways of decoding below would take
    // the work as finished.
    position_ = 0;
    // A decode that does not end complete leaves no destination behind: the
    // callers look at the file as well as at CancelClick.
    auto fail = [&] {
        position_ = StepDecoder::kDone;
        progress_.CancelClick = true;
        RemoveFile(dest);
    };
    // Both file queries report through ec instead of throwing; a folder, a missing file or one
    // that is too small is refused before the decoder is touched.
    std::error_code ec;
    const bool isFile = fs::is_regular_file(source, ec);
    const std::uintmax_t bytes = isFile ? fs::file_size(source, ec) : 0;
    if (!isFile || ec || bytes < kMinSourceBytes) {
        fail();
        loaded_ = false;
        return;
    }
    const int32_t started = decoder_->SoundPlay(source, 0, dest);
    if (started == StepDecoder::kNotStarted || started == StepDecoder::kRefused) {
        // The form stays loaded and idle.
        fail();
        return;
    }
    if (mitVerlauf) {
        progressFlag_ = true;
        progress_.Starten("MP3 Decode");
        lastTick_ = now_();
        progress_.ShowModal([this] {
            const uint32_t t = now_();
            // Unsigned subtraction stays right when the 32-bit clock wraps: from 4294967290 to 10
            // is 16 ms.
            if (static_cast<uint32_t>(t - lastTick_) < kTickMs) return;
            lastTick_ = t;
            DTimer_Timer();
        });
        if (position_ < StepDecoder::kDone) {
            // The box went away before the end: the user cancelled.
            StopFile();
            progress_.CancelClick = true;
        }
        // After a cancel no tick has cleared the flag, so it is cleared here.
        progressFlag_ = false;
    } else {
        // No caller waits without the box; a decode started here would
        // otherwise never advance, so it runs to its end now.
        while (position_ < StepDecoder::kDone) position_ = Steps(1);
        StopFile();
    }
    if (decoder_->Failed()) progress_.CancelClick = true;
    // Runs after StopFile, when the decoder has let go of the destination.
    if (progress_.CancelClick) fail();
    loaded_ = false;
}

}  // namespace kv::shell
