#pragma once
// The real program on a private X desktop (Xvfb with openbox) for the
// program's desktop tests: a fresh home of a new user (per-user folders in a
// temporary folder, removed at the end), the default skin read as the
// program reads it on that screen so that element places come from the skin
// database, the program started and waited for until MAIN is on the screen,
// XTest input at element places, screen grabs kept in the build's artefact
// folder, and the program ended.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kv/skin/database.h"
#include "platform/window/FrameNotes.h"
#include "testing/WaitFor.h"
#include "testing/XDesktop.h"

// Skips the test when the program cannot run here (no content, no X server).
#define KV_SKIP_UNLESS_RUNNING(desktop) \
    if (!(desktop).SkipReason().empty()) GTEST_SKIP() << (desktop).SkipReason()

namespace kv::shell::test {

namespace fs = std::filesystem;

// A 24-bit BMP as the content generator writes it; 0xRRGGBB per pixel.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Picture ReadBmp(const fs::path& p);

// A rectangle in screen pixels.
struct Place {
    int32_t x, y, w, h;
    int32_t Cx() const { return x + w / 2; }
    int32_t Cy() const { return y + h / 2; }
};

// A mapped window in screen coordinates.
struct Box {
    int x, y, w, h;
};
// Every mapped window on the screen (frames and clients alike).
std::vector<Box> MappedWindows(const std::string& display);

// Two colours within 2 per channel.
bool Near(uint32_t a, uint32_t b);

// Every step-th pixel inside a place's one-pixel border, row by row: what a
// place shows, to compare one look with another (a look that skips pixels is
// quick enough to repeat while waiting for a change).
std::vector<uint32_t> Sample(kv::test::XDesktop& desk, const Place& p, int32_t step);
// A light pixel: a clip's or a loop's body against the dark look.
bool Light(uint32_t c);
// Where the first loop of a pool listing shows: the first run of light
// pixels as wide as a loop's title bar, row by row, moved a little into the
// loop (the pool's caption line above the view has light letters, the
// view's background faint waves).
std::pair<int32_t, int32_t> FirstLoop(kv::test::XDesktop& desk, const Place& view);
// The same point in a look read before; none when the view shows no loop.
std::optional<std::pair<int32_t, int32_t>> LoopIn(const kv::test::XDesktop::Area& area, const Place& view);
// How many of two looks' pixels differ (a look longer than the other counts
// its extra pixels).
size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// Whether a place shows more than one colour.
bool ShowsSomething(kv::test::XDesktop& desk, const Place& p, int32_t step);

// Pixels of the bar ruler's play colour (the default skin's orange) in a place.
int PlayColouredPixels(kv::test::XDesktop& desk, const Place& p);

// One run of the program, spawned with the given home's XDG folders on the
// given display, playing through the null sound device, which logs its
// levels into the home (SoundLevelLog); killed if it is still running when
// this goes.
struct ProgramProcess {
    pid_t pid = 0;
    int status = -1;
    bool ended = false;

    // args follow the program's name on its command line.
    // With leaks, the program's leak checker stays on and reports at exit
    // (testing/lsan.supp holds the system libraries' own).
    ProgramProcess(const fs::path& home, const std::string& display, const std::string& path,
                   const std::vector<std::string>& args = {}, bool leaks = false);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    // True once it ended within the time.
    bool WaitEnd(std::chrono::milliseconds timeout);
    int ExitCode() const;
    // How it ended ("... by signal 9"), for a failure's message.
    std::string EndText() const;
};

// Where the program's null sound device logs the peak of each 10 ms tick
// that played something (nothing while nothing plays).
fs::path SoundLevelLog(const fs::path& home);
// Where the program notes how far it has drawn (platform/window/FrameNotes.h).
fs::path FrameNotesFile(const fs::path& home);
// Where a run of the program writes its standard output and error.
fs::path ProgramOutput(const fs::path& home);

// The default skin as the program reads it on a screen of the given size.
struct SkinPlaces {
    std::unique_ptr<kv::skin::ZkDataBaseMaster> db;
    fs::path folder;
    SkinPlaces(const fs::path& programFolder, int32_t screenW, int32_t screenH, const fs::path& cacheRoot);
    const kv::skin::ZkElementRecord* Element(const std::string& name) const;
    const kv::skin::ZkSceneRecord* Scene(const std::string& name) const;
    Picture PictureOf(const std::string& bitmapName) const;
};

class ProgramDesktop {
public:
    struct Options {
        int width = 1700;
        int height = 1100;
        // Names the home folder and prefixes the grabs.
        std::string name = "desktop";
        // The debug log (Protokoll.txt) is written.
        bool log = false;
        // The program's default skin is needed (and read for element places).
        bool skin = true;
        // The program's leak checker reports at its exit (off by default:
        // a program a test kills or that ends by a signal reports nothing
        // useful, and most tests look at other things).
        bool leaks = false;
    };
    explicit ProgramDesktop(Options options);
    ~ProgramDesktop();
    ProgramDesktop(const ProgramDesktop&) = delete;
    ProgramDesktop& operator=(const ProgramDesktop&) = delete;

