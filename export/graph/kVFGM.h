#pragma once
// libkVFGM.so: the export graphs the bridge drives step by step, a
// compressed sound export from a rendered WAV and a video export from frames
// pushed on request, and the joining of a video file with the song's WAV.
// Results are 1 for success and 0 for failure unless said otherwise.
#include <cstdint>

extern "C" {
std::int32_t InitManager();
std::int32_t Unload();
std::int32_t LoadKuvoSourceFilter();
std::int32_t SetKuvoSourceFilterProp(std::int32_t width, std::int32_t height, std::int32_t fps,
                                     std::int32_t bytesPerPixel, std::int32_t noCompressor);
std::int32_t SetExportFileName(const char* path);
std::int32_t BuildGraphBase(std::int32_t mode);
std::int32_t BuildExportGraph();
std::int32_t GraphRun();
// 1, or 0 when the export ended without its file (the old target stays).
std::int32_t GraphStop();
std::int32_t GetAudioExportStatus(std::int32_t* percent);
// 1 a frame is wanted, 0 not yet, -1 the stream has ended (stop polling).
std::int32_t CheckForBuffer();
std::int32_t PushBuffer(const std::uint8_t* frame);
// The compressors have no settings pages here: always 0.
std::int32_t DisplayFilterPropertyPage(void* parent, std::int32_t which);
std::int32_t GraphInterleaveRun();
std::int32_t GraphInterleaveStop();
// -1 when there is no interleave manager; else 2, 1 or 0.
std::int32_t GetMuxExportStatus(std::int32_t* percent);
std::int32_t Test();
}

// Its members act on the library's two managers, whatever instance they are
// called on.
class CFGManager {
public:
    CFGManager& operator=(const CFGManager& other);
    std::int32_t SetAudioFileName(const char* path);
    std::int32_t SetVideoCompressor(const char* friendlyName, const char* unused);
    std::int32_t SetAudioCompressor(const char* friendlyName, const char* unused);
    std::int32_t BuildGraphForInterleaving(const char* audio, const char* video, const char* output, char** unused,
                                           const char* compressor);

private:
    std::uint32_t state_ = 0;
};
