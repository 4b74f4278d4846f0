#pragma once
// The wave editor control as its hosts see it: one object per control, made
// by KV_WaveEditor_Create from libKvWaveEditorCtrl.so, that the host places
// in a window of its window layer and drives through the methods below (in
// the order of the control's dispatch numbers) or by name through Invoke.
// Strings are 8-bit Windows-1252 text; positions are sample frames. Every
// call comes on the host's user-interface thread; nothing throws.
//
// Ticks: while WantsTicks answers true (playing, dragging, scrolling on past
// an edge) the host calls Tick every 20 ms; an idle control needs none.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv::window {
class WindowLayer;
}

class KvWaveEditorCtrl {
public:
    // The control's one event: a change by name ("SelectionChanged",
    // "Scrolled", "DataChanged") and two further texts, empty from the
    // control. Raised synchronously once the control's state is consistent.
    using EventHandler = std::function<void(std::string_view)>;
    // A value of a call by name.
    using Value = std::variant<std::monostate, int32_t, float, double, std::string>;

    struct Rect {
        int32_t left = 0, top = 0, width = 0, height = 0;
    };

    virtual ~KvWaveEditorCtrl() = default;

    // ---- hosting
    // The control's frame as a child of the host's layer window at rect
    // (host client pixels) with the view over the whole of it; false when
    // the window cannot be made.
    virtual bool Create(kv::window::WindowLayer& layer, uint32_t hostWindow, const Rect& rect) = 0;
    // The host window's size changed: the control takes rect.
    virtual void SetRect(const Rect& rect) = 0;
    virtual void SetEventHandler(EventHandler handler) = 0;
    virtual void Tick() = 0;
    virtual bool WantsTicks() const = 0;
    // The buffer "Stream" may fill, by the handle answered (never 0 or -1);
    // it must stay valid until released.
    virtual int32_t RegisterStreamBuffer(std::span<int16_t> stereoFrames) = 0;
    virtual void ReleaseStreamBuffer(int32_t handle) = 0;
    // Mixes the playing selection into the buffer (whole stereo frames).
    virtual void Stream(std::span<int16_t> stereoFrames) = 0;
    // Late binding: the method of that name with args; false (result
    // untouched) for a name that is not a method or arguments that do not fit.
    // Arguments passed by reference (GetMarkierung, GetScrollPosX) come back
    // in args.
    virtual bool Invoke(std::string_view name, std::vector<Value>& args, Value& result) = 0;

    // ---- the dispatch methods
    virtual int32_t UserFunction(std::string_view command) = 0;
    virtual int32_t UserFunctionL(std::string_view command, int32_t parameter) = 0;
    virtual int32_t UserFunctionLL(std::string_view command, int32_t first, int32_t second) = 0;
    virtual int32_t UserFunctionF(std::string_view command, float parameter) = 0;
    virtual int32_t UserFunctionS(std::string_view command, std::string_view parameter) = 0;
    virtual int32_t UserFunctionSSS(std::string_view command, std::string_view first, std::string_view second,
                                    std::string_view third) = 0;
    // The name is spelled so by the hosts.
    virtual int32_t UserFuntionLLL(std::string_view command, int32_t first, int32_t second, int32_t third) = 0;
    virtual void Copy() = 0;
    virtual int32_t Paste() = 0;
    // Copies to the editor's clipboard, unlike the command "Cut".
    virtual int32_t Cut() = 0;
    virtual int32_t Trim() = 0;
    virtual int32_t Normalize() = 0;
    virtual int32_t InsertSilence() = 0;
    virtual int32_t SetSilence() = 0;
    virtual int32_t SetSilencePerFX() = 0;
    virtual int32_t FadeIn(int32_t type) = 0;
    virtual int32_t FadeOut(int32_t type) = 0;
    // With a header for the extensions "w2v" and "wav", raw otherwise.
    virtual int32_t SaveMix(std::string_view fileName) = 0;
    virtual int32_t Save(std::string_view fileName, int32_t withHeader) = 0;
    virtual int32_t Load(std::string_view fileName) = 0;
    virtual void SetColorWelle(int32_t top, int32_t middle, int32_t bottom) = 0;
    virtual void SetColorBack(int32_t top, int32_t bottom) = 0;
    virtual int32_t Undo() = 0;
    virtual int32_t Redo() = 0;
    virtual void GetMarkierung(int32_t& start, int32_t& end) = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void SelectAll() = 0;
    virtual void SavePart(std::string_view fileName) = 0;
    virtual void PlaySound(bool looped) = 0;
    virtual void StopSound() = 0;
    virtual void SetTimerElapse(int32_t milliseconds) = 0;
    virtual void EnableMouseWheel(bool on) = 0;
    virtual void SetColorMisc(int32_t faden, int32_t volumeLine, int32_t panLine) = 0;
    virtual void SetScrollPosX(int32_t start, int32_t end) = 0;
    virtual void GetScrollPosX(int32_t& start, int32_t& end, int32_t& total) = 0;
    virtual void SetScrollSpeed(int16_t speed) = 0;
    virtual float GetZoom() = 0;
    virtual void EnableMouseActions(bool on) = 0;
    virtual bool IsChanged() = 0;
    virtual void SetFaden(float position) = 0;
    virtual float GetFaden() = 0;
    virtual double GetFaden2() = 0;
    virtual std::string GetDropFile() = 0;
    virtual int32_t LoadMix(std::string_view fileName) = 0;
    // Percent of the zoom range: "Zoom" with value x 0.01.
    virtual void SetZoom(float value) = 0;
    virtual void test() = 0;
    virtual void AboutBox() = 0;
};

extern "C" {
// A new control, not yet in a window; the caller deletes it.
__attribute__((visibility("default"))) KvWaveEditorCtrl* KV_WaveEditor_Create();
}
