// The live 3D animation rendered frame by frame into a video file: the
// arranger's and the animator's players are stepped through the song one
// frame of time after another, the animator draws each frame offscreen into
// the frame buffer, and the export graph takes it when its source asks.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "bridge/AnimatorPlace.h"
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "common/FramePixels.h"
#include "common/KvIds.h"
#include "common/UniParam.h"
#include "docmodel/Doc.h"
#include "export/graph/kVFGM.h"

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxFps = 100;
// The graph's source asks for every frame; a source silent this long has
// ended without saying so.
constexpr auto kSourceTimeout = std::chrono::seconds(10);

KvExportProgressProc gProgress = nullptr;

// The graph manager is unloaded, the players stopped and the window given
// back its place and its own drawing whichever way the export leaves.
struct ExportSession {
    ExportSession() : started(InitManager() == 1) {}
    ~ExportSession() {
        if (running) GraphStop();
        Unload();
        for (IPlayer* p : players) {
            if (p != nullptr) p->Play(0);
        }
        if (IDisplayWindow* w = AnimatorWindow()) {
            w->SetParam(KvId::ViewPixels, UniPointer(nullptr));
            const AnimatorPlace& place = LastAnimatorPlace();
            if (resized) w->Move(place.x, place.y, place.width, place.height);
        }
    }
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;
    bool started;
    bool running = false;
    bool resized = false;
    IPlayer* players[2] = {nullptr, nullptr};
};

// Waits for the source's next request: 1 asked, 0 the stream ended or the
// source fell silent.
bool WaitForRequest() {
    const auto deadline = std::chrono::steady_clock::now() + kSourceTimeout;
    for (;;) {
        const std::int32_t r = CheckForBuffer();
        if (r == 1) return true;
        if (r != 0 || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int SetExportProgress(KvExportProgressProc progress) {
    gProgress = progress;
    return 0;
}

int ShowFilterPropertyPage(void* parent, int category, const char* codec) {
    return Guarded(-1, [&] {
        if (InitManager() != 1 || LoadKuvoSourceFilter() != 1) return -1;
        CFGManager graph;
        if (graph.SetVideoCompressor(codec != nullptr ? codec : "", "") != 1) return -1;
        // The compressors have no settings pages here, so nothing is shown.
        DisplayFilterPropertyPage(parent, category);
        return 0;
    });
}

int DoLive3DExport(int width, int height, const char* path, double start, double end, int fps, const char* codec) {
    return Guarded(-1, [&] {
        if (!Initialised() || Document() == nullptr || AnimatorWindow() == nullptr || AnimatorPlayer() == nullptr ||
            path == nullptr || *path == '\0' || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
            fps < 1 || fps > kMaxFps || !std::isfinite(start) || !std::isfinite(end))
            return -1;
        CurrentDoc().Play(0);
        const double length = Document()->GetLength();
        if (start < 0) start = 0;
        if (end < 0) end = length;
        // One frame of the song's own time, whatever its tempo.
        const double tempo = Document()->GetTempo();
        if (!(tempo > 0) || end < start) return -1;
        const double step = tempo / fps;

        const bool noCompressor = codec == nullptr || *codec == '\0';
        ExportSession session;
        if (!session.started) return -1;
        CFGManager graph;
        if (LoadKuvoSourceFilter() != 1) return -1;
        SetKuvoSourceFilterProp(width, height, fps, 3, noCompressor ? 1 : 0);
        SetExportFileName(path);
        if (BuildGraphBase(1) != 1) return -1;
        graph.SetVideoCompressor(noCompressor ? "" : codec, "");
        if (BuildExportGraph() != 1) return 3;
        if (GraphRun() != 1) return -1;
        session.running = true;

        // The window draws at the export size offscreen; its scene keeps it.
        IDisplayWindow& view = *AnimatorWindow();
        const AnimatorPlace& place = LastAnimatorPlace();
        view.Move(place.x, place.y, width, height);
        session.resized = true;
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> rendered(rowBytes * height);
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * 3 * height);
        KvFramePixels pixels{rendered.data(), rendered.size()};
        view.SetParam(KvId::ViewPixels, UniPointer(&pixels));

        IPlayer* arrangerPlayer = Arranger() != nullptr ? Arranger()->GetPlayer() : nullptr;
        session.players[0] = arrangerPlayer;
        session.players[1] = AnimatorPlayer();
        for (IPlayer* p : session.players) {
            if (p == nullptr) continue;
            p->Play(0);
            p->Seek(start, MM_BEGIN);
        }
        for (IPlayer* p : session.players) {
            if (p != nullptr) p->Play(1);
        }
        const auto frames = static_cast<int>(std::floor((end - start) / step + 1e-9)) + 1;
        for (int k = 0; k < frames; ++k) {
            const double t = start + k * step;
            for (IPlayer* p : session.players) {
                if (p != nullptr) p->TimeIs(t);
            }
            if (ArrangerWindow() != nullptr) ArrangerWindow()->Update();
            view.Update();
            // The read-back's rows are padded to whole words; the source
            // takes them back to back.
            for (int y = 0; y < height; ++y)
                std::copy_n(rendered.data() + y * rowBytes, width * 3,
                            frame.data() + static_cast<std::size_t>(y) * width * 3);
            if (!WaitForRequest()) return -1;
            PushBuffer(frame.data());
            if (gProgress != nullptr && gProgress(k + 1, frames) != 0) break;
        }
        // The last frame is taken once the source asks for the next one.
        if (!WaitForRequest()) return -1;
        session.running = false;
        return GraphStop() == 1 ? 0 : -1;
    });
}
