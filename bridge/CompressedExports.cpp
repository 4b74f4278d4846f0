// The song as a compressed file, and the song joined with a video file: the
// engine renders the song into a temporary wave file in the cache folder,
// which the export graphs then compress or join with the video. The
// temporary goes on every path; the graphs replace the target only with a
// complete file.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "common/KvIds.h"
#include "common/UniParam.h"
#include "export/graph/kVFGM.h"
#include "kv/settings/UserFolders.h"

namespace {

// A wave file in the cache folder, removed when the export ends.
class TemporaryWav {
public:
    TemporaryWav() {
        static std::atomic<unsigned> serial{0};
        std::error_code ec;
        const std::filesystem::path folder = kv::settings::UserCacheFolder();
        std::filesystem::create_directories(folder, ec);
        path_ = (folder / ("export-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".wav")).string();
    }
    ~TemporaryWav() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    TemporaryWav(const TemporaryWav&) = delete;
    TemporaryWav& operator=(const TemporaryWav&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The whole song into path; false when the engine wrote no wave file.
bool RenderSong(const std::string& path) {
    ILoaderTarget& doc = CurrentDoc();
    doc.Play(0);
    EnginePlayer()->SetParam(KvId::AudioPlayerExportFile, UniText(path.c_str()));
    doc.Export(nullptr, nullptr);
    std::error_code ec;
    return std::filesystem::file_size(path, ec) > 44 && !ec;
}

// The graph manager is unloaded whichever way the export leaves.
struct ManagerSession {
    ManagerSession() : started(InitManager() == 1) {}
    ~ManagerSession() { Unload(); }
    ManagerSession(const ManagerSession&) = delete;
    ManagerSession& operator=(const ManagerSession&) = delete;
    bool started;
};

// Polls a status call until the export completes (2) or ended without its
// file (0); each call waits a little itself.
template <class Status>
bool WaitForCompletion(Status status) {
    std::int32_t percent = 0;
    for (;;) {
        const std::int32_t s = status(&percent);
        if (s == 2 || percent == 100) return true;
        if (s != 1) return false;
    }
}

}  // namespace

int CompressedAudioExport(const char* path, const char* codec) {
    return Guarded(-1, [&] {
        if (!Initialised() || EnginePlayer() == nullptr || path == nullptr || *path == '\0') return -1;
        TemporaryWav temp;
        if (!RenderSong(temp.Path())) return -1;
        ManagerSession manager;
        if (!manager.started) return -1;
        CFGManager graph;
        SetExportFileName(path);
        graph.SetAudioFileName(temp.Path().c_str());
        if (BuildGraphBase(0) != 1) return -1;
        graph.SetAudioCompressor(codec != nullptr ? codec : "", "");
        if (BuildExportGraph() != 1) return 1;
        if (GraphRun() != 1) return -1;
        const bool complete = WaitForCompletion(GetAudioExportStatus);
        const bool stopped = GraphStop() == 1;
        return complete && stopped ? 0 : -1;
    });
}

int ExportInterleaved(const char* path, const char* video) {
    return Guarded(-1, [&] {
        if (!Initialised() || EnginePlayer() == nullptr || path == nullptr || *path == '\0' || video == nullptr)
            return -1;
        TemporaryWav temp;
        if (!RenderSong(temp.Path())) return -1;
        ManagerSession manager;
        if (!manager.started) return -1;
        CFGManager graph;
        if (graph.BuildGraphForInterleaving(temp.Path().c_str(), video, path, nullptr, "") != 1) return 1;
        if (GraphInterleaveRun() != 1) return -1;
        const bool complete = WaitForCompletion(GetMuxExportStatus);
        GraphInterleaveStop();
        return complete ? 0 : -1;
    });
}
