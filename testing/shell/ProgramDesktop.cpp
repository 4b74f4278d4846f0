#include "testing/shell/ProgramDesktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "kv/skin/skin_paths.h"
#include "shell/core/ScreenLevel.h"
#include "testing/FailureArtefacts.h"
#include "testing/FileBytes.h"

// Last: its macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>

extern char** environ;

namespace kv::shell::test {
using namespace std::chrono_literals;

Picture ReadBmp(const fs::path& p) {
    const std::string b = kv::test::ReadFileText(p);
    Picture pic;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return pic;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    const uint32_t offset = u32(10);
    const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    if (uint8_t(b[28]) != 24 || w <= 0 || h == 0) return pic;
    const bool bottomUp = h > 0;
    const int32_t rows = bottomUp ? h : -h;
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + stride * size_t(rows)) return pic;
    pic.width = w;
    pic.height = rows;
    pic.pixels.resize(size_t(w) * size_t(rows));
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = offset + stride * size_t(bottomUp ? rows - 1 - y : y);
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = row + size_t(x) * 3;
            pic.pixels[size_t(y) * size_t(w) + size_t(x)] =
                uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at]));
        }
    }
    return pic;
}

// A window that vanishes while it is walked (a box closing) is no error.
extern "C" int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<Box> MappedWindows(const std::string& display) {
    std::vector<Box> out;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return out;
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(d);
    std::vector<Window> todo{root};
    while (!todo.empty()) {
        const Window w = todo.back();
        todo.pop_back();
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, w, &r, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i) todo.push_back(children[i]);
            if (children) XFree(children);
        }
        XWindowAttributes a;
        if (w == root || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(d, w, root, 0, 0, &sx, &sy, &child);
        out.push_back({sx, sy, a.width, a.height});
    }
    XCloseDisplay(d);
    return out;
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

std::vector<uint32_t> Sample(kv::test::XDesktop& desk, const Place& p, int32_t step) {
    const kv::test::XDesktop::Area area = desk.ReadArea(p.x + 1, p.y + 1, p.w - 2, p.h - 2);
    std::vector<uint32_t> out;
    for (int32_t y = p.y + 1; y < p.y + p.h - 1; y += step)
        for (int32_t x = p.x + 1; x < p.x + p.w - 1; x += step) out.push_back(area.At(x, y));
    return out;
}

bool Light(uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 450; }

std::optional<std::pair<int32_t, int32_t>> LoopIn(const kv::test::XDesktop::Area& area, const Place& view) {
    constexpr int32_t kBar = 10, kInto = 7;
    for (int32_t y = view.y + 1; y < view.y + view.h - 1; y += 2) {
        int32_t run = 0;
        for (int32_t x = view.x + 1; x < view.x + view.w - 1; ++x) {
            run = Light(area.At(x, y)) ? run + 1 : 0;
            if (run == kBar) return std::pair{x - kBar + kInto, y + 3};
        }
    }
    return std::nullopt;
}

std::pair<int32_t, int32_t> FirstLoop(kv::test::XDesktop& desk, const Place& view) {
    return LoopIn(desk.ReadArea(view.x + 1, view.y + 1, view.w - 2, view.h - 2), view)
        .value_or(std::pair{view.x + 24, view.y + 12});
}

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!Near(a[i], b[i])) ++n;
    return n;
}

bool ShowsSomething(kv::test::XDesktop& desk, const Place& p, int32_t step) {
    const std::vector<uint32_t> s = Sample(desk, p, step);
    return std::any_of(s.begin(), s.end(), [&](uint32_t c) { return !Near(c, s.front()); });
}

int PlayColouredPixels(kv::test::XDesktop& desk, const Place& p) {
    int n = 0;
    const kv::test::XDesktop::Area area = desk.ReadArea(p.x + 2, p.y + 2, p.w - 4, p.h - 4);
    for (int32_t y = p.y + 2; y < p.y + p.h - 2; ++y)
        for (int32_t x = p.x + 2; x < p.x + p.w - 2; ++x) {
            const uint32_t c = area.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > 200 && g > 120 && g < 200 && b < 90) ++n;
        }
    return n;
}

namespace {

// The cache folder of the test itself ($XDG_CACHE_HOME, else ~/.cache),
// which every test of the build shares; empty when there is none.
fs::path SharedTestCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache) return cache;
    const char* userHome = std::getenv("HOME");
    return userHome && *userHome ? fs::path(userHome) / ".cache" : fs::path();
}

}  // namespace

