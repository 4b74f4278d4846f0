/*
 * Joins a finished video file with a WAV into one AVI on a worker thread. Build checks both inputs
 * and opens the temporary, and Run starts the worker, which writes it, probes it, commits or
 * abandons it, and then posts one end event. Status polls for that event, while Stop cancels and
 * joins the worker. The worker shares the WAV, the target and the error text with the caller's
 * thread, so these are torn down only after a join.
 */
#include "export/graph/InterleaveGraph.h"

#include <cstring>
#include <vector>

#include "export/graph/RenderLimits.h"
#include "platform/media/Compressors.h"
#include "platform/media/Interleave.h"
#include "platform/media/MediaProbe.h"

namespace kv::graph {

InterleaveGraphManager::~InterleaveGraphManager() { Discard(); }

// The order matters: the worker reads wav_, writes through target_ and posts to events_, so it is
// cancelled and joined before they are released. Clearing the events last also drops an end posted
// by a join that was just cancelled.
void InterleaveGraphManager::Discard() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    target_.reset();
    wav_.Close();
    events_.Clear();
    built_ = false;
}

bool InterleaveGraphManager::Build(const std::string& audio, const std::string& video, const std::string& output,
                                   const std::string& compressor) {
    Discard();
    error_.clear();
    if (!compressor.empty()) {
        // The video is joined as it was written; a second encoding on the
        // way is not offered.
        error_ = media::FindCompressor(compressor, true) == nullptr ? "no video compressor \"" + compressor + "\""
                                                                    : "the video is joined without a new encoding";
        return false;
    }
    const auto info = media::ProbeFile(video);
    if (!info || info->streams.empty() || !info->streams[0].video) {
        error_ = "cannot read the video \"" + video + "\"";
        return false;
    }
    WavLimits limits;
    limits.maxDataBytes = kMaxWavBytes;
    if (wav_.Open(audio, limits) != WavStatus::Ok) {
        error_ = "cannot read \"" + audio + "\": " + wav_.Error();
        return false;
    }
    // The temporary is opened after the other checks, so a bad compressor, video or WAV fails
    // before anything is created beside the target.
    target_ = std::make_unique<AtomicFile>(output, SavePolicy::UserWork);
    if (output.empty() || !target_->Open()) {
        error_ = "cannot write beside \"" + output + "\"";
        target_.reset();
        return false;
    }
    video_ = video;
    built_ = true;
    running_ = true;
    return true;
}

bool InterleaveGraphManager::Run() {
    // A worker that has finished but was not joined still counts as joinable. Refusing here
    // matters because assigning over a joinable std::thread ends the process.
    if (!built_ || worker_.joinable()) return false;
    running_ = true;
    cancel_ = false;
    worker_ = std::thread([this] {
        const int channels = wav_.Format().channels;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(wav_.Frames()) * channels);
        if (!pcm.empty()) std::memcpy(pcm.data(), wav_.Data(), pcm.size() * 2);
        std::string why;
        const media::MediaStatus st = media::InterleaveFiles(
            {video_, pcm, static_cast<int>(wav_.Format().sampleRate), channels}, target_->TempPath(), "avi", why,
            [](void* self, double) { return !static_cast<InterleaveGraphManager*>(self)->cancel_.load(); }, this);
        bool ok = st == media::MediaStatus::Ok;
        if (ok) {
            // The probe comes before Commit, so a result without exactly two streams is abandoned
            // and does not replace the target.
            const auto info = media::ProbeFile(target_->TempPath());
            ok = info.has_value() && info->streams.size() == 2;
            if (!ok) why = "the joined file does not read back";
        }
        if (ok && !target_->Commit()) {
            ok = false;
            why = "cannot replace the target";
        }
        if (!ok) target_->Abandon();
        const bool cancelled = cancel_.load();
        // The text is stored before the event is posted; the queue's lock then makes it visible to
        // the thread that takes the event.
        error_ = why;
        events_.Notify(ok ? kComplete : (cancelled ? kUserAbort : kErrorAbort), 0, 0);
    });
    return true;
}

bool InterleaveGraphManager::Stop() {
    if (!built_) return false;
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    running_ = false;
    return true;
}

// Waits at most 10 ms for the end, so a caller may poll in a loop without spinning. percent is
// written only with 1 and 2; a result of 0 leaves it alone.
std::int32_t InterleaveGraphManager::Status(std::int32_t& percent) {
    if (!running_) return 0;
    const auto code = events_.WaitTerminal(std::chrono::milliseconds(10));
    if (!code) {
        percent = 50;
        return 1;
    }
    if (*code == kComplete) {
        percent = 100;
        if (worker_.joinable()) worker_.join();
        return 2;
    }
    return 0;
}

}  // namespace kv::graph
