// libscratch.so: the library's exports over one process-wide ScratchKit.
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/WavFile.h"
#include "kv/scratch/scratch.h"
#include "scratchlibs/surface/FlowRender.h"
#include "scratchlibs/surface/ScratchKit.h"

namespace {

using kv::scratch::ScratchKit;

// The pointer on the X display the program runs on; the display is opened
// once and kept (the program's own windows are on it).
kv::gfx2d::Point PointerOnScreen() {
    // A failed open is kept too: the pointer then reads as {0, 0} for the rest of the process.
    static Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) return {0, 0};
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    // XQueryPointer also returns False when the pointer is on another screen than the given root
    // window.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return {0, 0};
    return {rootX, rootY};
}

// Built at the first call, and shared from then on by the exports that draw, read the cursor or
// record.
ScratchKit& Kit() {
    static ScratchKit kit(kv::scratch::KitEnvironment{PointerOnScreen, [] {
                                                          // The cast keeps the low 32 bits, so the value wraps
                                                          // about every 49.7 days; ScratchKit takes unsigned
                                                          // differences, which stay right across one wrap.
                                                          return static_cast<std::uint32_t>(
                                                              std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                                  .count());
                                                      }});
    return kit;
}

// A null pointer becomes an empty path, which StartRecord, for one, refuses.
std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent sees through links but needs existing files. An output not yet created falls
    // through to the comparison of normalised paths.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

extern "C" {

std::int32_t scratchRGB(std::int32_t red, std::int32_t green, std::int32_t blue) {
    Kit().SetColor(red, green, blue);
    return 0;
}

std::intptr_t scratchCreateBitmap(std::int32_t width, std::int32_t height) { return Kit().CreateBitmap(width, height); }

std::int32_t scratchDeleteBitmap() {
    Kit().DeleteBitmap();
    return 0;
}

std::int32_t scratchLoadWave(const char* wavePath) { return Kit().LoadWave(Text(wavePath)) ? 1 : 0; }

std::int32_t scratchDrawWave() {
    Kit().DrawWave();
    return 0;
}

std::int32_t scratchDeleteWave() {
    Kit().DeleteWave();
    return 0;
}

std::int32_t scratchDrawLine(std::int32_t x, std::int32_t) {
    Kit().DrawLine(x);
    return 0;
}

std::int32_t scratchGetLineUpdate(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) { return 0; }

std::int32_t scratchStartFlow(const char* flowPath) { return Kit().StartFlow(Text(flowPath)) ? 1 : 0; }

// waveBytes is the size of the whole wave file; DrawFlow takes the 44 header bytes off itself.
std::int32_t scratchDrawFlow(std::int32_t x, std::int32_t, std::int32_t flowFactor, std::int32_t waveBytes) {
    Kit().DrawFlow(x, flowFactor, waveBytes);
    return 0;
}

std::int32_t scratchGetFlowUpdate(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) { return 0; }

std::int32_t scratchStopFlow() {
    Kit().StopFlow();
    return 0;
}

// Works on local buffers and not on the shared kit, so saving leaves the loaded wave, the open
// flow and a running recording as they are.
std::int32_t scratchSaveAudioStreamWithVolume(const char* wavePath, const char* outputPath, const char* flowPath,
                                              std::int32_t startMs, std::int32_t flowFactor, std::int32_t attenuation) {
    const std::string wave = Text(wavePath);
    const std::string output = Text(outputPath);
    const std::string flowFile = Text(flowPath);
    // Checked before anything is opened, since writing the output over the wave or the flow would
    // destroy an input.
    if (output.empty() || SameFile(output, wave) || SameFile(output, flowFile)) return 0;
    std::vector<std::int16_t> samples;
    std::vector<kv::scratch::FlowPoint> flow;
    // Both inputs are read in full before the writer exists, so an unreadable one leaves an
    // earlier output file untouched.
    if (!kv::scratch::LoadMonoWave(wave, samples) || !kv::scratch::ReadFlowFile(flowFile, flow)) return 0;
    const auto rendered = kv::scratch::RenderFlow(samples, flow, {startMs, flowFactor, attenuation});
    kv::WavWriter writer(output, 1, kv::scratch::kScratchRate);
    if (!writer.Open() || !writer.Write(rendered)) return 0;
    // The result of Close counts as well: a failure while finishing the file is reported as 0.
    return writer.Close() ? 1 : 0;
}

std::int32_t scratchStartAbsoluteCursor(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                        std::int32_t) {
    Kit().StartCursor(left, top, right, bottom);
    return 0;
}

// While a recording runs, this call also stores a point, so how often the caller polls sets how
// finely the movement is recorded.
std::int32_t scratchGetAbsoluteCursorX() { return Kit().CursorReading(); }

std::int32_t scratchStopAbsoluteCursor() {
    Kit().StopCursor();
    return 0;
}

std::int32_t scratchStartRecord(const char* flowPath) { return Kit().StartRecord(Text(flowPath)) ? 1 : 0; }

// Passes on a count and not a 1 or 0: three recorded points return 3, and a failed write returns
// -1.
std::int32_t scratchStopRecord() { return Kit().StopRecord(); }
}
