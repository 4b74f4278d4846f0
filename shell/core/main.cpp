// The main program: one instance per user, the user's folders, the skin on
// black, the scene modules and the audio side, the main loop, and a clean end
// (persistence written, audio side cleaned up, the lock released).
#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "kv/settings/UserFolders.h"
#include "platform/player/FilePlayer.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "shell/core/EngineAdapter.h"
#include "shell/core/Host.h"
#include "shell/core/MixServices.h"
#include "shell/core/RaiseDoor.h"
#include "shell/core/RecordingLinks.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/Startup.h"
#include "shell/core/UniMatrix.h"
#include "shell/core/VideoLinks.h"
#include "shell/scenes/pool/MP3Decode.h"
#include "shell/scenes/pool/archive/kV_Archiv.h"
#include "shell/scenes/pool/kV_Ex.h"
#include "shell/scenes/pool/zrkPreview.h"
#include "shell/state/kv_Soundgate.h"
#include "skin/engine/Hintergrund.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace kv;

// A termination signal ends the run as the quit answer does: persistence
// written, the audio side cleaned up.
std::atomic<bool> terminateRequested{false};
extern "C" void OnTerminate(int) { terminateRequested = true; }

// The plain message box runs its own event loop until it is answered, deaf
// to the termination flag (and the window system's box may run in a process
// of its own); so it is shown by a second process of this program in a
// process group of its own, which a termination signal ends as a whole.
constexpr const char* kPlainMessageSwitch = "--plain-message";

void PlainMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "Vimba50: %s: %s\n", title.c_str(), text.c_str());
    std::string self = "/proc/self/exe", switchWord = kPlainMessageSwitch, t = title, m = text;
    char* argv[] = {self.data(), switchWord.data(), t.data(), m.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t box = 0;
    const int spawned = posix_spawn(&box, self.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        // No second process: the box is shown here, as answerable as ever.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
        return;
    }
    while (::waitpid(box, nullptr, WNOHANG) == 0) {
        if (terminateRequested) {
            ::kill(-box, SIGTERM);
            ::waitpid(box, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Run() {
    // From the start, so that a plain message box also ends on a signal.
    // SDL would turn the signals into a close request, which asks first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    const fs::path program = settings::ProgramFolder();
    const fs::path config = settings::UserConfigFolder();
    const fs::path cache = settings::UserCacheFolder();

    shell::InstanceLock lock;
    const fs::path door = settings::UserRuntimeFolder() / "Vimba50.door";
    if (!lock.Acquire(settings::UserRuntimeFolder() / "Vimba50.lock")) {
        if (!lock.Failure().empty()) {
            std::fprintf(stderr, "Vimba50: %s\n", lock.Failure().c_str());
            return shell::UniMatrix::kStatusInstallationError;
        }
        // The running program comes to the front, as a second start of a
        // desktop program does.
        if (shell::RaiseDoor::Knock(door))
            std::fprintf(stderr, "Vimba50: already running, brought to the front\n");
        else
            std::fprintf(stderr, "Vimba50: already running\n");
        return shell::UniMatrix::kStatusOk;
    }
    shell::RaiseDoor raiseDoor;
    if (!raiseDoor.Open(door)) std::fprintf(stderr, "Vimba50: a second start cannot bring this one to the front\n");
    std::string error;
    if (!shell::PrepareUserFolders(program, settings::UserDataFolder(), error)) {
        PlainMessage("Fatal Error", error);
        return shell::UniMatrix::kStatusInstallationError;
    }
    std::ofstream protocol;
    if (shell::SwitchFile("spy", program, config)) {
        std::error_code ec;
        fs::create_directories(cache, ec);
        protocol.open(cache / "Protokoll.txt", std::ios::app);
    }

    std::unique_ptr<window::WindowLayer> layer;
    try {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
    } catch (const std::exception& e) {
        PlainMessage("Fatal Error", std::string("no display: ") + e.what());
        return shell::UniMatrix::kStatusInstallationError;
    }
    window::FontLibrary fonts;
    // The intro's logo sound plays through a player of its own, on past the
    // intro unless a skip stops it.
    player::FilePlayer introSound;
    // A player keeps its output open on silence after the end: it is let go
    // at the first pass after the logo has played out.
    bool introSoundOpen = false;
    skin::SkinPlatform platform;
    platform.playSound = [&introSound, &introSoundOpen](const std::string& path) {
        introSoundOpen = introSound.Play(path) == player::PlayStatus::Ok;
    };
    platform.stopSound = [&introSound, &introSoundOpen] {
        introSound.Stop();
        introSoundOpen = false;
    };
    platform.layer = layer.get();
    platform.fonts = &fonts;
    platform.messageBox = [](const std::string& text) { PlainMessage("Vimba50", text); };
    platform.elementFactory = skin::MakeElementByKeyword;
    if (protocol.is_open()) platform.debugLog = [&protocol](const std::string& line) { protocol << line << '\n'; };
    skin::ZkAppMaster2 engine(std::move(platform));

    shell::EngineAdapter adapter(engine, *layer);
    shell::kv_Soundgate bridge((program / "libSoundgate.so").string());
    // The mix container and the mix tools, bound by name when first used.
    shell::LateLibrary mixpack((program / "libMixpack.so").string());
    shell::LateLibrary songscrub((program / "libSongscrub.so").string());
    std::error_code folderError;
    fs::create_directories(cache, folderError);
    // The save packs the imported samples when the arranger's save dialog says so.
    const shell::Arranger* arrangerForSave = nullptr;
    shell::MixServices mixServices = shell::MixServicesFor(bridge, adapter);
    mixServices.saveImports = [&arrangerForSave] { return arrangerForSave && arrangerForSave->saveImports; };
    // The imported waves a mix carries are the user samples of the sample
    // database, made with the scenes below.
    shell::allSamples* sampleDatabase = nullptr;
    shell::UseSampleDatabase(mixServices, sampleDatabase, [&bridge](const std::vector<std::string>& folders) {
        bridge.R_SetSampleFolders(folders);
    });
    shell::kv_Mix mix(std::move(mixServices), cache.string(), (settings::UserDataFolder() / "MIXWAVES").string(),
                      mixpack, songscrub);
    // The tools library (system mixer volume, free disk space, unpacking of
    // packed samples), bound by name.
    shell::LateLibrary tool((program / "libkV_Tool.so").string());
    // The explorer library, whose control the sample pool's explorer panel
    // holds: it outlives the scenes, which delete that control as they go.
    shell::LateLibrary explorerLibrary((program / "libkV_Explorer.so").string());
    shell::ShellState state;
    state.engine = &adapter;
    state.bridge = &bridge;
    state.programFolder = program.string() + "/";
    state.UserDataFolder = settings::UserDataFolder().string();
    state.mix = &mix;
    state.downloadFolder = cache.string();
    if (protocol.is_open())
        state.spyLog = [&protocol](const std::string& line) { protocol << line << '\n' << std::flush; };
    const window::Size screen = layer->ScreenSize();
    state.screenWidth = screen.width;
    state.screenHeight = screen.height;
    const auto start = std::chrono::steady_clock::now();
    state.now = [start] {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    shell::SceneObjects scenes(state);
    // ---- sample pool: packed samples unpack through the tools library
    // (without it previews of packed samples stay silent), and a dropped wave
    // becomes a user sample of the database.
    scenes.Pool().samples.unpack = [&tool](const std::string& block, int32_t offset1, int32_t size1, int32_t offset2,
                                           int32_t size2, int32_t outBytes, const std::string& target) -> int32_t {
        using Unpack = int (*)(const char*, int, int, int, int, int, const char*);
        const auto fn = tool.Bind<Unpack>("ADecompress");
        return fn ? fn(block.c_str(), offset1, size1, offset2, size2, outBytes, target.c_str()) : 0;
    };
    // Previews of the pool play through a player of their own; a file that
    // is there but cannot be played is reported as a damaged sample.
    shell::zrkPreview poolPreview;
    poolPreview.onUnplayable = [&scenes](const std::string&, const std::string&) {
        if (scenes.Pool().samples.report) scenes.Pool().samples.report("M_SAMPLE_DAMAGED");
    };
    scenes.Pool().samples.player = &poolPreview;
    auto inserted = [&scenes](int32_t slot) {
        if (slot == 0) return shell::ShellState::InsertedSample{};
        const shell::SampleRecord& r = scenes.Pool().samples.RecordTable[static_cast<size_t>(slot)];
        return shell::ShellState::InsertedSample{slot, r.displayName, r.path, r.storedLength, r.category - 1};
    };
    state.insertSample = [&scenes, inserted](const std::string& path) {
        return inserted(scenes.Pool().samples.InsertSample(path, true));
    };
    state.relistSample = [&scenes, inserted](const std::string& path) {
        return inserted(scenes.Pool().samples.RelistSample(path, true));
    };
    sampleDatabase = &scenes.Pool().samples;
    // Generator sounds are chosen by sample name from the sample database.
    bridge.findSample = [&scenes](const std::string& name) { return scenes.Pool().samples.Find(name); };
    bridge.sampleRecord = [&scenes](int32_t index) {
        const std::vector<shell::SampleRecord>& table = scenes.Pool().samples.RecordTable;
        if (index <= 0 || static_cast<size_t>(index) >= table.size()) return shell::kv_Soundgate::SoundRecord{};
        const shell::SampleRecord& r = table[static_cast<size_t>(index)];
        return shell::kv_Soundgate::SoundRecord{r.path, r.blockOffset, r.blockLength, r.storedLength,
                                                r.stereoLeft == 1};
    };
    bridge.blockFileStem = [&scenes] { return scenes.Pool().samples.folders.blockFile; };
    bridge.currentBar = [&state] { return state.currentBar; };
    bridge.setGlobalValue = [&adapter](const std::string& key, const std::string& value) {
        adapter.SetPersistantValue(2, key, value);
    };
    arrangerForSave = &scenes.GetArranger();
    shell::ArrangerTools& arrangerTools = scenes.GetArranger().tools;
    shell::BindToolLibrary(arrangerTools, tool);
    // The recording studio records through the tools library and keeps its
    // takes in the sample database and on their tracks.
    shell::BindRecording(scenes.Recording(), tool, state, bridge, scenes.GetRecordingStudio());
    shell::BindCdRecording(scenes.Recording(), [&scenes] { return scenes.CdDrive(); });
    // The voice generator speaks through espeak-ng and doubles its rendering
    // to 44100 Hz with the mix tools.
    scenes.Voice().makeEngine = [] { return speech::CreateEspeakEngine(); };
    scenes.Voice().convert22KTo44K = [&mixpack](const std::string& from, const std::string& to) {
        const auto fn = mixpack.Bind<int32_t (*)(const char*, const char*)>("fnConvert22KTo44K");
        return fn && fn(from.c_str(), to.c_str()) != 0;
    };
    // The import dialogs insert into the sample database and listen through
    // preview players of their own.
    arrangerTools.insertSample = [&scenes](const std::string& path, bool refresh, const std::string& displayName) {
        return scenes.Pool().samples.InsertSample(path, refresh, displayName);
    };
    arrangerTools.newPreview = [] { return std::make_unique<shell::zrkPreview>(); };
    // The pool's web archive panel: the offline page of the program folder,
    // then the archive server's pages, each loaded in the background.
    scenes.Pool().newArchivPanel = [&layer, &fonts, &scenes, &adapter,
                                    &state]() -> std::unique_ptr<shell::ArchivePanel> {
        shell::kV_Archiv::Services services;
        services.offlinePage = state.programFolder + "offline.htm";
        services.archiveHost = shell::HostOf(scenes.Pool().OnlineArchiveAddress());
        services.text = [&adapter](const std::string& key) { return adapter.Text(key); };
        services.openInBrowser = [](const std::string& url) { shell::kV_Archiv::OpenWithDesktop(url); };
        return std::make_unique<shell::kV_Archiv>(*layer, fonts, std::move(services));
    };
    // The pool's explorer panel: the explorer library's control with the
    // skin's list icons; a double-clicked file plays through the arranger's
    // preview player.
    scenes.Pool().newExplorerPanel = [&layer, &scenes, &explorerLibrary, &adapter, &state,
                                      cache]() -> std::unique_ptr<shell::ExplorerPanel> {
        shell::kv_Arranger& arranger = scenes.GetArranger();
        if (!arranger.mp3_Player) arranger.mp3_Player = arranger.tools.newPreview();
        auto form =
            std::make_unique<shell::kV_Ex>(*layer, explorerLibrary.Bind<shell::kV_Ex::Create>("KV_Explorer_Create"),
                                           arranger.mp3_Player.get(), cache.string());
        std::string pictures = state.programFolder + adapter.GetGrafikStr();
        for (char& c : pictures)
            if (c == '\\') c = '/';
        form->SetIconFolder(pictures);
        return form;
    };
    shell::UniMatrix uni(state, scenes);
    shell::Host host(uni);
    engine.SetComObject(&host);
    uni.fatalMessage = PlainMessage;
    uni.pump = [&layer, &state, &raiseDoor, &engine, &introSound, &introSoundOpen] {
        const bool open = layer->Pump();
        if (introSoundOpen && !introSound.IsPlaying()) {
            introSound.Stop();
            introSoundOpen = false;
        }
        if (terminateRequested) state.quit = true;
        if (raiseDoor.Asked())
            if (skin::Hintergrund* background = engine.GetBGWindow()) layer->Restore(background->hWnd());
        return open;
    };
    uni.sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    uni.waitForInput = [&layer](uint32_t ms) { layer->WaitForInput(ms); };
    uni.inputCount = [&layer] { return layer->EventsDispatched(); };
    uni.windowsAnimating = [&layer] { return layer->Animating(); };
    // The progress box runs the main loop's passes while an operation waits on it.
    scenes.Progress().pass = [&uni] { return uni.Pass(); };
    scenes.Progress().sleep = uni.sleep;
    // The video export renders under the progress box, through the compressor
    // list and the media export class of their libraries.
    shell::BindVideoExport(scenes.GetVideoExport(), program.string() + "/", scenes.Progress());
    // Dropped MP3 files are decoded under the progress box.
    shell::MP3Decode mp3Decode(scenes.Progress());
    state.decodeMp3 = [&mp3Decode, &scenes](const std::string& mp3, const std::string& wav) {
        mp3Decode.StartFile(mp3, wav, true);
        return !scenes.Progress().CancelClick;
    };
    arrangerTools.decodeMp3 = [&mp3Decode](const std::string& mp3, const std::string& wav) {
        mp3Decode.StartFile(mp3, wav, true);
    };

    const int status = uni.Main();
    for (const std::string& block : uni.FailedBlocks()) {
        std::fprintf(stderr, "Vimba50: start-up block failed: %s\n", block.c_str());
        if (protocol.is_open()) protocol << "start-up block failed: " << block << '\n';
    }
    if (!bridge.Error().empty()) std::fprintf(stderr, "Vimba50: %s\n", bridge.Error().c_str());
    if (status != shell::UniMatrix::kStatusOk) {
        bridge.DoSoundgateCleanUp();
        return status;
    }
    uni.RunMainLoop();
    return uni.Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kPlainMessageSwitch) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2], argv[3], nullptr);
        return 0;
    }
    try {
        return Run();
    } catch (const std::exception& e) {
        PlainMessage("Fatal Error", e.what());
        return 1;
    }
}
