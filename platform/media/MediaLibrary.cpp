// kv_media's public calls, each handed to libkv_media_ffmpeg.so, which is
// loaded the first time one of them is made and stays loaded (FFmpeg keeps
// what it set up for the life of the process).
#include <string>

#include "common/SiblingLibrary.h"
#include "platform/media/Interleave.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/Transcode.h"

namespace kv::media {

namespace {

// Outcome of the one load attempt: either the table, or null and a reason to pass on.
struct Loaded {
    const Backend* backend = nullptr;
    std::string why;  // when backend is null
};

// Looks up the entry function in the shared library and calls it for the table. Both a missing
// entry and an entry that answers null end with backend null and a reason that is not empty.
Loaded Load() {
    const SiblingLibrary library = LoadSiblingLibrary(kBackendFile, KV_MEDIA_BACKEND_BUILT, kBackendEntry);
    Loaded out;
    using Entry = const Backend* (*)();
    if (library.entry != nullptr) out.backend = reinterpret_cast<Entry>(library.entry)();
    if (out.backend == nullptr) out.why = library.why.empty() ? "the media library has no table" : library.why;
    return out;
}

// The static local runs Load once, even when several threads arrive together. A failed load is
// kept too, so later calls get the same reason and do not try again.
const Loaded& TheLibrary() {
    static const Loaded loaded = Load();
    return loaded;
}

// The table, or null with the reason in error.
const Backend* GetBackend(std::string& error) {
    // The caller's error is written only on failure; with a table at hand it stays as it was.
    const Loaded& l = TheLibrary();
    if (l.backend == nullptr) error = l.why;
    return l.backend;
}

// For calls that have no way to report a reason.
const Backend* GetBackend() {
    std::string unused;
    return GetBackend(unused);
}

}  // namespace

// Defined here so that MediaWriter's header need not know WriterPort. Open sets port before the
// writer exists, which is why the methods below use it without a null check.
struct MediaWriter::State {
    std::unique_ptr<WriterPort> port;
};

MediaWriter::MediaWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is complete, since unique_ptr needs the full type to delete it.
MediaWriter::~MediaWriter() = default;

std::unique_ptr<MediaWriter> MediaWriter::Open(const OutputSettings& settings, std::string& error) {
    const Backend* backend = GetBackend(error);
    if (backend == nullptr) return nullptr;
    std::unique_ptr<WriterPort> port = backend->openWriter(settings, error);
    if (!port) return nullptr;
    auto state = std::make_unique<State>();
    state->port = std::move(port);
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<MediaWriter>(new MediaWriter(std::move(state)));
}

MediaStatus MediaWriter::WriteVideoFrame(std::span<const std::uint8_t> bgrBottomUp, int stride) {
    return state_->port->WriteVideoFrame(bgrBottomUp, stride);
}
MediaStatus MediaWriter::WriteAudio(std::span<const std::int16_t> interleaved) {
    return state_->port->WriteAudio(interleaved);
}
MediaStatus MediaWriter::Finish() { return state_->port->Finish(); }
std::int64_t MediaWriter::FramesWritten() const { return state_->port->FramesWritten(); }
std::int64_t MediaWriter::SamplesWritten() const { return state_->port->SamplesWritten(); }
int MediaWriter::EncodedWidth() const { return state_->port->EncodedWidth(); }
int MediaWriter::EncodedHeight() const { return state_->port->EncodedHeight(); }
const std::string& MediaWriter::LastError() const { return state_->port->LastError(); }

bool HasEncoder(const std::string& name) {
    const Backend* backend = GetBackend();
    // Without the library there are no encoders, so the compressor listing comes out empty instead
    // of failing.
    return backend != nullptr && backend->hasEncoder(name);
}

bool HasContainer(const std::string& name) {
    const Backend* backend = GetBackend();
    return backend != nullptr && backend->hasContainer(name);
}

std::optional<MediaInfo> ProbeFile(const std::string& path) {
    const Backend* backend = GetBackend();
    // The caller cannot tell a missing library from a file that does not open; both are empty.
    if (backend == nullptr) return std::nullopt;
    return backend->probeFile(path);
}

MediaStatus InterleaveFiles(const InterleaveInput& input, const std::string& output, const std::string& container,
                            std::string& error, bool (*progress)(void*, double), void* context) {
    const Backend* backend = GetBackend(error);
    // No table means no muxer either, so this shares the status of a missing encoder or container;
    // error says which library problem it was.
    if (backend == nullptr) return MediaStatus::NoEncoder;
    return backend->interleaveFiles(input, output, container, error, progress, context);
}

MediaStatus TranscodeFile(const std::string& input, const TranscodeTarget& target, std::string& error,
                          bool (*progress)(void*, double), void* context) {
    const Backend* backend = GetBackend(error);
    if (backend == nullptr) return MediaStatus::NoEncoder;
    return backend->transcodeFile(input, target, error, progress, context);
}

}  // namespace kv::media