    // Empty when the program can run here, else why not (for GTEST_SKIP).
    const std::string& SkipReason() const { return skip_; }

    kv::test::XDesktop& Desk() { return *desk_; }
    const fs::path& Home() const { return home_; }
    // The built program's folder.
    static fs::path ProgramFolder();
    // The user's data folder of the program ($XDG_DATA_HOME/Vimba50).
    fs::path Data() const { return home_ / "data" / "Vimba50"; }
    SkinPlaces& Skin() { return *skin_; }
    int Width() const { return options_.width; }
    int Height() const { return options_.height; }

    // Starts the program (another executable when given); the process is
    // this desktop's until the next start.
    ProgramProcess& Launch(const std::string& path = "");
    ProgramProcess& Process() { return *process_; }
    // Starts the program and waits until MAIN shows its arranger button lit.
    bool Start(std::chrono::milliseconds timeout = kv::test::kWaitBound);
    // Ends it with a termination signal: true when it ended with status 0.
    bool Terminate();

    // MAIN's top left corner on the screen (MAIN is centred).
    int32_t MainX() const;
    int32_t MainY() const;
    // Where an element lies on the screen: in MAIN, or in a scene laid into
    // MAIN at the scene window's place.
    Place PlaceOf(const std::string& element, const std::string& scene = "") const;
    // Whether the screen shows the picture's pixel at a place.
    bool Shows(const Place& p, const Picture& pic, int32_t px, int32_t py);
    // What a wait on Shows saw: the screen's pixel beside the picture's.
    std::string ShowsSeen(const Place& p, const Picture& pic, int32_t px, int32_t py);
    // The element's passive or active picture at its inset corners and the
    // middle of its left edge, with the element's window at left, top.
    ::testing::AssertionResult ShowsElement(const std::string& name, int32_t left, int32_t top, bool active);
    // An element of a scene shows its passive (or active) picture where the
    // scene lies on MAIN; the wait for it, and a click on it after which the
    // pointer leaves, so that it shows its state without the rollover glow.
    bool SceneShows(const std::string& scene, const std::string& element, bool active);
    ::testing::AssertionResult WaitSceneShows(const std::string& scene, const std::string& element, bool active);
    void Press(const std::string& scene, const std::string& element);
    // A key of MAIN clicked, then the wait until the scene it opens shows one
    // of its elements dark.
    ::testing::AssertionResult OpenScene(const std::string& key, const std::string& scene, const std::string& element);

    // Waits for a condition, polling every 50 ms (a loaded machine starts the
    // program slowly: the default is the one generous bound of every wait,
    // testing/WaitFor.h; it only waits longer).
    static bool Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout = kv::test::kWaitBound);
    // The same wait, whose failure names what was awaited and, when seen is
    // given, what it described at the last look.
    static ::testing::AssertionResult WaitFor(std::string_view awaited, const std::function<bool()>& done,
                                              const std::function<std::string()>& seen = {});
    // A screen pixel once it holds still: a hover glow left by the pointer
    // fades at the program's pace, whatever the machine's load.
    uint32_t SettledPixel(int32_t x, int32_t y);

