#pragma once
// The export graph: either a rendered WAV file through a named audio
// compressor into a compressed file, or frames pushed on request through a
// named video compressor into an AVI file. The file is written as a
// temporary beside the target, read back, and only then renamed over it, so
// a failed or cancelled export leaves the old target as it was.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "common/AtomicFile.h"
#include "common/WavFile.h"
#include "export/graph/GraphEvents.h"
#include "export/quell/QuellSource.h"
#include "platform/media/MediaWriter.h"

namespace kv::graph {

class ExportGraphManager {
public:
    ExportGraphManager() = default;
    ~ExportGraphManager();
    ExportGraphManager(const ExportGraphManager&) = delete;
    ExportGraphManager& operator=(const ExportGraphManager&) = delete;

    bool LoadSource();
    void SetSourceFormat(std::int32_t width, std::int32_t height, std::int32_t fps, std::int32_t bytesPerPixel,
                         std::int32_t noCompressor);
    void SetExportFileName(std::string path) { output_ = std::move(path); }
    // The names are copied: a caller's buffer may change right after.
    void SetAudioFileName(std::string path) { sourceWav_ = std::move(path); }
    void SetVideoCompressor(std::string name) { videoCompressor_ = std::move(name); }
    void SetAudioCompressor(std::string name) { audioCompressor_ = std::move(name); }
    bool BuildBase(std::int32_t mode);
    bool BuildExport();
    bool Run();
    // Ends the stream and waits for the file; false when the export failed
    // (the old target is then kept).
    bool Stop();
    // 2 done (percent 100), 1 running (50), 0 ended without a file or
    // nothing built (percent untouched).
    std::int32_t AudioStatus(std::int32_t& percent);
    // 1 a frame is wanted, 0 not yet, -1 the stream has ended (and stays
    // reported until Stop).
    std::int32_t CheckForBuffer();
    bool PushBuffer(const std::uint8_t* frame);
    const std::string& LastError() const { return error_; }

private:
    void StopWorker();
    void VideoWork();
    void AudioWork();
    // Finishes, reads back and renames; posts the end.
    void Complete(bool cancelled);

    GraphEvents events_;
    std::unique_ptr<quell::QuellSource> source_;
    bool sourceInGraph_ = false;
    std::int32_t width_ = 0, height_ = 0, fps_ = 0, bytesPerPixel_ = 0;

    std::string output_, sourceWav_, videoCompressor_, audioCompressor_;
    std::int32_t mode_ = 2, previousMode_ = 2;
    bool statusEnabled_ = false;
    bool built_ = false;

    MappedWav wav_;
    std::unique_ptr<AtomicFile> target_;
    std::unique_ptr<media::MediaWriter> writer_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> failed_{false};
    std::string error_;
};

}  // namespace kv::graph
