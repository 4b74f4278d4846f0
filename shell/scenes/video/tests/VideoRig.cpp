/*
 * Plays the bridge and the encoder with small text files and wires the module to them. Each stage
 * reads the file of the stage before and adds its own words, so a finished target might read
 * "encoded frames of X with sound" and thereby tell which steps ran. The rig's constructor sets up
 * shell, module, organizer and message box in the order they need one another, then runs the
 * module's initialisation. It empties the call logs last, so a test sees only what it caused
 * itself.
 */
#include "shell/scenes/video/tests/VideoRig.h"

#include <filesystem>

namespace kv::shell::test {

// Logs the file name without its folder, since the temporary folder differs between runs. A
// nonzero result returns before any frame and leaves no file. When the progress callback asks to
// stop, the loop ends early, but the file is still written and 0 returned; the caller has to know
// of the Cancel by itself.
int32_t VideoBridge::DoLive3DExport(const std::string& path, double start, double end, int32_t width, int32_t height,
                                    int32_t fps, const std::string& codec) {
    calls.push_back("Render " + std::filesystem::path(path).filename().string() + " " + Number(start) + " " +
                    Number(end) + " " + std::to_string(width) + "x" + std::to_string(height) + "@" +
                    std::to_string(fps) + " '" + codec + "'");
    const auto it = renderResults.find(codec);
    const int32_t result = it == renderResults.end() ? 0 : it->second;
    if (result != 0) return result;
    for (int32_t f = 1; f <= frames; ++f)
        if (progress && progress(f, frames)) break;
    std::ofstream(path, std::ios::binary) << "frames of " << codec;
    return 0;
}

// Needs the rendered file to exist: inserting an empty or missing input sets the output stream's
// fail state, and "with sound" would not be written either. A set failure returns before progress
// and file.
int32_t VideoBridge::ExportInterleaved(const std::string& path, const std::string& video) {
    calls.push_back("Interleave " + std::filesystem::path(path).filename().string() + " " +
                    std::filesystem::path(video).filename().string());
    if (interleaveResult != 0) return interleaveResult;
    if (progress) progress(1, 1);
    std::ifstream in(video, std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf() << " with sound";
    return 0;
}

// Changes the caller's out path to the container's extension, for example videoComTemp.wmv to
// videoComTemp.mp4, so the caller has to use the path it gets back. The first profile of that name
// wins; an unknown name returns false and leaves out unchanged.
bool FakeEncoder::ConfigEncoder(std::string& in, std::string& out, std::string& name) {
    log.push_back("ConfigEncoder " + std::filesystem::path(in).filename().string() + " " + name);
    for (const Profile& p : profiles) {
        if (p.name != name) continue;
        out = std::filesystem::path(out).replace_extension(p.extension).string();
        in_ = in;
        out_ = out;
        return true;
    }
    return false;
}

// Runs the whole encoding before it returns. The flags are cleared ahead of the hook, so an
// EncoderAbort from within it still counts. After an abort, or with writes off, no file appears
// and Finished stays false.
void FakeEncoder::EncoderStart() {
    log.push_back("EncoderStart");
    aborted_ = finished_ = false;
    if (duringEncoding) duringEncoding();
    // One step between two parts of the work, as the real class does.
    if (pump_ != nullptr && !pump_(context_)) aborted_ = true;
    if (!writes || aborted_) return;
    finished_ = true;
    std::ifstream in(in_, std::ios::binary);
    std::ofstream(out_, std::ios::binary) << "encoded " << in.rdbuf();
}

// The module takes organizerRef by reference while it is still null; it is filled once the
// organizer exists, before FirstInit. The factories, the progress box and the push handler also
// have to be in place before the initialisation, which may use them.
VideoRig::VideoRig(bool second) {
    shell.engine = &engine;
    shell.bridge = &bridge;
    shell.productValue = "Vimba5";
    shell.downloadFolder = cache.Path().string() + "/";
    shell.videoFolder = videos.Path().string() + "/";
    shell.displayTexts[1].name = "start.mix";
    shell.tempo = 105;
    shell.baseTempo = 140;
    shell.scrollPosition = 6;
    shell.now = [] { return uint32_t{1000}; };
    video = std::make_unique<kv_VideoExport>(shell, organizerRef, modules);
    modules.videoExport = video.get();
    organizer = std::make_unique<SceneOrganizer>(shell, modules);
    organizer->GetScenes();
    organizerRef = organizer.get();
    message = std::make_unique<MessageBox>(shell, modules, *organizer);
    modules.message = message.get();
    organizer->SetMessageBox(message.get());
    message->FirstInit();
    video->makeEnumerator = [this] { return std::make_unique<FakeEnumerator>(compressors); };
    // The plain pointer is noted before ownership passes to the module, so that tests can still
    // reach the encoder.
    video->makeEncoder = [this] {
        auto made = std::make_unique<FakeEncoder>(encoderLog);
        made->profiles = profiles;
        encoder = made.get();
        return made;
    };
    video->progress = &progress;
    // The pushed radio buttons report their commands, as the engine does.
    engine.onPush = [this](const std::string& name) {
        if (name.rfind("VA_", 0) == 0 || name.rfind("VE_", 0) == 0) Command(name);
    };
    video->FirstInit();
    if (second) video->SecondInit();
    engine.calls.clear();
    bridge.calls.clear();
}

Lines VideoRig::Messages() const {
    // The message box's text line, by the text keys the recorder shows.
    Lines out;
    // Searches for the key in its quotes, so a longer key that contains it doesn't match. Each
    // logged call that shows a key adds an entry, so a message shown twice would be noticed.
    for (const auto& c : engine.calls)
        for (const char* key : {"V_NO_PROFILE", "V_EXPORT_FAILED", "V_EXPORT_CANCELLED"})
            if (c.find(std::string("'") + key + "'") != std::string::npos) out.push_back(key);
    return out;
}

}  // namespace kv::shell::test
