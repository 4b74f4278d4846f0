// Every button of every scene a new user can reach from MAIN, clicked once in
// the real program on a fresh home: the program goes on answering after each
// click and ends cleanly, without a leak, when the user ends it. The scenes
// are found as the user finds them, from the skin database the program
// reads: MAIN's scene keys name the window of the scene they open, and a
// scene whose own elements show once a click is over is a scene that click
// opened, walked in turn the same way. The walk runs in parts, one program
// each: MAIN's own buttons, and each scene key with all it opens. A box,
// menu or file chooser a click opens is closed as a user closes it before
// the next click. Each click notes whether anything answered it (the screen
// outside the button, also while held, a window, the sound, the log or the
// files); the buttons that changed nothing are printed, and the screens of
// each scene kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// The boxes the program opens over its scenes: their buttons answer a
// question (the end question's Yes ends the program), so the walk uses them
// only to close a box a click opened.
const std::set<std::string> kBoxes = {"DIALOGBOX", "PROGRESSBOX"};
// Buttons the walk does not click among the others, and why.
struct Held {
    const char* button;
    const char* why;
};
constexpr Held kHeld[] = {
    {"MA_CLOSE", "ends the program: pressed at the very end, the way a user ends it"},
};

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One step on the way to a scene: a click on a button of a scene on the way,
// or (menu) the last row of the menu that button opens.
struct Step {
    std::string button;
    bool lastMenuRow = false;
};

struct Found {
    std::string scene;
    std::vector<Step> path;
    // The scenes the path passes through, from MAIN on.
    std::vector<std::string> via;
};

// What a click changed.
struct Answer {
    std::string button, scene;
    std::string what;  // empty: nothing
    bool ownLook = false;
};

class EveryButtonDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "walk", .log = true, .leaks = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    // ---- the skin's scenes and elements
    const kv::skin::ZkSceneRecord* SceneRecord(const std::string& name) { return run.Skin().Scene(name); }
    // Looked up once a scene: the walk asks for a scene's elements at each
    // look it matches against the scenes.
    const std::vector<const kv::skin::ZkElementRecord*>& ElementsOf(const std::string& scene) {
        const std::string upper = Upper(scene);
        auto it = elementsOf_.find(upper);
        if (it != elementsOf_.end()) return it->second;
        std::vector<const kv::skin::ZkElementRecord*> out;
        const auto& all = run.Skin().db->Elements();
        for (size_t i = 1; i < all.size(); ++i)
            if (Upper(all[i].scene) == upper) out.push_back(&all[i]);
        return elementsOf_.emplace(upper, std::move(out)).first->second;
    }
    static bool IsButton(const kv::skin::ZkElementRecord& e) {
        return e.Buttonsubtyp.rfind("BUTTON", 0) == 0 && e.Buttonsubtyp.find("notouch") == std::string::npos;
    }
    Place PlaceIn(const kv::skin::ZkElementRecord& e, const std::string& scene) {
        const kv::skin::ZkSceneRecord* s = SceneRecord(scene);
        const int32_t sx = s ? s->windowLeft : 0, sy = s ? s->windowTop : 0;
        return {run.MainX() + sx + e.left, run.MainY() + sy + e.top, e.width, e.height};
    }
    const Picture& PictureOf(const std::string& bitmap) {
        auto it = pictures_.find(bitmap);
        if (it == pictures_.end()) it = pictures_.emplace(bitmap, run.Skin().PictureOf(bitmap)).first;
        return it->second;
    }

    // ---- looks at the whole screen
    struct Screen {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px;
        uint32_t At(int32_t x, int32_t y) const {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : px[size_t(y) * size_t(w) + size_t(x)];
        }
        bool operator==(const Screen&) const = default;
    };
    Screen Look() {
        Screen s;
        LookInto(s);
        return s;
    }
    // A look into a screen kept for it: the waits that look again and again
    // read into the same memory.
    void LookInto(Screen& s) {
        s.w = run.Width();
        s.h = run.Height();
        Desk().GetArea(0, 0, s.w, s.h, s.px);
    }
    // A look for a wait's check, into the one buffer kept for those (valid
    // until the next Peek).
    const Screen& Peek() {
        LookInto(peek_);
        return peek_;
    }

    // The element shows one of its pictures at its place (an element whose
    // pictures the skin lacks counts as shown: nothing tells otherwise).
    enum class Shown { Yes, No, NoPicture };
    Shown ShowsOn(const Screen& s, const kv::skin::ZkElementRecord& e, const std::string& scene) {
        const Place p = PlaceIn(e, scene);
        bool any = false;
        for (const std::string* bitmap : {&e.Passive, &e.Active, &e.PassiveRollover, &e.ActiveRollover}) {
            if (bitmap->empty()) continue;
            const Picture& pic = PictureOf(*bitmap);
            if (pic.width != e.width || pic.height != e.height || e.width < 8 || e.height < 8) continue;
            any = true;
            bool all = true;
            // Corners and the left edge: the program writes a caption over
            // the middle.
            for (const auto& [px, py] :
                 {std::pair{3, 3}, {e.width - 4, 3}, {3, e.height - 4}, {e.width - 4, e.height - 4}, {1, e.height / 2}})
                if (!Near(s.At(p.x + px, p.y + py), pic.At(px, py))) all = false;
            if (all) return Shown::Yes;
        }
        return any ? Shown::No : Shown::NoPicture;
    }
    // Where no element of another scene lies: what tells that scene apart on
    // the screen (the generators of one layout have none).
    bool Distinctive(const kv::skin::ZkElementRecord& e) {
        if (distinct_.empty()) {
            std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::set<std::string>> at;
            const auto& all = run.Skin().db->Elements();
            for (size_t i = 1; i < all.size(); ++i) {
                const Place p = PlaceIn(all[i], Upper(all[i].scene));
                at[{p.x, p.y, p.w, p.h}].insert(Upper(all[i].scene));
            }
            for (size_t i = 1; i < all.size(); ++i) {
                const Place p = PlaceIn(all[i], Upper(all[i].scene));
                distinct_[&all[i]] = at[{p.x, p.y, p.w, p.h}].size() == 1;
            }
        }
        return distinct_[&e];
    }
    bool HasDistinctive(const std::string& scene) {
        for (const auto* e : ElementsOf(scene))
            if (Distinctive(*e)) return true;
        return false;
    }
    // The element shows its lit picture.
    bool LitOn(const Screen& s, const kv::skin::ZkElementRecord& e, const std::string& scene) {
        const Picture& pic = PictureOf(e.Active);
        if (e.Active.empty() || pic.width != e.width || pic.height != e.height) return false;
        const Place p = PlaceIn(e, scene);
        for (const auto& [px, py] : {std::pair{3, 3}, {e.width - 4, 3}, {3, e.height - 4}, {e.width - 4, e.height - 4}})
            if (!Near(s.At(p.x + px, p.y + py), pic.At(px, py))) return false;
        return true;
    }
    // A scene shows when at least half of its buttons and texts with
    // pictures show (not its panels, which look alike in every scene); of
    // those only the ones no other scene has at their place, when it has any.
    std::pair<int, int> SceneMatch(const Screen& s, const std::string& scene) {
        int with = 0, shown = 0;
        const bool distinctOnly = HasDistinctive(scene);
        for (const auto* e : ElementsOf(scene)) {
            if (e->State == "invisible" || e->Buttonsubtyp.rfind("BUTTON", 0) != 0) continue;
            if (distinctOnly && !Distinctive(*e)) continue;
            const Shown r = ShowsOn(s, *e, scene);
            if (r == Shown::NoPicture) continue;
            ++with;
            if (r == Shown::Yes) ++shown;
        }
        return {shown, with};
    }
    bool SceneOn(const Screen& s, const std::string& scene) {
        const auto [shown, with] = SceneMatch(s, scene);
        return with > 0 && 3 * shown >= 2 * with;
    }
    std::set<std::string> ScenesOn(const Screen& s) {
        std::set<std::string> out;
        for (size_t i = 1; i < run.Skin().db->Scenes().size(); ++i) {
            const std::string name = Upper(run.Skin().db->Scenes()[i].name);
            if (name != "MAIN" && SceneOn(s, name)) out.insert(name);
        }
        return out;
    }

    // ---- waits counted in the program's own frames
    // Looks until two agree across a frame the program drew (or three passes
    // of its loop), at most `rounds` times: a scene that animates (a playing
    // song, a 3D view) never holds still, and the last look is taken then.
    Screen Settled(int rounds = 4) {
        Screen last = Look();
        Screen now;
        for (int r = 0; r < rounds; ++r) {
            EXPECT_TRUE(run.WaitTakenIn("a frame after a look"));
            LookInto(now);
            if (now == last) return now;
            std::swap(last, now);
        }
        return last;
    }
    // The program still runs and answers: it presents a frame or passes its
    // loop within the one bound of every wait.
    ::testing::AssertionResult Answering(const std::string& after) {
        if (run.Process().WaitEnd(0ms))
            return ::testing::AssertionFailure() << run.Process().EndText() << " after " << after;
        const std::optional<kv::window::FrameCount> mark = run.Frames();
        return ProgramDesktop::WaitFor(
            "the program answering after " + after,
            [&] {
                if (run.Process().WaitEnd(0ms)) return false;
                const auto now = run.Frames();
                return mark && now && (now->presented > mark->presented || now->passes > mark->passes);
            },
            [&] { return run.FramesText(); });
    }

    // ---- what else a click may change
    struct Traces {
        size_t windows = 0, log = 0, sound = 0;
        std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
        bool operator==(const Traces&) const = default;
    };
    Traces TracesNow() {
        Traces t;
        t.windows = MappedWindows(Desk().DisplayName()).size();
        std::error_code ec;
        t.log = size_t(fs::file_size(run.Home() / "cache" / "Vimba50" / "Protokoll.txt", ec));
        if (ec) t.log = 0;
        t.sound = size_t(fs::file_size(SoundLevelLog(run.Home()), ec));
        if (ec) t.sound = 0;
        for (const char* folder : {"data", "config"}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(run.Home() / folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                std::error_code fe;
                if (!it->is_regular_file(fe)) continue;
                t.files[it->path().string()] = {it->file_size(fe), it->last_write_time(fe)};
            }
        }
        return t;
    }
    static std::string Differs(const Traces& a, const Traces& b) {
        if (b.windows > a.windows) return "a window opened";
        if (b.windows < a.windows) return "a window closed";
        if (b.sound > a.sound) return "sound played";
        if (b.files != a.files) return "files changed";
        if (b.log != a.log) return "the log grew";
        return "";
    }

    // ---- boxes, menus and choosers
    // The message box shows: clearly, or as a box that only tells, which
    // hides its other keys and texts and shows its first key alone.
    bool DialogOn(const Screen& s) {
        if (SceneOn(s, "DIALOGBOX")) return true;
        const kv::skin::ZkElementRecord* ok = run.Skin().Element("DB_BUTTON1");
        return ok && StillOn(s, "DIALOGBOX") && ShowsOn(s, *ok, "DIALOGBOX") == Shown::Yes;
    }
    bool BoxOn(const Screen& s) {
        for (const std::string& box : kBoxes)
            if (box == "DIALOGBOX" ? DialogOn(s) : SceneOn(s, box)) return true;
        return false;
    }
    // The key that closes the box shown without a yes: its second key, or
    // the only key of a box that only tells.
    const kv::skin::ZkElementRecord* BoxCloser(const Screen& s, bool dialog) {
        if (!dialog) return run.Skin().Element("PB_CANCEL");
        const kv::skin::ZkElementRecord* no = run.Skin().Element("DB_BUTTON2");
        if (no && ShowsOn(s, *no, "DIALOGBOX") == Shown::Yes) return no;
        return run.Skin().Element("DB_BUTTON1");
    }
    // Whatever a click opened over the scenes is closed as a user closes it:
    // Esc first, then the box's closing key. The key is needed: the program
    // takes no Esc for a while after an export, and the box that tells how
    // the export went shows within that while.
    // True once the windows are as before and no box shows.
    ::testing::AssertionResult CloseWhatOpened(size_t windows, const std::string& after) {
        for (int attempt = 0;; ++attempt) {
            const Screen& s = Peek();
            const bool dialog = DialogOn(s), progress = SceneOn(s, "PROGRESSBOX");
            const size_t now = MappedWindows(Desk().DisplayName()).size();
            const bool credits = SceneOn(s, "IMPRESSUM");
            if (!dialog && !progress && now <= windows && !credits) return ::testing::AssertionSuccess();
            if (attempt == 6)
                return ::testing::AssertionFailure()
                       << "after " << after << " a box or window stays open (" << now << " windows, " << windows
                       << " before; dialog " << dialog << ", progress " << progress << ")";
            run.Grab("opened-by-" + after + "-" + std::to_string(attempt));
            if (attempt % 2 == 0 || (!dialog && !progress)) {
                Desk().GetKey("Escape");
            } else {
                const std::string scene = dialog ? "DIALOGBOX" : "PROGRESSBOX";
                if (const kv::skin::ZkElementRecord* closer = BoxCloser(s, dialog)) run.Click(PlaceIn(*closer, scene));
                Desk().MoveTo(2, 2);
            }
            EXPECT_TRUE(run.WaitTakenIn("the key or click that closes what opened"));
            Settled(3);
        }
    }

    // ---- reaching a scene
    const std::vector<std::string> kOverlays = {"IMPRESSUM", "VIDEOEXPORTADVANCED", "VIDEOEXPORT", "SAMPLEPOOL"};
    // Back to MAIN's arranger alone: the credits by Esc, the video export by
    // its close key, the pool by its key, any other scene by the arranger's.
    ::testing::AssertionResult GoHome() {
        for (int round = 0; round < 8; ++round) {
            Desk().MoveTo(2, 2);
            Screen s = round == 0 && rest_ ? std::move(*rest_) : Settled(3);
            rest_.reset();
            if (BoxOn(s)) {
                if (auto r = CloseWhatOpened(MappedWindows(Desk().DisplayName()).size(), "going home"); !r) return r;
                continue;
            }
            const std::set<std::string> on = ScenesOn(s);
            if (on.empty()) {
                rest_ = std::move(s);
                return ::testing::AssertionSuccess();
            }
            if (on.count("IMPRESSUM")) {
                Desk().GetKey("Escape");
            } else if (on.count("VIDEOEXPORTADVANCED")) {
                Press("VIDEOEXPORTADVANCED", "VA_CLOSE");
            } else if (on.count("VIDEOEXPORT")) {
                Press("VIDEOEXPORT", "VE_CLOSE");
            } else if (on.count("SAMPLEPOOL")) {
                Press("MAIN", "MA_SAMPLEPOOL");
            } else if (round % 2 == 1) {
                // A chooser in the program's window keeps the keys: Esc.
                Desk().GetKey("Escape");
            } else {
                Press("MAIN", "MA_MAIN");
            }
            EXPECT_TRUE(run.WaitTakenIn("the way home taken"));
        }
        return ::testing::AssertionFailure() << "MAIN's arranger did not come back alone";
    }
    void Press(const std::string& scene, const std::string& button) {
        if (const auto* e = run.Skin().Element(button)) run.Click(PlaceIn(*e, scene));
        Desk().MoveTo(2, 2);
    }
    // A scene still shows when a third of what tells it apart does: the
    // scene that a button changed in part (the studio's CD keys hide its
    // microphone keys) is still the one to walk.
    bool StillOn(const Screen& s, const std::string& scene) {
        const auto [shown, with] = SceneMatch(s, scene);
        return with > 0 && 3 * shown >= with;
    }
    // The scene shows as itself: clearly, or in part where no sibling page
    // (the mixer's effects and booster) lies in its stead.
    bool ShownAsItself(const Screen& s, const std::string& scene) {
        return SceneOn(s, scene) || (StillOn(s, scene) && WayBack(s, scene) == nullptr);
    }
    // Opens a scene along its path from MAIN's arranger: each step's button
    // clicked (a menu's last row chosen with Up and Return) unless the scene
    // it leads to shows already, and the scene waited for.
    ::testing::AssertionResult Open(const Found& f) {
        if (f.scene == "MAIN") return GoHome();
        {
            // The look at rest is read where it is kept: it stays for the walk.
            std::optional<Screen> fresh;
            const Screen& s = rest_ ? *rest_ : fresh.emplace(Settled(2));
            if (ShownAsItself(s, f.scene) && !BoxOn(s)) {
                bool stray = false;
                for (const std::string& o : kOverlays)
                    if (o != f.scene && SceneOn(s, o) && !OnPath(f, o)) stray = true;
                if (!stray) return ::testing::AssertionSuccess();
            }
        }
        rest_.reset();
        if (auto r = GoHome(); !r) return r;
        rest_.reset();
        for (size_t k = 0; k < f.path.size(); ++k) {
            const Step& step = f.path[k];
            const std::string target = k + 1 < f.via.size() ? f.via[k + 1] : f.scene;
            {
                const Screen s = Settled(2);
                if (ShownAsItself(s, f.scene)) break;
                if (ShownAsItself(s, target)) continue;
            }
            const size_t windows = MappedWindows(Desk().DisplayName()).size();
            const auto* e = run.Skin().Element(step.button);
            if (!e) return ::testing::AssertionFailure() << step.button << " is not in the skin";
            run.Click(PlaceIn(*e, Upper(e->scene)));
            if (step.lastMenuRow) {
                if (auto r =
                        ProgramDesktop::WaitFor("the menu of " + step.button,
                                                [&] { return MappedWindows(Desk().DisplayName()).size() > windows; });
                    !r)
                    return r;
                EXPECT_TRUE(run.WaitTakenIn("the menu drawn"));
                Desk().GetKey("Up");
                EXPECT_TRUE(run.WaitTakenIn("the last row marked"));
                Desk().GetKey("Return");
            }
            Desk().MoveTo(2, 2);
            // A key that opens the page shown last (the groove generator's
            // pads or steps) may show the target's sibling: its tab at the
            // place of the target's own goes back.
            const kv::skin::ZkElementRecord* back = nullptr;
            if (auto r = ProgramDesktop::WaitFor("the scene " + target + " open on the way to " + f.scene,
                                                 [&] {
                                                     const Screen& s = Peek();
                                                     back = ShownAsItself(s, target) ? nullptr : WayBack(s, target);
                                                     return back != nullptr || ShownAsItself(s, target);
                                                 });
                !r)
                return r;
            if (back) {
                run.Click(PlaceIn(*back, Upper(back->scene)));
                Desk().MoveTo(2, 2);
                if (auto r = ProgramDesktop::WaitFor("the scene " + target + " back on the way to " + f.scene,
                                                     [&] { return ShownAsItself(Peek(), target); });
                    !r)
                    return r;
            }
        }
        rest_.reset();
        return ::testing::AssertionSuccess();
    }
    // A button of a scene that shows in the target's stead, at the place of
    // the target's own lit tab.
    const kv::skin::ZkElementRecord* WayBack(const Screen& s, const std::string& target) {
        for (const auto* tab : ElementsOf(target)) {
            if (!IsButton(*tab) || Upper(tab->State) != "ACTIVE") continue;
            const Place t = PlaceIn(*tab, target);
            for (size_t i = 1; i < run.Skin().db->Scenes().size(); ++i) {
                const std::string other = Upper(run.Skin().db->Scenes()[i].name);
                if (other == target || other == "MAIN" || !StillOn(s, other)) continue;
                for (const auto* e : ElementsOf(other)) {
                    const Place p = PlaceIn(*e, other);
                    if (IsButton(*e) && p.x == t.x && p.y == t.y && p.w == t.w && p.h == t.h) return e;
                }
            }
        }
        return nullptr;
    }
    static bool OnPath(const Found& f, const std::string& scene) {
        return std::find(f.via.begin(), f.via.end(), scene) != f.via.end();
    }

    static bool Inside(const Place& p, int32_t x, int32_t y) {
        return x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
    }
    // Calls changed(x, y) for each pixel of a's size where b is not near a
    // (a pixel a look lacks counts as 0), until it answers true; true then.
    // A whole look is two million pixels, compared several times a click:
    // equal ones are passed over without a closer look.
    template <class Changed>
    static bool AnyChange(const Screen& a, const Screen& b, Changed changed) {
        const size_t n = size_t(a.w) * size_t(a.h);
        const uint32_t* pa = a.px.data();
        const uint32_t* pb = b.px.data();
        const size_t na = a.px.size(), nb = b.px.size();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t ca = i < na ? pa[i] : 0, cb = i < nb ? pb[i] : 0;
            if (ca == cb || Near(ca, cb)) continue;
            if (changed(int32_t(i % size_t(a.w)), int32_t(i / size_t(a.w)))) return true;
        }
        return false;
    }
    // Whether a look differs from another outside a place (and a tip's box).
    static bool ChangedOutside(const Screen& a, const Screen& b, const Place& p, const std::optional<Place>& tip) {
        return AnyChange(a, b, [&](int32_t x, int32_t y) { return !Inside(p, x, y) && !(tip && Inside(*tip, x, y)); });
    }
    // Where a quick tip shows in a look that the pointer resting on a
    // button took: a line of the tip's colour, above or below the button,
    // that was not there before.
    std::optional<Place> TipBox(const Screen& before, const Screen& now, const Place& button) {
        const std::string& colour = run.Skin().db->Application().QuicktipBackColor;
        if (colour.size() < 3) return std::nullopt;
        const uint32_t bgr = uint32_t(std::stoul(colour.substr(2), nullptr, 16));
        const uint32_t tip = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
        constexpr int32_t kReach = 60, kTallest = 40, kMargin = 3;
        int32_t x0 = now.w, y0 = now.h, x1 = -1, y1 = -1;
        for (int32_t y = std::max(0, button.Cy() - kReach); y < std::min(now.h, button.Cy() + kReach); ++y)
            for (int32_t x = 0; x < now.w; ++x) {
                if (!Near(now.At(x, y), tip) || Near(before.At(x, y), tip)) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0 || y1 - y0 > kTallest) return std::nullopt;
        return Place{x0 - kMargin, y0 - kMargin, x1 - x0 + 1 + 2 * kMargin, y1 - y0 + 1 + 2 * kMargin};
    }

    // ---- the walk
    std::vector<Found> found_;
    std::set<std::string> known_;
    std::vector<Answer> answers_;
    std::vector<std::string> absent_;
    std::map<std::string, Picture> pictures_;
    std::map<std::string, std::vector<const kv::skin::ZkElementRecord*>> elementsOf_;
    std::map<const kv::skin::ZkElementRecord*, bool> distinct_;
    Screen lastPressed_;
    Screen peek_;  // Peek's
    std::optional<Screen> rest_;
    // Whether the scenes a click opens are walked too (MAIN's part only
    // notes the scenes its keys open: each has a part of its own).
    bool descend_ = true;

    // The scenes whose window a button's caption names: what MAIN's scene
    // keys open (the groove generator's key one of its two pages).
    std::set<std::string> NamedBy(const std::string& button) {
        std::set<std::string> out;
        const kv::skin::ZkElementRecord* e = run.Skin().Element(button);
        if (!e) return out;
        for (int32_t i = 1; i <= e->SPECIAL.Count(); ++i) {
            if (Upper(e->SPECIAL.GetName(i)) != "CAPTION") continue;
            for (size_t k = 1; k < run.Skin().db->Scenes().size(); ++k)
                if (Upper(run.Skin().db->Scenes()[k].windowName) == Upper(e->SPECIAL.GetValue(i)))
                    out.insert(Upper(run.Skin().db->Scenes()[k].name));
        }
        return out;
    }
    void Discover(const std::set<std::string>& before, const std::set<std::string>& after, const Found& from,
                  const std::string& button) {
        const std::set<std::string> named = NamedBy(button);
        for (const std::string& scene : after) {
            if (!descend_ && !named.count(scene) && scene != "IMPRESSUM") continue;
            if (before.count(scene) || known_.count(scene) || kBoxes.count(scene)) continue;
            // A scene that shares every place with another one is known
            // only by the key that names it.
            if (!named.count(scene) && !HasDistinctive(scene)) continue;
            Found f{scene, from.path, from.via};
            f.path.push_back({button});
            f.via.push_back(from.scene);
            known_.insert(scene);
            if (descend_) found_.push_back(f);
            std::cout << "[ scene   ] " << scene << " opens from " << from.scene << " by " << button << std::endl;
        }
        // KV_WALK_DEBUG=1 prints how much of each scene the last pressed
        // look matched: what to read when a scene is not found.
        if (getenv("KV_WALK_DEBUG")) {
            for (size_t i = 1; i < run.Skin().db->Scenes().size(); ++i) {
                const std::string name = Upper(run.Skin().db->Scenes()[i].name);
                const auto [shown, with] = SceneMatch(lastPressed_, name);
                if (shown > 0) std::cout << "  " << button << ": " << name << " " << shown << "/" << with << std::endl;
            }
        }
    }

    // The program's window, for the minimise key: the one top-level window
    // the window manager holds.
    unsigned long ProgramWindow() {
        unsigned long w = 0;
        for (unsigned long s : Desk().Stacking())
            if (Desk().WmState(s) != 0) w = s;
        return w;
    }

    // Clicks one button of a scene that shows; what answered is noted.
    void ClickOnce(const Found& f, const kv::skin::ZkElementRecord& e) {
        const std::string name = e.buttonname.empty() ? "?" : e.buttonname;
        Desk().MoveTo(2, 2);
        // The screen at rest after the click before, when the walk has not
        // moved since.
        Screen before = rest_ ? std::move(*rest_) : Settled();
        rest_.reset();
        // Absent when a fresh look at rest agrees (the look after the click
        // before may have come while something still moved).
        if (ShowsOn(before, e, f.scene) == Shown::No) before = Settled();
        if (ShowsOn(before, e, f.scene) == Shown::No) {
            absent_.push_back(f.scene + " " + name);
            run.Grab("absent-" + name);
            return;
        }
        const std::set<std::string> scenesBefore = ScenesOn(before);
        const Traces tracesBefore = TracesNow();
        const unsigned long window = ProgramWindow();
        const Place p = PlaceIn(e, f.scene);
        // Pressed and let go as a user clicks; what shows while it is held
        // counts too (a key that pops a slider up while held).
        Desk().MoveTo(p.Cx(), p.Cy());
        EXPECT_TRUE(run.WaitTakenIn("the pointer on " + name));
        Desk().Press(1);
        EXPECT_TRUE(run.WaitTakenIn("the press on " + name));
        EXPECT_TRUE(run.WaitTakenIn("what the press on " + name + " shows"));
        const Screen held = Look();
        Desk().Release(1);
        EXPECT_TRUE(run.WaitTakenIn("the click on " + name));
        EXPECT_TRUE(run.WaitTakenIn("what the click on " + name + " does"));
        ASSERT_TRUE(Answering(name));
        Answer a{name, f.scene, "", false};
        // The minimise key: the window manager marks the window iconic, and
        // the user starts the program again to bring it back.
        if (window != 0 && Desk().WmState(window) == 3) {
            a.what = "the window minimised";
            ProgramProcess second(run.Home(), Desk().DisplayName(), KV_VIMBA50);
            EXPECT_TRUE(second.WaitEnd(kv::test::kWaitBound)) << "the second start runs on";
            EXPECT_TRUE(ProgramDesktop::WaitFor("the window back", [&] { return Desk().WmState(window) == 1; }));
        }
        const Screen pressed = Look();
        lastPressed_ = pressed;
        const Traces tracesPressed = TracesNow();
        if (a.what.empty()) a.what = Differs(tracesBefore, tracesPressed);
        Desk().MoveTo(2, 2);
        EXPECT_TRUE(CloseWhatOpened(tracesBefore.windows, name));
        // A file chooser opens inside the program's window, where no window
        // of its own tells it: whatever the click put on the screen is
        // offered Esc, as a user closes a chooser.
        if (ChangedOutside(before, pressed, p, TipBox(before, pressed, p))) {
            Desk().GetKey("Escape");
            EXPECT_TRUE(run.WaitTakenIn("Esc after " + name));
        }
        Screen after = Settled();
        // A scene the click opened shows once the pointer left and whatever
        // opened over the scenes was closed; the credits close as the
        // pointer leaves, so they count while it rests on their key.
        {
            std::set<std::string> opened = ScenesOn(after);
            if (SceneOn(pressed, "IMPRESSUM") && !BoxOn(pressed)) opened = {"IMPRESSUM"};
            Discover(scenesBefore, opened, f, name);
        }
        if (a.what.empty()) {
            if (BoxOn(pressed) || SceneOn(pressed, "IMPRESSUM")) a.what = "a box opened";
        }
        if (a.what.empty()) {
            size_t outside = 0, inside = 0;
            for (const Screen* s : {&held, &pressed, &std::as_const(after)}) {
                // The quick tip that shows while the pointer rests on the
                // button is no answer.
                const std::optional<Place> tip = s == &after ? std::nullopt : TipBox(before, *s, p);
                AnyChange(*s, before, [&](int32_t x, int32_t y) {
                    if (!(tip && Inside(*tip, x, y))) (Inside(p, x, y) ? inside : outside)++;
                    return false;
                });
                if (s != &after) inside = 0;  // a button shows its push while held
            }
            if (outside > 0) a.what = "the screen changed";
            a.ownLook = inside > 0;
        }
        if (a.what.empty()) a.what = Differs(tracesBefore, TracesNow());
        answers_.push_back(a);
        rest_ = std::move(after);
    }

    void Walk(const Found& f) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Open(f)) << "to walk " << f.scene;
        run.Grab(f.scene);
        for (const auto* e : ElementsOf(f.scene)) {
            if (!IsButton(*e)) continue;
            // A place the program claims without showing it: hidden, and
            // with no picture to show.
            if (e->Buttonsubtyp.find("invisible") != std::string::npos && e->Passive.empty() && e->Active.empty()) {
                absent_.push_back(f.scene + " " + e->buttonname + " (not drawn)");
                continue;
            }
            const auto held = std::find_if(std::begin(kHeld), std::end(kHeld),
                                           [&](const Held& h) { return e->buttonname == h.button; });
            if (held != std::end(kHeld)) continue;
            if (auto r = Open(f); !r) {
                ADD_FAILURE() << r.message() << " before " << e->buttonname;
                return;
            }
            ClickOnce(f, *e);
            if (HasFatalFailure()) return;
        }
        // Buttons a mode of the scene hid (the studio's CD keys hide its
        // microphone keys): the scene's start mode back, its lit keys of the
        // start pressed again, and those buttons clicked once more.
        std::vector<const kv::skin::ZkElementRecord*> hidden;
        for (const auto* e : ElementsOf(f.scene))
            if (std::find(absent_.begin(), absent_.end(), f.scene + " " + e->buttonname) != absent_.end())
                hidden.push_back(e);
        for (const auto* e : hidden.empty() ? std::vector<const kv::skin::ZkElementRecord*>{} : ElementsOf(f.scene)) {
            if (!IsButton(*e) || Upper(e->State) != "ACTIVE" || !Open(f)) continue;
            const Screen s = Settled(2);
            if (ShowsOn(s, *e, f.scene) != Shown::Yes || LitOn(s, *e, f.scene)) continue;
            Press(f.scene, e->buttonname);
            EXPECT_TRUE(run.WaitTakenIn("the start mode of " + f.scene));
            rest_.reset();
        }
        for (const auto* e : hidden) {
            if (!Open(f)) break;
            absent_.erase(std::find(absent_.begin(), absent_.end(), f.scene + " " + e->buttonname));
            ClickOnce(f, *e);
            if (HasFatalFailure()) return;
        }
        std::cout << "[ walked  ] " << f.scene << " in "
                  << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
                  << " s" << std::endl;
    }
};

