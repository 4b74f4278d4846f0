// The export itself: the frames rendered offscreen into a temporary, the
// song's sound joined to them, a profile's encoding, and the target replaced
// only by the complete result.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/AtomicFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/ProgressForm.h"
#include "shell/scenes/video/kv_VideoExport.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace fs = std::filesystem;
namespace {

// The compressors a profile's render tries in turn; "" writes the frames
// as they are.
constexpr const char* kMediaChain[] = {"MJPEG Compressor", "MPEG-4 v2 Compressor", "MPEG-4 v3 Compressor", ""};

bool Written(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// The result's bytes into a temporary beside the target, which takes the
// target's name only when complete.
bool PutInPlace(const std::string& result, const std::string& target) {
    AtomicFile out(target, SavePolicy::UserWork);
    if (!out.Open()) return false;
    std::error_code ec;
    fs::rename(result, out.TempPath(), ec);
    if (ec) {
        // Another file system: copied.
        std::ifstream in(result, std::ios::binary);
        if (!in) return false;
        char buffer[1 << 16];
        while (in) {
            in.read(buffer, sizeof buffer);
            if (in.gcount() > 0 && !out.Write(buffer, static_cast<size_t>(in.gcount()))) return false;
        }
        if (in.bad()) return false;
    }
    return out.Commit();
}

}  // namespace

void kv_VideoExport::RemoveTemporaries() {
    const std::string folder = TempFolder();
    std::error_code ec;
    for (const char* name : {kRenderTemp, kInterleaveTemp}) fs::remove(folder + name, ec);
    // The encoder's output takes its profile's extension.
    const std::string stem = fs::path(kEncodeTemp).stem().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().stem() == stem) fs::remove(it->path(), ec);
}

void kv_VideoExport::Export() {
    // A start while one runs (the render pumps the main loop) is not taken.
    if (running_) return;
    running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    e.UniversalBefehl("UB_MausUhr");
    // A field still holding the focus has not been checked yet.
    for (const int32_t field : {A_WIDTH_I, A_HEIGHT_I, A_FRAMERATE_I}) TakeValues(field);
    finalPath = e.TextEditGetText(PATH_I);
    CheckFinalPath();
    // Whatever an export that was killed left goes first.
    RemoveTemporaries();
    if (mediaExport && profileName.empty()) {
        e.UniversalBefehl("UB_MausZeiger");
        Warn("V_NO_PROFILE");
        return;
    }
    b.SetMasterPitch(1.0);
    std::string result;
    const Outcome outcome = Render(result);
    e.UniversalBefehl("UB_UpdateWindow");
    b.SeekToBar(shell_.scrollPosition);
    const bool replaced = outcome == Outcome::Done && Replace(result);
    if (modules_.message) modules_.message->escMessage = false;
    // The Esc that ended the render must not close the scene as well.
    shell_.escBlockedUntil = shell_.now() + 2000;
    e.UniversalBefehl("UB_UpdateWindow");
    e.UniversalBefehl("UB_MausZeiger");
    if (shell_.baseTempo > 0) b.SetMasterPitch(shell_.tempo / shell_.baseTempo);
    RemoveTemporaries();
    if (outcome == Outcome::Cancelled)
        Warn("V_EXPORT_CANCELLED");
    else if (!replaced)
        Warn("V_EXPORT_FAILED");
}

kv_VideoExport::Outcome kv_VideoExport::Render(std::string& result) {
    SoundBridge& b = *shell_.bridge;
    Outcome outcome = Outcome::Cancelled;
    // Each frame and each step of the joining moves the bar and lets the
    // program run a pass, so Cancel is seen; Cancel ends after that step.
    b.SetExportProgress([this](int32_t done, int32_t total) {
        if (progress && total > 0) progress->SetProzent(phaseStart_ + (phaseEnd_ - phaseStart_) * done / total);
        const bool running = pump();
        if (!running && progress) progress->CancelClick = true;
        return !running || (progress && progress->CancelClick);
    });
    auto work = [&] { outcome = mediaExport ? RenderMedia(result) : RenderAvi(result); };
    if (progress) {
        progress->Starten(shell_.engine->Text("V_PROGRESS_TITLE"));
        bool ran = false;
        progress->ShowModal([&] {
            if (ran) return;
            ran = true;
            work();
            progress->Beenden();
        });
    } else {
        work();
    }
    b.SetExportProgress(nullptr);
    exportingVideo2 = false;
    exportingVideo = false;
    return outcome;
}

