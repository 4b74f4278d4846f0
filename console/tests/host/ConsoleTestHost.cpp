// A small program that loads libkvConsole.so by name as any code of a
// process would, on a window layer of its own: it offers the layer to the
// console, registers two modules ("Mixer" and "Engine") with a reference and
// a variable each, and logs from both. On SIGUSR1 a thread of its own logs
// "after" from both modules; SIGTERM (or the end of the process that
// started it) ends it.
//
//   kvConsoleTestHost <path of libkvConsole.so>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kv/console/console.h"
#include "kv/console/console_host.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

std::atomic<bool> gStop{false};
std::atomic<bool> gLogAfter{false};

// Calls the console posts from any thread, run by the loop when due.
struct Due {
    uint32_t at;
    void (*call)(void*);
    void* arg;
};
std::mutex gPostLock;
std::vector<Due> gPosted;
kv::window::WindowLayer* gLayer = nullptr;
KvConsoleHost gHost{};

void Post(uint32_t delayMs, void (*call)(void*), void* arg) {
    std::lock_guard guard(gPostLock);
    gPosted.push_back({gLayer->NowMs() + delayMs, call, arg});
}

void RunDue() {
    std::vector<Due> due;
    {
        std::lock_guard guard(gPostLock);
        const uint32_t now = gLayer->NowMs();
        auto late = std::stable_partition(gPosted.begin(), gPosted.end(),
                                          [now](const Due& d) { return static_cast<int32_t>(now - d.at) >= 0; });
        due.assign(gPosted.begin(), late);
        gPosted.erase(gPosted.begin(), late);
    }
    for (const Due& d : due) d.call(d.arg);
}

// A window of another client that went while a request named it (the
// window manager's, on a busy desktop) is no reason to end; Xlib's own
// handler would end the process. SDL's handler passes such errors on to this.
int NoteXError(Display*, XErrorEvent* e) {
    if (e->error_code != BadWindow) std::fprintf(stderr, "kvConsoleTestHost: X error %d\n", e->error_code);
    return 0;
}

template <class F>
F Export(void* lib, const char* name) {
    void* f = ::dlsym(lib, name);
    if (f == nullptr) {
        std::fprintf(stderr, "kvConsoleTestHost: no export %s\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(f);
}

}  // namespace

// Looked up by the console in this process.
extern "C" __attribute__((visibility("default"))) const KvConsoleHost* KvConsoleHostOfProcess() { return &gHost; }

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvConsoleTestHost <libkvConsole.so>\n");
        return 2;
    }
    ::signal(SIGTERM, [](int) { gStop = true; });
    // A test that ended without ending the host takes it along.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    XSetErrorHandler(&NoteXError);
    ::signal(SIGUSR1, [](int) { gLogAfter = true; });
    {
        kv::window::WindowLayer layer(std::make_unique<kv::window::SdlBackend>());
        kv::window::FontLibrary fonts;
        gLayer = &layer;
        gHost = KvConsoleHost{&layer, &fonts, &Post};

        void* lib = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            std::fprintf(stderr, "kvConsoleTestHost: %s\n", ::dlerror());
            return 2;
        }
        const auto registerModule = Export<ecModule (*)(const char*, ecColor)>(lib, "ecRegisterModuleA");
        const auto unregisterModule = Export<void (*)(ecModule)>(lib, "ecUnregisterModule");
        const auto message = Export<void (*)(ecModule, const char*)>(lib, "ecMessageStringA");
        const auto integer = Export<void (*)(ecModule, int32_t)>(lib, "ecMessageInteger");
        const auto registerReference = Export<ecReference (*)(ecModule, const char*)>(lib, "ecRegisterReferenceA");
        const auto increment = Export<int32_t (*)(ecReference)>(lib, "ecIncrement");
        const auto registerVariable =
            Export<ecVariable (*)(ecModule, const char*, int32_t, const void*)>(lib, "ecRegisterVariableA");

        static const char kState[] = "running";
        int32_t frames = 0;
        ecModule mixer = registerModule("Mixer", 0x0000C8);    // red
        ecModule engine = registerModule("Engine", 0xC80000);  // blue
        message(mixer, "mixer started");
        message(engine, "engine started");
        integer(nullptr, -5);
        ecReference voices = registerReference(mixer, "voices");
        increment(voices);
        registerReference(engine, "buffers");
        registerVariable(engine, "state", ecString, kState);
        registerVariable(mixer, "frames", ecLong, &frames);
        std::printf("kvConsoleTestHost: ready\n");
        std::fflush(stdout);

        while (!gStop && layer.Pump()) {
            RunDue();
            ++frames;
            if (gLogAfter.exchange(false)) {
                // From a thread of its own, as code that runs beside the window does.
                std::thread([&] {
                    message(mixer, "after");
                    message(engine, "after");
                }).join();
                std::printf("kvConsoleTestHost: logged after\n");
                std::fflush(stdout);
            }
            layer.WaitForInput(10);
        }
        unregisterModule(mixer);
        unregisterModule(engine);
        // The console's windows go with the library, while the layer is still there.
        ::dlclose(lib);
        gLayer = nullptr;
    }
    return 0;
}