ProgramProcess::ProgramProcess(const fs::path& home, const std::string& display, const std::string& path,
                               const std::vector<std::string>& args, bool leaks) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool keep = true;
        for (const char* drop : {"DISPLAY=", "XDG_", "SDL_VIDEODRIVER=", "ASAN_OPTIONS=", "KV_SOUND_"})
            if (v.rfind(drop, 0) == 0) keep = false;
        for (const char* drop : {"LSAN_OPTIONS=", "LD_PRELOAD="})
            if (leaks && v.rfind(drop, 0) == 0) keep = false;
        if (keep) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    env.push_back("KV_SOUND_DEVICE=null");
    env.push_back("KV_SOUND_LEVELS=" + SoundLevelLog(home).string());
    env.push_back("KV_FRAME_NOTES=" + FrameNotesFile(home).string());
    // The software GL driver keeps the shaders it compiled in the cache folder
    // it would use for the test itself, shared by every run: each new user's
    // first start would otherwise compile them all again (about 0.2 s of a
    // core each, before its first frame alone). The program's own caches
    // stay in the fresh home.
    // The driver adds its own folder name to the one given.
    if (const fs::path shared = SharedTestCacheFolder();
        std::getenv("MESA_SHADER_CACHE_DIR") == nullptr && !shared.empty())
        env.push_back("MESA_SHADER_CACHE_DIR=" + shared.string());
    // SDL's desktop libraries keep a few allocations to the end: a run that
    // asks for the leak checker reads their suppressions. The checker skips
    // thread-local blocks, whose stale ranges (libraries loaded and unloaded
    // again) crash its scan at exit.
    if (leaks) {
        // The software GL driver keeps its heap through its own globals and
        // is unloaded when the program closes its display; the checker cannot
        // read an unloaded library's data and would report that heap, so the
        // driver is loaded with the program and stays (a library loaded
        // before the sanitizer's runtime must then be allowed).
        env.push_back("ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=1:verify_asan_link_order=0");
        env.push_back(std::string("LSAN_OPTIONS=use_tls=0:suppressions=") + KV_LSAN_SUPPRESSIONS);
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
            std::error_code ec;
            if (!fs::exists(driver, ec)) continue;
            env.push_back(std::string("LD_PRELOAD=") + driver);
            break;
        }
    } else {
        env.push_back("ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=0");
    }
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = path;
    std::vector<std::string> words = args;
    std::vector<char*> argv{program.data()};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // What the program writes to its output goes to a file in the home, kept
    // when the test fails (every start appends).
    const std::string output = ProgramOutput(home).string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
}

fs::path SoundLevelLog(const fs::path& home) { return home / "sound-levels"; }

fs::path ProgramOutput(const fs::path& home) { return home / "program-output.txt"; }

fs::path FrameNotesFile(const fs::path& home) { return home / "frame-notes"; }

ProgramProcess::~ProgramProcess() {
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
}

bool ProgramProcess::WaitEnd(std::chrono::milliseconds timeout) {
    // Looked at once at least: a zero timeout asks whether it has ended.
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (pid > 0 && !ended) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(20ms);
    }
    return ended;
}

int ProgramProcess::ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string ProgramProcess::EndText() const {
    if (!ended) return "the program runs";
    if (WIFSIGNALED(status)) return "the program was ended by signal " + std::to_string(WTERMSIG(status));
    return "the program ended with status " + std::to_string(ExitCode());
}

SkinPlaces::SkinPlaces(const fs::path& programFolder, int32_t screenW, int32_t screenH, const fs::path& cacheRoot)
    : folder(programFolder) {
    kv::skin::DatabaseEnvironment env;
    env.screenSize = [screenW, screenH] { return kv::skin::ScreenSize{screenW, screenH}; };
    env.cacheRoot = cacheRoot;
    db = std::make_unique<kv::skin::ZkDataBaseMaster>(env);
    // The level the program picks: the screen's, unless MAIN would be cut.
    int32_t width = FittingLevelWidth(programFolder, "Kuvo_AM.ini", "MAIN", {screenW, screenH}, cacheRoot);
    if (width == 0) {
        const int level = kv::skin::ChooseResolutionLevel(0, {screenW, screenH}, [](int) { return true; });
        width = kv::skin::ResolutionLevels()[size_t(level - 1)].width;
    }
    bool onlyRaw = false;
    db->ReadDataBase(folder.string(), "Kuvo_AM.ini", false, width, onlyRaw);
}

const kv::skin::ZkElementRecord* SkinPlaces::Element(const std::string& name) const {
    const auto i = db->ElementNames().Find(name);
    return i ? &db->Elements()[size_t(*i)] : nullptr;
}