    // ---- how far the program has drawn
    // The frames it has presented and the passes of its loop; none before
    // its first window.
    std::optional<kv::window::FrameCount> Frames() const;
    // Waits until two looks agree across at least one frame the program
    // presented after the first of them and the pass after the one that ran
    // then (or, when it draws nothing, three passes of its loop, after which
    // everything it had to draw when the first look was taken is drawn), and
    // accept holds for what they show:
    // a look that merely came before the program's next frame is never
    // taken for a picture at rest. last keeps the last look, which a
    // failure words with describe.
    struct AnyLook {
        template <class T>
        bool operator()(const T&) const {
            return true;
        }
    };
    struct PrintedLook {
        template <class T>
        std::string operator()(const T& look) const {
            return ::testing::PrintToString(look);
        }
    };
    template <class Look, class Accept = AnyLook, class Describe = PrintedLook>
    ::testing::AssertionResult WaitForStill(std::string_view awaited, Look look, decltype(look())& last,
                                            Accept accept = {}, Describe describe = {},
                                            std::chrono::milliseconds bound = kv::test::kWaitBound);
    // What Frames says, in words.
    std::string FramesText() const;
    // The song is up once its name shows in MAIN's name box and holds still
    // across a frame (a box drawn half way at the start is not a name).
    ::testing::AssertionResult WaitSongNameShown(int32_t step = 3);
    // Waits until the program has taken in what happened before the call (a
    // pointer moved, say): two frames presented, or three passes of its loop.
    ::testing::AssertionResult WaitTakenIn(std::string_view awaited);
    // Waits until a place shows the same across a frame the program drew
    // (or three passes without one): a view refilled after a click has drawn
    // its new content, a time display has stopped.
    ::testing::AssertionResult Settled(const Place& p, int32_t step);
    // Moves there, waits until the program has taken the move in (its
    // rollover), and clicks.
    void Click(const Place& p);
    // Presses at one place, moves in steps to another and lets go, each step
    // (the pointer there, the press, each move, the release) taken in by the
    // program before the next: on a busy machine a drag whose steps come
    // faster than the program looks starts nothing.
    ::testing::AssertionResult Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int steps = 12);
    // A key with Ctrl held.
    void CtrlKey(const std::string& key);
    // Letters and digits typed one by one.
    void Type(const std::string& text);
    // The name dialog a Ctrl key opens over the middle of MAIN (save,
    // export): it shows once that spot changes, takes the name as typed (any
    // printable text) and Return; true once file exists and the dialog has
    // gone. A dialog that stays is closed with Esc.
    bool ThroughNameDialog(const std::string& key, const std::string& name, const fs::path& file);
    // The whole screen as artefacts/screens/<name>-<step>.ppm; false when it
    // could not be written.
    // The file a grab of this step is written to, below the artefacts folder.
    std::string GrabName(const std::string& step) const;
    bool Grab(const std::string& step);
    // The debug log so far.
    std::string Log() const;

    // ---- MAIN's rows, scrollers and questions (ProgramDesktopMain.cpp)
    // A track's row in the arranger window (tracks 1 to 9).
    Place TrackRow(int track) const;
    // Whether a track's row shows a clip's light body within a bar of the
    // ruler (bars 1 to 20): a row's grid marks light few pixels.
    bool ShowsClipAt(int track, int bar);
    // Where the head of a horizontal scroller is drawn for a value (0..1).
    static int32_t HeadX(const Place& s, double value) { return s.x + s.h / 2 + int32_t((s.w - s.h) * value); }
    // Where the screen shows a scroller's head: the middle of the place along
    // its row that matches the head picture's middle row best (-1: nowhere).
    int32_t DrawnHeadX(const std::string& element, const std::string& scene);
    // The pixels along a place's middle row: what a scroller shows.
    std::vector<uint32_t> Row(const Place& s);
    // The message box (of the end question and of the question after it) is up.
    ::testing::AssertionResult BoxMessage();
    bool BoxShown() { return bool(BoxMessage()); }
    // A button of the message box.
    void PressBox(const std::string& button);
    // The close button, Yes to the end question and, for a song with edits,
    // Yes to dropping them: true once the program ended with status 0.
    bool EndThroughQuestions();
    // The recording studio's Ctrl+S: the offered name cleared from the name
    // dialog's field, the name typed, Return.
    ::testing::AssertionResult NameTheTake(const std::string& name);
    // Keys typed now reach MAIN: the window manager has made a window of the
    // program that covers MAIN the active one. After a dialog or a box of its
    // own closed, the keyboard comes back to MAIN only once the window
    // manager hands it over; a key typed before goes elsewhere.
    ::testing::AssertionResult WaitKeysReachMain();
    // A CD grab ended as a user ends it: the studio's stop ends the take,
    // the CD's stop the playing, until the CD keys show it stopped.
    ::testing::AssertionResult StopTheGrab();

    // ---- what reaches the sound output
    // The peaks the program's sound output played, one a tick, from the
    // first start on.
    std::vector<int> SoundLevels() const;
    // A tick after the first `from` peaked above a quiet sound's level
    // (-30 dBFS) within the time: something was heard.
    bool SoundRises(size_t from, std::chrono::milliseconds timeout = kv::test::kWaitBound);
    // The output fell silent within the time: a second of ticks that all
    // stayed below a whisper, or a second without ticks (nothing plays).
    bool SoundFalls(std::chrono::milliseconds timeout = kv::test::kWaitBound);

    // ---- what the sample pool's test needs
    // A point inside the first loop the pool's archive view shows (a clip's
    // light body), once two looks at the whole view across a newly
    // presented frame agree (a refilled view flies its loops in) and no
    // window moves by itself; none when the view showed none at rest within
    // the time.
    // Each look reads the view; the whole screen is kept as the step's grab.
    std::optional<std::pair<int32_t, int32_t>> SettledLoop(const Place& view, const std::string& step,
                                                           std::chrono::milliseconds timeout = kv::test::kWaitBound);
    // A pool listing drawn and at rest in the same way, its first loop found
    // by its title bar (FirstLoop): the view's textured background alone
    // already shows more than one colour and holds still for a while before
    // the loops fly in, and a press while they fly only ends the flight.
    ::testing::AssertionResult SettledListing(const Place& view);
    // The whole screen, read at once and kept as Grab keeps it (empty when
    // it could not be read): for looking over a large place at once.
    Picture Screen(const std::string& step);