bool kv_VideoExport::Cancelled() const { return progress && progress->CancelClick; }

kv_VideoExport::Outcome kv_VideoExport::RenderAvi(std::string& result) {
    SoundBridge& b = *shell_.bridge;
    const std::string video = TempFolder() + kRenderTemp, joined = TempFolder() + kInterleaveTemp;
    exportingVideo2 = true;
    Phase(0, withAudio ? 0.85 : 1.0);
    const int32_t rendered = b.DoLive3DExport(video, -1, -1, userWidth, userHeight, userFPS, actualCompressor);
    exportingVideo2 = false;
    if (Cancelled()) return Outcome::Cancelled;
    if (rendered != 0 || !Written(video)) return Outcome::Failed;
    if (!withAudio) {
        result = video;
        return Outcome::Done;
    }
    Phase(0.85, 1.0);
    const int32_t interleaved = b.ExportInterleaved(joined, video);
    if (Cancelled()) return Outcome::Cancelled;
    if (interleaved != 0 || !Written(joined)) return Outcome::Failed;
    result = joined;
    return Outcome::Done;
}

kv_VideoExport::Outcome kv_VideoExport::RenderMedia(std::string& result) {
    SoundBridge& b = *shell_.bridge;
    const std::string video = TempFolder() + kRenderTemp, joined = TempFolder() + kInterleaveTemp;
    const int32_t fps = userFPS > 0 ? userFPS : kDefaultFps;
    exportingVideo2 = true;
    Phase(0, 0.6);
    int32_t rendered = -1;
    for (const char* codec : kMediaChain) {
        rendered = b.DoLive3DExport(video, -1, -1, userWidth, userHeight, fps, codec);
        if (rendered == 0 || Cancelled()) break;
    }
    exportingVideo2 = false;
    if (Cancelled()) return Outcome::Cancelled;
    // Without a picture there is nothing to encode.
    if (rendered != 0 || !Written(video)) return Outcome::Failed;
    Phase(0.6, 0.75);
    if (b.ExportInterleaved(joined, video) != 0 || !Written(joined))
        return Cancelled() ? Outcome::Cancelled : Outcome::Failed;
    if (Cancelled()) return Outcome::Cancelled;
    if (!encoder_) return Outcome::Failed;
    std::string input = joined, output = TempFolder() + kEncodeTemp, profile = profileName;
    if (!encoder_->ConfigEncoder(input, output, profile)) return Outcome::Failed;
    exportingVideo = true;
    if (progress) progress->SetProzent(0.75);
    // The encoding runs the main loop between its steps: Cancel, of the
    // scene or of the progress box, is heard there.
    encoder_->SetPump(&EncoderPump, this);
    encoder_->EncoderStart();
    encoder_->SetPump(nullptr, nullptr);
    // Cancel during the encoding cleared the flag.
    const bool aborted = !exportingVideo;
    exportingVideo = false;
    if (aborted || Cancelled()) return Outcome::Cancelled;
    if (!encoder_->Finished() || !Written(output)) return Outcome::Failed;
    result = output;
    return Outcome::Done;
}

bool kv_VideoExport::EncoderPump(void* self) {
    auto* me = static_cast<kv_VideoExport*>(self);
    const bool running = me->pump();
    if (!running && me->progress) me->progress->CancelClick = true;
    return running && !me->Cancelled() && me->exportingVideo;
}

void kv_VideoExport::Phase(double start, double end) {
    phaseStart_ = start;
    phaseEnd_ = end;
    if (progress) progress->SetProzent(start);
}

bool kv_VideoExport::Replace(const std::string& result) {
    // The file is what its container is: a profile's file keeps its own
    // extension in place of the target's.
    const std::string extension = fs::path(result).extension().string();
    fs::path target = finalPath;
    if (!extension.empty() && target.extension().string() != extension) {
        target.replace_extension(extension);
        finalPath = target.string();
        shell_.engine->TextEditSetTextSilent(PATH_I, finalPath);
    }
    return PutInPlace(result, finalPath);
}

}  // namespace kv::shell
