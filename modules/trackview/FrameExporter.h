#pragma once
// Recording what the arranger draws, frame by frame, as numbered raw picture
// files for making a movie elsewhere: Movie_NNN__Pic_NNN.raw in the user's
// export folder, one recording after another. A file holds the frame's rows
// from the bottom up, each width x 3 bytes (red, green, blue) padded to a
// multiple of 4, without a header. Each recorded frame is also handed to a
// sink in memory, for an export that wants the pixels themselves.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "modules/trackview/framework/Projection.h"

namespace kv::trackview {

// prefix + name + the counter as at least three digits + suffix.
class CNumberedName {
public:
    CNumberedName(std::string prefix, std::string name, std::string suffix)
        : prefix_(std::move(prefix)), name_(std::move(name)), suffix_(std::move(suffix)) {}
    std::string BuildCurrent() const;
    // Advances the counter, then names it.
    std::string BuildNext();
    void SetCounter(int counter) { counter_ = counter; }
    int Counter() const { return counter_; }

private:
    std::string prefix_, name_, suffix_;
    int counter_ = 0;
};

class CFrameExporter {
public:
    // The pixels of a written frame (rows as in the file, `bytes` long) with
    // its size and its number in the recording (from 1).
    using FrameSink =
        std::function<void(int32_t width, int32_t height, const uint8_t* rows, size_t bytes, int frameNumber)>;

    // The folder the files go to (made when a recording starts); empty, as
    // by default: Export in the user's data folder of the program as it is
    // when the recording starts.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // The folder of the current (or last) recording.
    const std::filesystem::path& Folder() const { return active_; }
    void SetSink(FrameSink sink) { sink_ = std::move(sink); }

    // A new recording of at most maxFrames frames: the next movie number,
    // pictures from 1.
    void Start(int maxFrames);
    // Reads the rectangle of the current GL frame buffer (x negative: the
    // whole viewport) and writes it as the next picture. False, and nothing
    // written, once the recording has its frames or when the file cannot be
    // written.
    bool ExportFrame(int32_t x, int32_t y, int32_t width, int32_t height);

    int FrameCount() const { return frameCount_; }
    int MaxFrames() const { return maxFrames_; }
    // The file written last (empty: none yet).
    const std::filesystem::path& LastFile() const { return lastFile_; }
    // Bytes of one row of a frame width pixels wide.
    static int32_t RowBytes(int32_t width);

private:
    std::filesystem::path folder_, active_;
    FrameSink sink_;
    CNumberedName movie_{"", "Movie_", "__"};
    CNumberedName picture_{"", "Pic_", ".raw"};
    int maxFrames_ = 0;
    int frameCount_ = 0;
    std::filesystem::path lastFile_;
    CViewportCapture capture_;
};

}  // namespace kv::trackview