private:
    // The pool view at rest with a loop that find sees in a look of it (none
    // when the wait ran out; loop keeps what the last look found).
    using LoopFinder = std::function<std::optional<std::pair<int32_t, int32_t>>(const kv::test::XDesktop::Area&)>;
    ::testing::AssertionResult ViewAtRest(const Place& view, const LoopFinder& find,
                                          std::optional<std::pair<int32_t, int32_t>>& loop,
                                          std::chrono::milliseconds timeout);
    // ShowsElement for an element of a scene where the scene lies on MAIN.
    ::testing::AssertionResult SceneElementShown(const std::string& scene, const std::string& element, bool active);

    Options options_;
    std::string skip_;
    std::unique_ptr<kv::test::XDesktop> desk_;
    fs::path home_;
    std::unique_ptr<SkinPlaces> skin_;
    std::unique_ptr<ProgramProcess> process_;
};

template <class Look, class Accept, class Describe>
::testing::AssertionResult ProgramDesktop::WaitForStill(std::string_view awaited, Look look, decltype(look())& last,
                                                        Accept accept, Describe describe,
                                                        std::chrono::milliseconds bound) {
    last = look();
    // Read after the look: a frame counted later came after it.
    std::optional<kv::window::FrameCount> mark = Frames();
    return kv::test::WaitFor(
        awaited,
        [&] {
            const std::optional<kv::window::FrameCount> now = Frames();
            // A frame may be presented in the middle of a pass (a button
            // painted as a click is handled, before the rest of the handler
            // changes what a view shows): the pass that ran at the look has
            // ended and a whole pass after it, too.
            if (!mark || !now || now->passes < mark->passes + 2 ||
                (now->presented == mark->presented && now->passes < mark->passes + 3)) {
                if (!mark) mark = now;
                return false;
            }
            auto seen = look();
            mark = Frames();
            const bool still = seen == last && accept(std::as_const(seen));
            last = std::move(seen);
            return still;
        },
        [&] { return "the last look " + describe(std::as_const(last)) + ", " + FramesText(); },
        kv::test::WaitOptions{.bound = bound, .rest = std::chrono::milliseconds(50)});
}

// ---- songs made before the program starts
// A song of the program's tuning tone (a steady 440 Hz sine at half scale,
// the same on both channels) on track 1 for two bars, made and saved by the
// program's own bridge library in the program's mix container; the bridge
// is loaded without a display. False when it could not be written.
bool WriteToneSong(const fs::path& programFolder, const fs::path& mix);
// The same tone for `bars` bars (two-bar clips end to end): a song that
// plays on while a test on a busy machine makes its checks.
bool WriteToneSong(const fs::path& programFolder, const fs::path& mix, int bars);
// The tone song of `bars` bars with the pool's Sky on the animator's
// background track and its Cube on the first object track, both as long as
// the song: a song whose 3D view shows pictures that move with the music.
bool WriteAnimatedToneSong(const fs::path& programFolder, const fs::path& mix, int bars);

}  // namespace kv::shell::test
