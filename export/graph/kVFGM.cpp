/*
 * Exposes two library-wide managers, one for exports and one for joining, through C functions and
 * a small class. InitManager creates them and Unload destroys them; between the two, calls are
 * forwarded and bool answers become 1 or 0. CFGManager reaches the same managers as the C
 * functions, so one export can be set up through both.
 */
#include "export/graph/kVFGM.h"

#include <memory>
#include <string>

#include "export/graph/ExportGraph.h"
#include "export/graph/InterleaveGraph.h"

namespace {

// Both are null before InitManager and after Unload, so the forwarding functions test them first.
std::unique_ptr<kv::graph::ExportGraphManager> gExport;
std::unique_ptr<kv::graph::InterleaveGraphManager> gInterleave;

// A null pointer becomes an empty string, because building a std::string from null is undefined.
std::string Text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

}  // namespace

extern "C" {

// A manager that already exists is kept with its settings; a fresh one needs Unload first.
std::int32_t InitManager() {
    if (!gExport) gExport = std::make_unique<kv::graph::ExportGraphManager>();
    if (!gInterleave) gInterleave = std::make_unique<kv::graph::InterleaveGraphManager>();
    return 1;
}

std::int32_t Unload() {
    gExport.reset();
    gInterleave.reset();
    return 1;
}

std::int32_t LoadKuvoSourceFilter() { return gExport && gExport->LoadSource() ? 1 : 0; }

std::int32_t SetKuvoSourceFilterProp(std::int32_t width, std::int32_t height, std::int32_t fps,
                                     std::int32_t bytesPerPixel, std::int32_t noCompressor) {
    if (gExport) gExport->SetSourceFormat(width, height, fps, bytesPerPixel, noCompressor);
    return 1;
}

std::int32_t SetExportFileName(const char* path) {
    if (gExport) gExport->SetExportFileName(Text(path));
    return 1;
}

std::int32_t BuildGraphBase(std::int32_t mode) { return gExport && gExport->BuildBase(mode) ? 1 : 0; }
std::int32_t BuildExportGraph() { return gExport && gExport->BuildExport() ? 1 : 0; }
std::int32_t GraphRun() { return gExport && gExport->Run() ? 1 : 0; }
// Without a manager there is nothing to stop, which counts as success here, while
// GraphInterleaveStop answers 0 in that case.
std::int32_t GraphStop() { return !gExport || gExport->Stop() ? 1 : 0; }

std::int32_t GetAudioExportStatus(std::int32_t* percent) {
    if (!gExport || percent == nullptr) return 0;
    return gExport->AudioStatus(*percent);
}

std::int32_t CheckForBuffer() { return gExport ? gExport->CheckForBuffer() : 0; }
std::int32_t PushBuffer(const std::uint8_t* frame) { return gExport && gExport->PushBuffer(frame) ? 1 : 0; }
std::int32_t DisplayFilterPropertyPage(void*, std::int32_t) { return 0; }
std::int32_t GraphInterleaveRun() { return gInterleave && gInterleave->Run() ? 1 : 0; }
std::int32_t GraphInterleaveStop() { return gInterleave && gInterleave->Stop() ? 1 : 0; }

// The missing manager is tested before the null pointer, so -1 is returned even when percent is
// null.
std::int32_t GetMuxExportStatus(std::int32_t* percent) {
    if (!gInterleave) return -1;
    if (percent == nullptr) return 0;
    return gInterleave->Status(*percent);
}

std::int32_t Test() { return 1; }

}  // extern "C"

CFGManager& CFGManager::operator=(const CFGManager& other) {
    state_ = other.state_;
    return *this;
}

std::int32_t CFGManager::SetAudioFileName(const char* path) {
    if (gExport) gExport->SetAudioFileName(Text(path));
    return 1;
}

// Only stores the name, so 1 does not mean that the compressor exists; an unknown name shows up
// when BuildExportGraph fails. The second argument is ignored.
std::int32_t CFGManager::SetVideoCompressor(const char* friendlyName, const char*) {
    if (!gExport) return 0;
    gExport->SetVideoCompressor(Text(friendlyName));
    return 1;
}

std::int32_t CFGManager::SetAudioCompressor(const char* friendlyName, const char*) {
    if (!gExport) return 0;
    gExport->SetAudioCompressor(Text(friendlyName));
    return 1;
}

std::int32_t CFGManager::BuildGraphForInterleaving(const char* audio, const char* video, const char* output, char**,
                                                   const char* compressor) {
    if (!gInterleave) return 0;
    return gInterleave->Build(Text(audio), Text(video), Text(output), Text(compressor)) ? 1 : 0;
}