const kv::skin::ZkSceneRecord* SkinPlaces::Scene(const std::string& name) const {
    const auto i = db->SceneNames().Find(name);
    return i ? &db->Scenes()[size_t(*i)] : nullptr;
}

Picture SkinPlaces::PictureOf(const std::string& bitmapName) const {
    const auto i = db->BitmapNames().Find(bitmapName);
    if (!i) return {};
    const auto path =
        kv::skin::ResolveInside(folder, kv::skin::AddPaths(db->GetPicPath(), db->Bitmaps()[size_t(*i)].Path));
    return path ? ReadBmp(*path) : Picture{};
}

fs::path ProgramDesktop::ProgramFolder() { return fs::path(KV_VIMBA50).parent_path(); }

ProgramDesktop::ProgramDesktop(Options options) : options_(std::move(options)) {
    if (options_.skin && !fs::exists(ProgramFolder() / "Kuvo_AM.ini")) {
        skip_ = "the default content is not built";
        return;
    }
    desk_ = std::make_unique<kv::test::XDesktop>(kv::test::XDesktop::Options{options_.width, options_.height, true});
    if (!desk_->Running()) {
        skip_ = desk_->Why();
        return;
    }
    // An empty home of a new user: the runtime folder private, the skin's
    // record cache empty. Named by the process, not by a temporary folder's
    // random letters: a test types paths in the home into the program's
    // dialogs, and the keys it can type are lower-case letters and digits.
    home_ = fs::temp_directory_path() / ("kv-vimba50-" + options_.name + "-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    if (options_.log) {
        fs::create_directories(home_ / "config" / "Vimba50");
        std::ofstream(home_ / "config" / "Vimba50" / "spy") << "";
    }
    if (options_.skin) {
        // The rig's own reading of the skin keeps its record cache where
        // every test finds it (the cache checks each skin file it was made
        // from); the program starts on the new user's empty one.
        const fs::path shared = SharedTestCacheFolder();
        const fs::path records = shared.empty() ? home_ / "skincache" : shared / "kv-test-skin";
        fs::create_directories(records);
        skin_ = std::make_unique<SkinPlaces>(ProgramFolder(), options_.width, options_.height, records);
    }
}

