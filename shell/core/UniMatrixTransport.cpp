// The shell's transport: the wind and arrow-key repeats, page scrolling, the
// song time and bar displays, and clicks and frames on the bar ruler.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

constexpr int32_t kLastBar = kv_TaktLeiste::kMaxBar;
// One bar at the base tempo: 75600 frames at 44100 Hz, in milliseconds.
constexpr double kBarMilliseconds = 75600.0 / 44100.0 * 1000.0;
// Milliseconds between steps. Each is added to the previous due time, not to the current time, so
// a late pass does not stretch the rhythm.
constexpr uint32_t kFirstRepeat = 900, kWindRepeat = 700, kArrowRepeat = 125;

}  // namespace

std::string UniMatrix::SpyStamp() {
    // The time of day in UTC: hh:mm:ss:mmm.
    const auto now = std::chrono::system_clock::now();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Dropping the whole days leaves the milliseconds since midnight: 3723004 is shown as
    // 01:02:03:004.
    const int64_t day = ms % 86400000;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02lld:%02lld:%02lld:%03lld", static_cast<long long>(day / 3600000),
                  static_cast<long long>(day / 60000 % 60), static_cast<long long>(day / 1000 % 60),
                  static_cast<long long>(day % 1000));
    return stamp;
}

// Negative times count as 0 and part seconds are cut off. Minutes do not roll over into hours:
// 3725000 ms gives 62:05.
std::string UniMatrix::TimeToString2(int64_t milliseconds) {
    const int64_t seconds = std::max<int64_t>(milliseconds, 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

// Bars count from 1, so bar 1 is 0 ms. At the base tempo bar 3 is 2 * 1714.29, rounded to 3429 ms;
// at twice that tempo it is 1714 ms. A tempo of zero or less on either side falls back to the base
// tempo.
int64_t UniMatrix::SongMilliseconds(double bars, double tempo, double baseTempo) {
    const double factor = baseTempo > 0 && tempo > 0 ? tempo / baseTempo : 1.0;
    // Halves go to the even neighbour; below 1 ms (or not a number) is 0.
    const double ms = std::nearbyint((bars - 1) * kBarMilliseconds / factor);
    return ms >= 1 ? static_cast<int64_t>(std::min(ms, 1e15)) : 0;
}

// Takes the stored press out as it reads it, so a tap between two passes is still seen, but once.
// Both codes are looked at without an early exit, so no press of the second key is left over for
// the next call.
bool UniMatrix::IsKeyPressed(const std::string& key) {
    int32_t codes[2] = {0, 0};
    if (key == "->") codes[0] = kKeyRight, codes[1] = kKeyPad6;
    if (key == "<-") codes[0] = kKeyLeft, codes[1] = kKeyPad4;
    bool pressed = false;
    for (int32_t code : codes) {
        if (code == 0) continue;
        if (shell_.keysPressed.erase(code) != 0) pressed = true;
        if (shell_.engine->KeyDown(code)) pressed = true;
    }
    return pressed;
}

// The signed difference keeps this right across the wrap: with a step due at 4294967290 and the
// clock at 4, the difference is 10, so it is due. It holds while the two lie less than 2^31 ms
// apart.
bool UniMatrix::DueNow() const {
    // The clock wraps like a 32-bit tick count.
    return static_cast<int32_t>(shell_.now() - shell_.nextStepTime) >= 0;
}

// Turns held arrow keys into the flags that FastForwardStep and FastRewindStep run on. The
// button's active state marks a press already taken up, so a held key starts one run and the steps
// then keep their own time. Playback stopped for the run is remembered in wasPlaying and resumed
// on release.
void UniMatrix::RepeatWindKeys(int32_t windButton, int32_t rewindButton) {
    SkinEngine& e = *shell_.engine;
    if (shell_.messageShown || scenes_.Organizer().noPlay) return;
    struct Repeat {
        const char* key;
        int32_t button;
        bool& flag;
    };
    const Repeat repeats[] = {{"->", windButton, shell_.arrowForward}, {"<-", rewindButton, shell_.arrowBack}};
    const int32_t play = e.ElementIndex("MA_PLAY");
    for (const Repeat& r : repeats) {
        if (IsKeyPressed(r.key)) {
            if (SameName(e.GetButtonState(r.button), "active")) continue;
            e.SetButtonStateSilent(r.button, "active", true);
            if (!r.flag) {
                // The steps add their delays to this time, so it must be set before the first of
                // them runs.
                shell_.nextStepTime = shell_.now();
                r.flag = true;
                if (SameName(e.GetButtonState(play), "active") && !shell_.wasPlaying) {
                    e.PushButton(e.ElementIndex("MA_STOP"));
                    shell_.wasPlaying = true;
                }
            }
            continue;
        }
        // Released: asked twice, and not while the mouse holds the button.
        if (IsKeyPressed(r.key) || !SameName(e.GetButtonState(r.button), "active") || e.LeftButtonDown()) continue;
        e.SetButtonStateSilent(r.button, "passive", true);
        r.flag = false;
        // The next press must begin again with an immediate step and the long first delay.
        shell_.stepCount = 0;
        if (shell_.wasPlaying) {
            e.SetButtonState(play, "active", true);
            shell_.wasPlaying = false;
        }
    }
}

// Steps at once, again after 900 ms, then every 700 ms; from the fifth step on it moves five bars
// at a time. From bar 1 that gives 2, 3, 4, 5, 6, 11, 16. With fewer than five bars left it goes
// straight to the last bar.
void UniMatrix::WindStep() {
    int32_t& bar = shell_.currentBar;
    int32_t& steps = shell_.stepCount;
    if (bar >= kLastBar) return;
    if (steps == 0) {
        ++bar;
        shell_.nextStepTime += kFirstRepeat;
        steps = 1;
    } else if (steps < 5) {
        if (!DueNow()) return;
        ++bar;
        shell_.nextStepTime += kWindRepeat;
        ++steps;
    } else if (bar <= kLastBar - 5) {
        if (!DueNow()) return;
        bar += 5;
        shell_.nextStepTime += kWindRepeat;
        steps += 5;
    } else {
        bar = kLastBar;
    }
    SeekAndFollow();
}

// The mirror of WindStep, which also clears its own flag at the start of the song. In the five-bar
// stage bar 13 goes to 8, then 3; from bar 5 or lower the next call goes to bar 1 without waiting.
void UniMatrix::RewindStep() {
    int32_t& bar = shell_.currentBar;
    int32_t& steps = shell_.stepCount;
    if (steps == 0) {
        if (bar < 2) {
            shell_.rewindFlag = false;
        } else {
            --bar;
            shell_.nextStepTime += kFirstRepeat;
            steps = 1;
        }
    } else if (steps < 5 && bar >= 2) {
        if (!DueNow()) return;
        --bar;
        shell_.nextStepTime += kWindRepeat;
        ++steps;
    } else if (steps >= 5 && bar > 5) {
        if (!DueNow()) return;
        bar -= 5;
        shell_.nextStepTime += kWindRepeat;
        ++steps;
    } else if (bar < 6) {
        bar = 1;
        shell_.rewindFlag = false;
    }
    SeekAndFollow();
}

// The first call stops a playing song and moves one bar at once; the second waits 900 ms and the
// rest 125 ms each. stepCount tells these stages apart.
void UniMatrix::FastForwardStep() {
    SkinEngine& e = *shell_.engine;
    int32_t& bar = shell_.currentBar;
    int32_t& steps = shell_.stepCount;
    if (steps > 0) {
        if (!DueNow()) return;
        bar = std::min(bar + 1, kLastBar);
        shell_.nextStepTime += kArrowRepeat;
        ++steps;
    } else {
        if (SameName(e.GetButtonState(e.ElementIndex("MA_PLAY")), "active")) e.PushButton(e.ElementIndex("MA_STOP"));
        bar = std::min(bar + 1, kLastBar);
        shell_.nextStepTime += kFirstRepeat;
        steps = 1;
    }
    SeekAndFollow();
}

void UniMatrix::FastRewindStep() {
    SkinEngine& e = *shell_.engine;
    int32_t& bar = shell_.currentBar;
    int32_t& steps = shell_.stepCount;
    if (steps == 0) {
        if (SameName(e.GetButtonState(e.ElementIndex("MA_PLAY")), "active")) e.PushButton(e.ElementIndex("MA_STOP"));
        if (bar < 2) {
            shell_.arrowBack = false;
        } else {
            --bar;
            shell_.nextStepTime += kFirstRepeat;
            steps = 1;
        }
    } else if (bar > 1) {
        if (!DueNow()) return;
        --bar;
        shell_.nextStepTime += kArrowRepeat;
        ++steps;
    } else {
        // Bar 1 ends the run. The button stays active while the key is held, so RepeatWindKeys
        // does not raise the flag again before a release.
        shell_.arrowBack = false;
    }
    SeekAndFollow();
}

// The bridge counts bars from 0, currentBar from 1. The view starts followBars before the current
// bar, but not below 0: bar 10 with followBars 4 scrolls to 6. The ruler is left to the redraw at
// the end of TransportPass.
void UniMatrix::SeekAndFollow() {
    AudioSeekToBar(shell_.currentBar - 1, false);
    shell_.scrollPosition = std::max(shell_.currentBar - shell_.followBars, 0);
    if (Arranger* a = scenes_.Modules().arranger) a->ScrollTracksSilent("", shell_.scrollPosition, false, false, true);
}

void UniMatrix::ScrollArrangerLeft() {
    shell_.scrollPosition = std::max(shell_.scrollPosition - shell_.pageBars, 0);
    if (Arranger* a = scenes_.Modules().arranger) a->ScrollTracksSilent("", shell_.scrollPosition, false, false, false);
}

void UniMatrix::ScrollArrangerRight() {
    // The limit leaves room for a whole page: with 16 bars to a page, position 970 goes to 982,
    // not 986.
    shell_.scrollPosition = std::min(shell_.scrollPosition + shell_.pageBars, 998 - shell_.pageBars);
    if (Arranger* a = scenes_.Modules().arranger) a->ScrollTracksSilent("", shell_.scrollPosition, false, false, false);
}

// Takes a bar position counted from 1, with fractions; a negative one resets the display to 0:00.
// Unchanged text returns early, so the drawing and the end-of-song check below run only when the
// shown second changes.
void UniMatrix::ShowTimeDisplay(int32_t, double bars) {
    SkinEngine& e = *shell_.engine;
    const int32_t display = e.ElementIndex("MA_DISPLAY_TIME");
    if (bars < 0) {
        shell_.displayTexts[2].time = TimeToString2(0);
        e.SetText(display, shell_.displayTexts[2].time, "", "");
        e.RefreshElement(display);
        return;
    }
    const std::string text = TimeToString2(SongMilliseconds(bars, shell_.tempo, shell_.baseTempo));
    if (text == shell_.displayTexts[1].time) return;
    shell_.displayTexts[1].time = text;
    if (!SameName(scenes_.Organizer().actualScene, "RECORDINGSTUDIO")) {
        e.SetText(display, text, "", "");
        e.RefreshElement(display);
    }
    // The end of the song stops the playback.
    const Arranger* a = scenes_.Modules().arranger;
    // The play position is in beats and the mix length in bars, four beats to a bar.
    double beats = 0;
    if (a && a->isPlaying && shell_.bridge->GetPlayPos(beats) && beats >= shell_.bridge->MixLength() * 4)
        e.PushButton(e.ElementIndex("MA_STOP"));
}

void UniMatrix::ShowBarDisplay() {
    SkinEngine& e = *shell_.engine;
    const std::string text = shell_.barWord + " " + std::to_string(shell_.currentBar);
    shell_.displayTexts[1].bar = text;
    const int32_t display = e.ElementIndex("MA_DISPLAY_TAKT");
    e.SetText(display, text, "", "");
    e.RefreshElement(display);
}

// The ruler and both displays read currentBar, not the argument, so a caller must set currentBar
// first.
void UniMatrix::AudioSeekToBar(double bar, bool upDate) {
    SkinEngine& e = *shell_.engine;
    shell_.bridge->AudioSeekToBar(bar);
    shell_.rulers.SetRulerPlayPos(shell_.currentBar);
    if (upDate) shell_.rulers.UpdateRuler(e, scenes_.Organizer().actualScene, false);
    ShowTimeDisplay(-1, shell_.currentBar);
    ShowBarDisplay();
    if (shell_.spyLog) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", bar);
        shell_.spyLog(SpyStamp() + "   AudioSeekToBar: " + number);
    }
}

void UniMatrix::HandleMouseDown(int32_t x, int32_t y, const std::string& scene) {
    shell_.mouseDown = true;
    rulerPress_ = {};
    // A file dialog over the scene takes the mouse: no ruler drag under it.
    if (shell_.dialogOpen || !shell_.rulers.OnRuler(scene, x, y)) return;
    // The scroll position is kept with the press, because the ruler may have scrolled by the time
    // the button is released.
    rulerPress_ = {true, x, y, shell_.rulers.GetRulerScrollPos(), scene};
}

void UniMatrix::HandleMouseUp(int32_t x, int32_t y, const std::string& scene) {
    HandleMouseUp();
    if (!rulerPress_.active || !SameName(rulerPress_.scene, scene)) {
        rulerPress_ = {};
        return;
    }
    int32_t left = rulerPress_.x, top = rulerPress_.y, right = x, bottom = y;
    int32_t down = rulerPress_.scrollPos, up = shell_.rulers.GetRulerScrollPos();
    // Cleared once its values are copied out, so one press gives at most one frame check.
    rulerPress_ = {};
    const Arranger* a = scenes_.Modules().arranger;
    shell_.rulers.RulerFrameCheck(left, top, right, bottom, down, up, a && a->isLooping, shell_.bridge);
    shell_.rulers.UpdateRuler(*shell_.engine, scenes_.Organizer().actualScene, false);
}

void UniMatrix::StartMainLoop() {
    shell_.rulers.SetRulerPlayPos(1);
    shell_.rulers.SetRulerScrollPos(0);
    shell_.rulers.mainLoopStarted = true;
    shell_.rulers.UpdateRuler(*shell_.engine, "MAIN", false);
}

// The keys are read before the steps, so a new press moves in the same pass. A playing song then
// sets the bar from its own position without a seek, and the ruler is drawn last, when the bar is
// settled.
void UniMatrix::TransportPass() {
    if (!shell_.rulers.mainLoopStarted) StartMainLoop();
    if (shell_.mixLoadRequest) LoadRequestedMix();
    SkinEngine& e = *shell_.engine;
    RepeatWindKeys(e.ElementIndex("MA_WIND"), e.ElementIndex("MA_REWIND"));
    if (shell_.arrowForward) FastForwardStep();
    if (shell_.windFlag) WindStep();
    if (shell_.arrowBack) FastRewindStep();
    if (shell_.rewindFlag) RewindStep();
    RefreshPendingMatrix();
    const Arranger* a = scenes_.Modules().arranger;
    double beats = 0;
    if (a && a->isPlaying && shell_.bridge->GetPlayPos(beats) && std::isfinite(beats) && beats >= 0) {
        ShowTimeDisplay(-1, beats / 4 + 1);
        // Beat 9 lies in bar 3. The limit is applied before the cast, as a double too large for
        // int32_t has no defined conversion.
        const int32_t bar = static_cast<int32_t>(std::min(std::floor(beats / 4) + 1, double(kLastBar)));
        if (bar != shell_.currentBar) {
            shell_.currentBar = bar;
            shell_.rulers.SetRulerPlayPos(bar);
            // The bar box follows the playing song as the ruler does.
            ShowBarDisplay();
        }
    }
    shell_.rulers.UpdateRuler(e, scenes_.Organizer().actualScene, false);
}

}  // namespace kv::shell
