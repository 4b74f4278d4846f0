#pragma once
// What a program offers libkvConsole.so so that the console's windows live
// on the program's own window layer. The program defines
// KvConsoleHostOfProcess and exports it from its executable; the console
// looks for it in the process when it first opens. Without it the console
// keeps its model and shows nothing.
//
// The host's part: the layer, the fonts and post stay usable until the
// library is unloaded, and the library is unloaded on the layer's thread
// (its windows go then) before the layer goes; calls posted but not yet run
// by then are dropped, never run later.
#include <stdint.h>

namespace kv::window {
class WindowLayer;
class FontLibrary;
}  // namespace kv::window

struct KvConsoleHost {
    // Used only on the layer's thread, from calls that post delivers.
    kv::window::WindowLayer* layer;
    kv::window::FontLibrary* fonts;
    // Runs call(arg) on the layer's thread once delayMs have passed (0: at
    // the next pass of its loop). Safe to call from any thread.
    void (*post)(uint32_t delayMs, void (*call)(void* arg), void* arg);
};

extern "C" {
typedef const KvConsoleHost* (*KvConsoleHostOfProcessProc)();
}

// The symbol's name, for the look-up.
#define KV_CONSOLE_HOST_SYMBOL "KvConsoleHostOfProcess"