ProgramDesktop::~ProgramDesktop() {
    // The screen while the program still shows it, and its logs.
    if (desk_ && kv::test::CurrentTestFailed()) {
        // A program the system ended (out of memory, say) leaves a black screen.
        if (process_ && process_->pid > 0 && process_->WaitEnd(0ms))
            std::cout << "[ ended   ] " << process_->EndText() << " before the test did" << std::endl;
        desk_->KeepScreenOfFailure();
        if (!home_.empty()) {
            kv::test::KeepFailureText(".output.txt", kv::test::ReadFileText(ProgramOutput(home_)));
            if (const std::string log = Log(); !log.empty()) kv::test::KeepFailureText(".log.txt", log);
        }
    }
    process_.reset();
    // A sanitizer's report in the program fails no test by itself: it is
    // shown, as it was when the program wrote to the test's output.
    if (!home_.empty()) {
        const std::string output = kv::test::ReadFileText(ProgramOutput(home_));
        if (output.find("Sanitizer") != std::string::npos || output.find("runtime error") != std::string::npos)
            std::cerr << output;
    }
    if (!home_.empty()) {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
}

ProgramProcess& ProgramDesktop::Launch(const std::string& path) {
    process_.reset();
    process_ = std::make_unique<ProgramProcess>(home_, desk_->DisplayName(), path.empty() ? KV_VIMBA50 : path,
                                                std::vector<std::string>{}, options_.leaks);
    return *process_;
}

bool ProgramDesktop::Start(std::chrono::milliseconds timeout) {
    if (Launch().pid <= 0) return false;
    const kv::skin::ZkElementRecord* arranger = skin_->Element("MA_MAIN");
    if (!arranger) return false;
    const Picture lit = skin_->PictureOf(arranger->Active);
    if (lit.width <= 4) return false;
    const Place p = PlaceOf("MA_MAIN");
    return Wait([&] { return Shows(p, lit, 3, 3); }, timeout);
}

bool ProgramDesktop::Terminate() {
    if (!process_ || process_->pid <= 0) return false;
    // The screen of a failure while the program still shows it: once it has
    // ended the screen is empty.
    if (desk_ && kv::test::CurrentTestFailed()) desk_->KeepScreenOfFailure();
    if (!process_->ended) ::kill(process_->pid, SIGTERM);
    return process_->WaitEnd(kv::test::kWaitBound) && process_->ExitCode() == 0;
}

int32_t ProgramDesktop::MainX() const {
    const kv::skin::ZkSceneRecord* main = skin_->Scene("MAIN");
    return main ? (options_.width - main->windowWidth) / 2 : 0;
}

int32_t ProgramDesktop::MainY() const {
    const kv::skin::ZkSceneRecord* main = skin_->Scene("MAIN");
    return main ? (options_.height - main->windowHeight) / 2 : 0;
}

Place ProgramDesktop::PlaceOf(const std::string& element, const std::string& scene) const {
    const kv::skin::ZkElementRecord* e = skin_->Element(element);
    EXPECT_TRUE(e) << element << " is not in the skin";
    const kv::skin::ZkSceneRecord* in = scene.empty() ? nullptr : skin_->Scene(scene);
    EXPECT_TRUE(scene.empty() || in) << scene << " is not in the skin";
    const int32_t sx = in ? in->windowLeft : 0, sy = in ? in->windowTop : 0;
    return e ? Place{MainX() + sx + e->left, MainY() + sy + e->top, e->width, e->height} : Place{0, 0, 0, 0};
}

bool ProgramDesktop::Shows(const Place& p, const Picture& pic, int32_t px, int32_t py) {
    return Near(desk_->GetPixel(p.x + px, p.y + py), pic.At(px, py));
}

std::string ProgramDesktop::ShowsSeen(const Place& p, const Picture& pic, int32_t px, int32_t py) {
    return "screen " + kv::test::PixelText(desk_->GetPixel(p.x + px, p.y + py)) + ", picture " +
           kv::test::PixelText(pic.At(px, py));
}

::testing::AssertionResult ProgramDesktop::ShowsElement(const std::string& name, int32_t left, int32_t top,
                                                        bool active) {
    const kv::skin::ZkElementRecord* e = skin_->Element(name);
    if (!e) return ::testing::AssertionFailure() << name << " is not in the skin";
    const Picture pic = skin_->PictureOf(active ? e->Active : e->Passive);
    if (pic.width != e->width || pic.height != e->height)
        return ::testing::AssertionFailure() << name << ": no picture of the element's size";
    for (const auto& [px, py] :
         {std::pair{3, 3}, {e->width - 4, 3}, {3, e->height - 4}, {e->width - 4, e->height - 4}, {1, e->height / 2}}) {
        const uint32_t screen = desk_->GetPixel(left + e->left + px, top + e->top + py);
        if (!Near(screen, pic.At(px, py)))
            return ::testing::AssertionFailure() << name << " at " << px << "," << py << ": screen " << std::hex
                                                 << screen << " picture " << pic.At(px, py);
    }
    return ::testing::AssertionSuccess();
}

bool ProgramDesktop::Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return kv::test::PollUntil(done, kv::test::WaitOptions{.bound = timeout, .rest = 50ms});
}

::testing::AssertionResult ProgramDesktop::WaitFor(std::string_view awaited, const std::function<bool()>& done,
                                                   const std::function<std::string()>& seen) {
    return kv::test::WaitFor(awaited, done, seen, kv::test::WaitOptions{.rest = 50ms});
}

std::optional<kv::window::FrameCount> ProgramDesktop::Frames() const {
    return kv::window::FrameNotes::Read(FrameNotesFile(home_).string());
}

std::string ProgramDesktop::FramesText() const {
    const std::optional<kv::window::FrameCount> f = Frames();
    // The notes stay as the program left them: one that is gone says so.
    std::string ended;
    if (process_ && process_->pid > 0 && process_->WaitEnd(0ms)) ended = ", " + process_->EndText();
    if (!f) return "no frames noted" + ended;
    return std::to_string(f->presented) + " frames presented, " + std::to_string(f->passes) + " passes" +
           (f->animating ? ", a window moving by itself" : "") + ended;
}

namespace {

// The program has read what was sent before the mark once a pass began after
// it: the second frame presented since (the first may end a pass that began
// before), or the third pass begun.
bool TakenIn(const kv::window::FrameCount& mark, const kv::window::FrameCount& now) {
    return now.presented >= mark.presented + 2 || now.passes >= mark.passes + 3;
}

}  // namespace

::testing::AssertionResult ProgramDesktop::SceneElementShown(const std::string& scene, const std::string& element,
                                                             bool active) {
    const kv::skin::ZkSceneRecord* s = skin_->Scene(scene);
    if (s == nullptr) return ::testing::AssertionFailure() << scene << " is not in the skin";
    return ShowsElement(element, MainX() + s->windowLeft, MainY() + s->windowTop, active);
}

bool ProgramDesktop::SceneShows(const std::string& scene, const std::string& element, bool active) {
    EXPECT_TRUE(skin_->Scene(scene)) << scene << " is not in the skin";
    return bool(SceneElementShown(scene, element, active));
}

