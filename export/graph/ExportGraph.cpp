/*
 * Exports either a WAV file's sound or pushed video frames to a media file, on a worker thread.
 * BuildBase picks the mode and clears the last run, BuildExport opens the writer on a temporary
 * file beside the output, and Run starts the worker. The caller then polls AudioStatus for sound,
 * or CheckForBuffer and PushBuffer for video, and ends with Stop. The worker reports through the
 * shared event queue, and the output is replaced only once the temporary file has been read back.
 */
#include "export/graph/ExportGraph.h"

#include <cstring>
#include <vector>

#include "export/graph/RenderLimits.h"
#include "platform/media/Compressors.h"
#include "platform/media/MediaProbe.h"

namespace kv::graph {

namespace {

// Counted in frames, so a stereo piece holds 8192 samples. It also sets how often a sound export
// looks for a cancel.
constexpr std::size_t kAudioPiece = 4096;

}  // namespace

// The worker uses this object's members, and destroying a thread that is still joinable ends the
// program.
ExportGraphManager::~ExportGraphManager() { StopWorker(); }

bool ExportGraphManager::LoadSource() {
    source_ = std::make_unique<quell::QuellSource>();
    source_->SetGraph(&events_);
    sourceInGraph_ = true;
    return true;
}

void ExportGraphManager::SetSourceFormat(std::int32_t width, std::int32_t height, std::int32_t fps,
                                         std::int32_t bytesPerPixel, std::int32_t noCompressor) {
    if (!source_) return;
    // The source takes bytes per pixel first and height before width, unlike this method's own
    // order.
    source_->SetFrameFormat(bytesPerPixel, height, width, fps, noCompressor);
    width_ = width;
    height_ = height;
    fps_ = fps;
    bytesPerPixel_ = bytesPerPixel;
}

// The video loop never looks at cancel_ and leaves only at the end of the stream or on a failed
// write, so the source is stopped before the join. The flag is for the sound loop. Without a
// worker the join is skipped.
void ExportGraphManager::StopWorker() {
    if (source_) source_->StopStream();
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

// Mode 0 is sound and 1 is video; any other value just tears down the last build and succeeds.
// After a switch between the two, LoadSource has to be called again before a video BuildExport.
bool ExportGraphManager::BuildBase(std::int32_t mode) {
    StopWorker();
    writer_.reset();
    target_.reset();
    built_ = false;
    if (mode != 0 && mode != 1) return true;
    // A build that switches between sound and video starts a new graph, and
    // the source loaded into the old one is gone with it.
    if (previousMode_ != 2 && previousMode_ != mode) sourceInGraph_ = false;
    mode_ = previousMode_ = mode;
    // An end code left from the previous run would otherwise be taken for the end of the new one.
    events_.Clear();
    if (output_.empty()) {
        error_ = "no file to write";
        return false;
    }
    if (mode == 0) {
        WavLimits limits;
        limits.maxDataBytes = kMaxWavBytes;
        if (wav_.Open(sourceWav_, limits) != WavStatus::Ok) {
            error_ = "cannot read \"" + sourceWav_ + "\": " + wav_.Error();
            return false;
        }
    }
    return true;
}

bool ExportGraphManager::BuildExport() {
    if (mode_ != 0 && mode_ != 1) return false;
    const bool video = mode_ == 1;
    const std::string& name = video ? videoCompressor_ : audioCompressor_;
    media::OutputSettings settings;
    if (video) {
        if (!sourceInGraph_ || !source_) {
            error_ = "no source in this graph";
            return false;
        }
        // The source takes its frames as RGB24 at the configured size; a
        // size it refuses fails the build here.
        quell::MediaType type;
        // Three bytes per pixel are required because VideoWork and PushBuffer size their frames as
        // width * height * 3.
        if (source_->OfferedType(1, type) != quell::Offer::Ok || !source_->SetMediaType(type) || bytesPerPixel_ != 3) {
            error_ = "the source refuses the frame format";
            return false;
        }
        // Without a chosen compressor the frames are stored uncompressed; sound likewise falls
        // back to 16-bit PCM in a WAV.
        std::string encoder = "rawvideo";
        if (!name.empty()) {
            const media::Compressor* c = media::FindCompressor(name, true);
            if (c == nullptr) {
                error_ = "no video compressor \"" + name + "\"";
                return false;
            }
            encoder = std::string(c->encoder);
        }
        settings.container = "avi";
        settings.video = media::VideoSettings{width_, height_, fps_, encoder, 0};
    } else {
        settings.container = "wav";
        std::string encoder = "pcm_s16le";
        if (!name.empty()) {
            const media::Compressor* c = media::FindCompressor(name, false);
            if (c == nullptr) {
                error_ = "no audio compressor \"" + name + "\"";
                return false;
            }
            encoder = std::string(c->encoder);
            settings.container = std::string(c->container);
        }
        settings.audio =
            media::AudioSettings{static_cast<int>(wav_.Format().sampleRate), wav_.Format().channels, encoder, 0};
    }
    target_ = std::make_unique<AtomicFile>(output_, SavePolicy::UserWork);
    if (!target_->Open()) {
        error_ = "cannot write beside \"" + output_ + "\": " + std::strerror(target_->Error());
        target_.reset();
        return false;
    }
    settings.path = target_->TempPath();
    writer_ = media::MediaWriter::Open(settings, error_);
    if (!writer_) {
        target_.reset();
        return false;
    }
    statusEnabled_ = !video;
    built_ = true;
    return true;
}

// Runs a build once: Complete drops the writer, so another run needs a new build. A worker that
// has finished still counts as joinable until it is joined.
bool ExportGraphManager::Run() {
    if (!built_ || !writer_ || worker_.joinable()) return false;
    // BuildBase leaves this flag set through StopWorker; without the reset a sound export would
    // cancel itself at its first piece.
    cancel_ = false;
    failed_ = false;
    if (mode_ == 1) {
        source_->StreamStart();
        worker_ = std::thread([this] { VideoWork(); });
    } else {
        worker_ = std::thread([this] { AudioWork(); });
    }
    return true;
}

void ExportGraphManager::VideoWork() {
    std::vector<std::uint8_t> sample(static_cast<std::size_t>(width_) * height_ * 3);
    for (;;) {
        std::int64_t start = 0, end = 0;
        if (source_->FillSample(sample, start, end) == quell::Fill::EndOfStream) break;
        if (writer_->WriteVideoFrame(sample, width_ * 3) != media::MediaStatus::Ok) {
            failed_ = true;
            break;
        }
    }
    // A stream ended by StopWorker arrives here too, so a stopped video is finished and kept if it
    // has at least one frame.
    Complete(false);
}

void ExportGraphManager::AudioWork() {
    const int channels = wav_.Format().channels;
    const std::uint64_t frames = wav_.Frames();
    const unsigned char* data = wav_.Data();
    std::vector<std::int16_t> piece(kAudioPiece * channels);
    for (std::uint64_t done = 0; done < frames; done += kAudioPiece) {
        if (cancel_) {
            Complete(true);
            return;
        }
        // The last piece is cut to what remains: 10000 frames go out as 4096, 4096 and 1808.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kAudioPiece, frames - done));
        // Copied out, since a walked WAV's samples need not be aligned.
        std::memcpy(piece.data(), data + done * channels * 2, n * channels * 2);
        if (writer_->WriteAudio(std::span(piece).first(n * channels)) != media::MediaStatus::Ok) {
            failed_ = true;
            break;
        }
    }
    Complete(false);
}

// The worker's last step, which decides whether the output is replaced. A cancelled or failed run
// does not reach Finish, as the conditions are tested from left to right.
void ExportGraphManager::Complete(bool cancelled) {
    bool ok = !failed_ && !cancelled && writer_->Finish() == media::MediaStatus::Ok;
    if (ok) {
        // The file must open and hold its stream before it replaces anything.
        const auto info = media::ProbeFile(target_->TempPath());
        // The first stream must be of the kind exported. A video also needs a written frame, while
        // a sound file may be empty.
        ok = info.has_value() && !info->streams.empty() && info->streams[0].video == (mode_ == 1) &&
             (mode_ == 0 || writer_->FramesWritten() > 0);
        if (!ok) error_ = "the written file does not read back";
    } else if (!cancelled && error_.empty()) {
        // Has to be read before the writer is dropped below.
        error_ = writer_->LastError();
    }
    writer_.reset();
    if (ok && !target_->Commit()) {
        ok = false;
        error_ = "cannot replace \"" + output_ + "\": " + std::strerror(target_->Error());
    }
    if (!ok) target_->Abandon();
    failed_ = !ok && !cancelled;
    // Sent last, so whoever sees the end code finds the file in place and the error text and
    // failed_ already set.
    events_.Notify(ok ? kComplete : (cancelled ? kUserAbort : kErrorAbort), 0, 0);
}

bool ExportGraphManager::Stop() {
    // Asked before the join, after which the thread is no longer joinable. With nothing left to
    // join the answer is true; a cancelled sound export also counts as a success.
    const bool ran = worker_.joinable();
    StopWorker();
    built_ = false;
    if (!ran) return true;
    return !failed_;
}

// Returns 1 while running, 2 once when complete, and 0 when there is nothing to report or the run
// ended badly. It waits up to 10 ms for the end; the 50 is a fixed figure, not measured progress.
std::int32_t ExportGraphManager::AudioStatus(std::int32_t& percent) {
    if (!statusEnabled_) return 0;
    const auto code = events_.WaitTerminal(std::chrono::milliseconds(10));
    if (!code) {
        percent = 50;
        return 1;
    }
    if (*code == kComplete) {
        percent = 100;
        StopWorker();
        statusEnabled_ = false;
        return 2;
    }
    // The worker is not joined here, so a later Stop still finds it and returns the failure.
    statusEnabled_ = false;
    return 0;
}

// Returns 1 when the source wants a frame, -1 when the run has ended and 0 otherwise.
std::int32_t ExportGraphManager::CheckForBuffer() {
    const auto code = events_.TakeUnlessTerminal();
    if (!code) return 0;
    if (*code == quell::kFrameRequest) return 1;
    return IsTerminal(*code) ? -1 : 0;
}

// The frame must hold width * height * 3 bytes at the size last given to SetSourceFormat, for
// example 921600 for 640 x 480.
bool ExportGraphManager::PushBuffer(const std::uint8_t* frame) {
    if (!source_ || frame == nullptr) return false;
    source_->PushBuffer(std::span(frame, static_cast<std::size_t>(width_) * height_ * 3));
    return true;
}

}  // namespace kv::graph