// The walk in parts, one run of the program each (a part walks a few
// minutes, and the parts run side by side): MAIN's own buttons, and each of
// MAIN's scene keys with the scenes it opens and the scenes those open.
struct Part {
    const char* key;  // MAIN's scene key; empty: MAIN's own buttons
    const char* name;
};
constexpr Part kParts[] = {
    {"", "Main"},
    {"MA_MIXER", "Mixer"},
    {"MA_SAMPLEPOOL", "SamplePool"},
    {"MA_EFFECTBAY", "SampleEditor"},
    {"MA_GROOVEGENERATOR", "GrooveGenerator"},
    {"MA_HYPERGENERATOR", "HyperGenerator"},
    {"MA_BASSGENERATOR", "BassGenerator"},
    {"MA_CHORDGENERATOR", "ChordGenerator"},
    {"MA_RECORDINGSTUDIO", "RecordingStudio"},
    {"MA_VOICEGENERATOR", "VoiceGenerator"},
    {"MA_ANIMATOR", "Animator"},
};

void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }

class EveryButton : public EveryButtonDesktop, public ::testing::WithParamInterface<Part> {};

TEST_P(EveryButton, ActsOrIsAbsentAndTheProgramEndsClean) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ASSERT_TRUE(run.WaitSongNameShown());
    const std::string key = GetParam().key;

    known_.insert("MAIN");
    if (key.empty()) {
        // MAIN's own buttons; the scenes its keys open are walked in the
        // other parts, which are every key that names a scene's window.
        Found main{"MAIN", {}, {}};
        descend_ = false;
        found_.push_back(main);
        Walk(main);
        if (HasFatalFailure()) return;
        std::set<std::string> keys;
        for (const auto* e : ElementsOf("MAIN"))
            if (IsButton(*e) && !NamedBy(e->buttonname).empty()) keys.insert(e->buttonname);
        for (const Part& p : kParts)
            if (*p.key) {
                EXPECT_TRUE(keys.erase(p.key)) << p.key << " names no scene";
            }
        // The credits have no buttons; this walk opened them.
        keys.erase("MA_IMPRESSUM");
        keys.erase("MA_MAIN");
        EXPECT_TRUE(keys.empty()) << *keys.begin() << " opens a scene no part walks";
        EXPECT_TRUE(known_.count("IMPRESSUM")) << "the credits did not open";
    } else {
        // The key's own scenes are the ones its caption names that show once
        // it is pressed (the groove generator's key shows one of its two).
        ASSERT_TRUE(GoHome());
        Press("MAIN", key);
        const std::set<std::string> named = NamedBy(key);
        ASSERT_FALSE(named.empty()) << key << " names no scene";
        ASSERT_TRUE(ProgramDesktop::WaitFor("a scene " + key + " names open", [&] {
            const Screen& s = Peek();
            for (const std::string& n : named)
                if (SceneOn(s, n)) return true;
            return false;
        }));
        const Screen s = Settled();
        const Found home{"MAIN", {}, {}};
        std::set<std::string> opened;
        for (const std::string& n : ScenesOn(s))
            if (named.count(n) || HasDistinctive(n)) opened.insert(n);
        Discover({}, opened, home, key);
        for (size_t i = 0; i < found_.size(); ++i) {
            const Found f = found_[i];
            Walk(f);
            if (HasFatalFailure()) return;
            // The video export opens from the animator's menu (its last
            // row), not from a button.
            if (f.scene == "ANIMATOR" && !known_.count("VIDEOEXPORT") && SceneRecord("VIDEOEXPORT")) {
                Found video{"VIDEOEXPORT", f.path, f.via};
                video.path.push_back({"MA_CONTEXT", true});
                video.via.push_back(f.scene);
                known_.insert(video.scene);
                found_.push_back(video);
            }
        }
    }

    std::cout << "[ walked  ] " << found_.size() << " scenes, " << answers_.size() << " buttons clicked" << std::endl;
    for (const Held& h : kHeld) std::cout << "[ held    ] " << h.button << ": " << h.why << std::endl;
    for (const std::string& a : absent_) std::cout << "[ absent  ] " << a << std::endl;
    for (const Answer& a : answers_)
        if (!a.what.empty()) std::cout << "[ answer  ] " << a.scene << " " << a.button << ": " << a.what << std::endl;
    for (const Answer& a : answers_)
        if (a.what.empty())
            std::cout << "[ nothing ] " << a.scene << " " << a.button << (a.ownLook ? " (only its own look)" : "")
                      << std::endl;

    // The user ends the program: the close key, Yes to the end question and
    // to dropping the unsaved song.
    ASSERT_TRUE(GoHome());
    Press("MAIN", "MA_CLOSE");
    for (int box = 0; box < 4 && !run.Process().WaitEnd(0ms); ++box) {
        const bool shown =
            ProgramDesktop::Wait([&] { return run.Process().WaitEnd(0ms) || SceneOn(Peek(), "DIALOGBOX"); });
        ASSERT_TRUE(shown) << "the close key asked nothing and the program runs on";
        if (run.Process().WaitEnd(0ms)) break;
        run.Grab("end-question-" + std::to_string(box));
        Press("DIALOGBOX", "DB_BUTTON1");
        EXPECT_TRUE(run.WaitTakenIn("the answer"));
    }
    ASSERT_TRUE(run.Process().WaitEnd(kv::test::kWaitBound)) << "the program did not end";
    EXPECT_EQ(run.Process().ExitCode(), 0) << run.Process().EndText();
    const std::string output = kv::test::ReadFileText(ProgramOutput(run.Home()));
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Parts, EveryButton, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::shell::test