::testing::AssertionResult ProgramDesktop::WaitSceneShows(const std::string& scene, const std::string& element,
                                                          bool active) {
    return WaitFor(
        element + (active ? " lit" : " dark") + " in " + scene, [&] { return SceneShows(scene, element, active); },
        [&] { return std::string(SceneElementShown(scene, element, active).message()); });
}

void ProgramDesktop::Press(const std::string& scene, const std::string& element) {
    Click(PlaceOf(element, scene));
    desk_->MoveTo(2, 2);
}

::testing::AssertionResult ProgramDesktop::OpenScene(const std::string& key, const std::string& scene,
                                                     const std::string& element) {
    Click(PlaceOf(key));
    return WaitSceneShows(scene, element, false);
}

::testing::AssertionResult ProgramDesktop::Settled(const Place& p, int32_t step) {
    std::vector<uint32_t> last;
    return WaitForStill(
        "the place holding still", [&] { return Sample(*desk_, p, step); }, last, AnyLook{},
        [](const std::vector<uint32_t>& now) { return std::to_string(now.size()) + " looks, still changing"; });
}

::testing::AssertionResult ProgramDesktop::WaitSongNameShown(int32_t step) {
    const Place name = PlaceOf("MA_DISPLAY_NAME");
    std::vector<uint32_t> last;
    return WaitForStill(
        "the song's name shown", [&] { return Sample(*desk_, name, step); }, last,
        [](const std::vector<uint32_t>& s) {
            return std::any_of(s.begin(), s.end(), [&](uint32_t c) { return !Near(c, s.front()); });
        },
        [](const std::vector<uint32_t>& s) {
            const auto ink = std::count_if(s.begin(), s.end(), [&](uint32_t c) { return !Near(c, s.front()); });
            return std::to_string(ink) + " of " + std::to_string(s.size()) + " looks unlike the box's first";
        });
}

::testing::AssertionResult ProgramDesktop::WaitTakenIn(std::string_view awaited) {
    // Before the program writes its first note, the first note it writes is
    // the mark: later, not earlier, than the input.
    std::optional<kv::window::FrameCount> mark = Frames();
    return WaitFor(
        awaited,
        [&] {
            // A program that ended (the click said Yes to the end question)
            // takes nothing in any more.
            if (process_ && process_->WaitEnd(0ms)) return true;
            const std::optional<kv::window::FrameCount> now = Frames();
            if (!mark) {
                mark = now;
                return false;
            }
            return now && TakenIn(*mark, *now);
        },
        [&] { return FramesText(); });
}

void ProgramDesktop::Click(const Place& p) {
    desk_->MoveTo(p.Cx(), p.Cy());
    EXPECT_TRUE(WaitTakenIn("the pointer on the place clicked"));
    desk_->Click(p.Cx(), p.Cy());
}

::testing::AssertionResult ProgramDesktop::Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int steps) {
    desk_->MoveTo(x0, y0);
    if (auto r = WaitTakenIn("the pointer at the drag's start"); !r) return r;
    desk_->Press(1);
    if (auto r = WaitTakenIn("the press at the drag's start"); !r) return r;
    for (int k = 1; k <= steps; ++k) {
        desk_->MoveTo(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
        if (auto r = WaitTakenIn("step " + std::to_string(k) + " of the drag"); !r) return r;
    }
    desk_->Release(1);
    return WaitTakenIn("the release at the drag's end");
}

void ProgramDesktop::CtrlKey(const std::string& key) {
    desk_->KeyDown("Control_L");
    desk_->GetKey(key);
    desk_->KeyUp("Control_L");
}

void ProgramDesktop::Type(const std::string& text) {
    for (char c : text) desk_->GetKey(std::string(1, c));
}

bool ProgramDesktop::Grab(const std::string& step) {
    const fs::path grabs = KV_ARTEFACTS_DIR;
    std::error_code ec;
    fs::create_directories(grabs, ec);
    return desk_->SaveScreen((grabs / GrabName(step)).string());
}

std::string ProgramDesktop::GrabName(const std::string& step) const {
    // Tests of one program run side by side under ctest -j with the same
    // rig name: the running test's own name keeps their screens apart.
    std::string test;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "." + info->name() + "-";
        for (char& c : test)
            if (c == '/') c = '_';
    }
    return options_.name + "-" + test + step + ".ppm";
}

std::string ProgramDesktop::Log() const {
    return kv::test::ReadFileText(home_ / "cache" / "Vimba50" / "Protokoll.txt");
}

}  // namespace kv::shell::test
