// The universal command interface: one table of the "UB_" command names, each
// with its body. The host calls these by name; none of them calls the host.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/CaseFolding.h"
#include "kv/skin/cursor.h"
#include "kv/skin/skin_paths.h"
#include "skin/engine/CommandListing.h"
#include "skin/engine/Launcher.h"
#include "skin/engine/NumberText.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

// The usual answer of a command, given also when its values could not be used. It therefore says
// that the name is known, not that something was done; an unknown name answers 0.
const ZkValue kOne = int32_t{1};

// A value as a whole number, as automation converts it: fractions round to
// the nearest, halves to the even neighbour; True is -1. Nothing for a
// missing value, for text that is no number and for numbers beyond 32 bits.
std::optional<int32_t> ToInt(const ZkValue& v) {
    std::optional<double> d;
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    if (const auto* x = std::get_if<double>(&v)) d = *x;
    if (const auto* s = std::get_if<std::string>(&v)) d = NumberInText(*s);
    // A missing value leaves d empty and ends here, as do infinity and not-a-number, which no
    // whole number can stand for.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    // nearbyint follows the current rounding mode; the default mode sends halves to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(*d);
    // The range is tested after rounding and before the cast, because casting a double that does
    // not fit is undefined. 2147483647.4 rounds down and passes, 2147483647.5 rounds up and is
    // refused.
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(r);
}

// Follows the same order of cases as ToInt but keeps the fraction; True is -1 here too.
std::optional<double> ToDouble(const ZkValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return double(*i);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
    if (const auto* x = std::get_if<double>(&v)) return *x;
    if (const auto* s = std::get_if<std::string>(&v)) return NumberInText(*s);
    return std::nullopt;
}

// Gives text for each kind of value except a missing one, so a number passed where a name is
// expected still works.
std::optional<std::string> ToText(const ZkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&v)) return std::string(*b ? "True" : "False");
    if (const auto* x = std::get_if<double>(&v)) {
        char buf[32];
        // Fifteen digits hide the binary remainder, so 0.1 is written "0.1" and 2.0 is written
        // "2". The longest result, with sign and exponent, stays well below the 32 bytes of the
        // buffer.
        std::snprintf(buf, sizeof buf, "%.15g", *x);
        return std::string(buf);
    }
    return std::nullopt;
}

// The values of one command. A conversion that fails marks the command as
// not to be run; a missing value with a default takes the default.
class Args {
public:
    // Keeps a reference to the caller's list, not a copy; that is how written-back defaults reach
    // the host. The list must outlive this object.
    explicit Args(std::vector<ZkValue>& values) : values_(values) {}
    // Once a conversion has failed this stays false. A command therefore fetches all its values
    // first and asks once before it acts, so that a bad value leaves nothing half done.
    bool Ok() const { return ok_; }
    // A gap in the middle of the list counts as missing just like a position past its end.
    bool Missing(size_t k) const { return k >= values_.size() || std::holds_alternative<std::monostate>(values_[k]); }
    // Without a default a missing value is a failed conversion, which makes the value a required
    // one.
    int32_t Int(size_t k) { return Take(ToInt(At(k)), 0); }
    // The default is only for a missing value. One that is there but cannot be converted, such as
    // "abc", still fails the command.
    int32_t Int(size_t k, int32_t def, bool writeBack = false) {
        if (Missing(k)) return Fill(k, def, writeBack), def;
        return Int(k);
    }
    double Double(size_t k) { return Take(ToDouble(At(k)), 0.0); }
    std::string Text(size_t k) { return Take(ToText(At(k)), std::string()); }
    std::string Text(size_t k, const std::string& def, bool writeBack = false) {
        if (Missing(k)) return Fill(k, def, writeBack), def;
        return Text(k);
    }

private:
    const ZkValue& At(size_t k) const {
        static const ZkValue none;
        return k < values_.size() ? values_[k] : none;
    }
    template <typename T>
    T Take(std::optional<T> v, T fallback) {
        // The fallback only keeps the fetching code simple. It is not meant to be used, since Ok
        // is false from here on.
        if (!v) ok_ = false;
        return v ? *v : fallback;
    }
    void Fill(size_t k, ZkValue def, bool writeBack) {
        if (!writeBack) return;
        // Positions up to k are created when needed: with one value given and k at 3 the list
        // grows to four entries, and the ones between are default values.
        if (values_.size() <= k) values_.resize(k + 1);
        values_[k] = std::move(def);
    }
    std::vector<ZkValue>& values_;
    bool ok_ = true;
};

void AddOnce(WorkCollection& list, int32_t index) { list.Add(index); }

void RemoveAll(WorkCollection& list, int32_t index) { list.Remove(index); }

bool IsWebAddress(const std::string& a) {
    const std::string lower = cp1252::LowerCase(a.substr(0, 8));
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
    // One argument, one address: no blanks or control characters inside.
    return std::none_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
}

// The extension alone decides, without regard to case, so "Help.PDF" counts as a document; the
// content is not looked at. A type missing from the list cannot be opened through
// OpenDocumentFile.
bool IsDocumentFile(const fs::path& p) {
    static const char* const kDocuments[] = {".htm", ".html", ".pdf", ".txt"};
    const std::string ext = cp1252::LowerCase(p.extension().string());
    return std::any_of(std::begin(kDocuments), std::end(kDocuments), [&](const char* e) { return ext == e; });
}

}  // namespace

// Holds the commands and the helpers they share. A body is a plain function pointer, so its lambda
// can capture nothing and gets all it needs through the engine and the values. UniversalBefehl
// searches the table by name and UniversalCommandNames lists it.
struct UniversalCommandTable {
    using Body = ZkValue (*)(ZkAppMaster2&, Args&);
    struct Command {
        const char* name;
        Body body;
    };

    // The cursor object is made at first use and then kept by the engine, so the four cursor
    // commands work on the same one.
    static ZkCursor& CursorOf(ZkAppMaster2& e) {
        if (!e.cursorObject_) e.cursorObject_ = std::make_unique<ZkCursor>();
        return *e.cursorObject_;
    }
    // Repaints at once after a cursor change. The background window must exist.
    static void UpdateBackground(ZkAppMaster2& e) { e.platform_.layer->RepaintNow(e.background_->hWnd()); }
    // The window of a scene index; 0 is the background window.
    static window::WindowId SceneOrBackground(ZkAppMaster2& e, int32_t index) {
        // An index without a window answers kNoWindow, and the commands test the id before they
        // use it.
        if (index == 0) return e.background_->hWnd();
        ZkSceneWindow* w = e.Window(index);
        return w ? w->hwnd() : window::kNoWindow;
    }
    template <typename F>
    static void ForScenes(ZkAppMaster2& e, int32_t index, F f) {
        // A negative index means the scene windows from 1 upward, passing over empty slots; any
        // other index means that one window, if it exists.
        if (index < 0) {
            for (int32_t s = 1; s <= ZkAppMaster2::Upper(e.SceneWindows); ++s)
                if (ZkSceneWindow* w = e.Window(s)) f(s, *w);
        } else if (ZkSceneWindow* w = e.Window(index)) {
            f(index, *w);
        }
    }
    static void MouseEvents(ZkAppMaster2& e, int32_t index, bool on) {
        ForScenes(e, index, [on](int32_t, ZkSceneWindow& w) { on ? w.ActivateEvents() : w.DeActivateEvents(); });
        // The background window takes part for 0 and for negative indices: -1 switches it along
        // with the scenes, while 3 switches scene 3 alone.
        if (index <= 0) on ? e.background_->ActivateEvents() : e.background_->DeActivateEvents();
    }
    // Switches the window and the elements of its scene together, so that both agree on whether
    // something can be dropped. The background window has no part in it.
    static void DragEvents(ZkAppMaster2& e, int32_t index, bool on) {
        ForScenes(e, index, [&e, on](int32_t s, ZkSceneWindow& w) {
            on ? w.ActivateDragEvents() : w.DeActivateDragEvents();
            e.SetSceneElementsDragDrop(s, on);
        });
    }
    static void UniversalEvents(ZkAppMaster2& e, int32_t index, bool on) {
        ForScenes(e, index, [on](int32_t, ZkSceneWindow& w) {
            on ? w.ActivateUniversalEvents() : w.DeActivateUniversalEvents();
        });
    }
    // Window geometry from pixels; a negative value leaves that edge or size.
    static void Place(ZkAppMaster2& e, int32_t index, std::optional<int32_t> l, std::optional<int32_t> t,
                      std::optional<int32_t> w, std::optional<int32_t> h) {
        // An edge or size without a value is left alone, which is how the position and size
        // commands share this. The others are turned into twips: 200 pixels at 15 twips per pixel
        // become 3000.
        ZkSceneWindow* win = e.Window(index);
        if (!win) return;
        // Far beyond any screen, and in twips still within 32 bits.
        constexpr int32_t kLimit = 1 << 24;
        // The limit is 16777216 pixels; at 15 twips per pixel that makes 251658240, far inside 32
        // bits. Without it a large number from the host could overflow in the multiplications
        // below.
        for (std::optional<int32_t>* v : {&l, &t, &w, &h})
            if (*v) **v = std::clamp(**v, -kLimit, kLimit);
        if (l) win->SetLeft(*l * e.TwipsPerPixelX);
        if (t) win->SetTop(*t * e.TwipsPerPixelY);
        if (w) win->SetWidth(*w * e.TwipsPerPixelX);
        if (h) win->SetHeight(*h * e.TwipsPerPixelY);
    }
    // The index leaves the playing collection even when no element has it, so a stale entry goes
    // too. UB_ResetDrumMatrix also stops through here.
    static void StopDrumMatrix(ZkAppMaster2& e, int32_t index) {
        RemoveAll(e.playingColl, index);
        if (ZkElement* el = e.Element(index)) el->StopMe();
    }
    // A debug list goes into the debug folder under the file-name part of
    // the path it was asked for; outside spy mode nothing is written.
    static std::optional<fs::path> DebugListPath(ZkAppMaster2& e, const std::string& asked) {
        if (!e.interface_->SPY) return std::nullopt;
        // Only the part after the last separator is kept, so "..\x\list.txt" becomes "list.txt"
        // and the host cannot choose the folder. An empty name, "." and ".." name no file and are
        // refused.
        std::string name = asked;
        const size_t cut = name.find_last_of("\\/");
        if (cut != std::string::npos) name.erase(0, cut + 1);
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        // Without a debug folder set for the platform the user's cache folder takes its place.
        const fs::path folder = e.platform_.debugFolder.empty() ? UserCacheFolder() : e.platform_.debugFolder;
        std::error_code ec;
        fs::create_directories(folder, ec);
        return folder / name;
    }

// Opens a table entry with the name and the head of a lambda; the braces written after it are the
// body, and KV_UB_END closes the entry. A new command also needs a larger array size below: one
// entry too many does not compile, and a size too large leaves entries with a null name, which the
// name search would then meet.
#define KV_UB(name) \
    {               \
        name, [](ZkAppMaster2 & e, Args & a) -> ZkValue
#define KV_UB_END }
    // clang-format off
    static constexpr std::array<Command, 60> kCommands = {{
        KV_UB("UB_UniDialog_Gethwnd") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            ZkElement* el = e.Element(idx);
            return int32_t{el ? el->GetDialogHwnd() : 0};
        } KV_UB_END,
        KV_UB("UB_UniDialog_SetParent") {
            // A missing parent and a parent of 0 both mean the background window.
            const int32_t hwnd = a.Int(0), parentIn = a.Int(1, 0);
            if (!a.Ok()) return kOne;
            window::WindowLayer& layer = *e.platform_.layer;
            const auto id = static_cast<window::WindowId>(hwnd);
            const window::WindowId parent = parentIn == 0 ? e.background_->hWnd() : static_cast<window::WindowId>(parentIn);
            // Only the layer's own windows can be taken in.
            if (hwnd <= 0 || !layer.Exists(id) || !layer.Exists(parent) || id == parent) return kOne;
            layer.Raise(id, false);
            layer.SetParent(id, parent);
            layer.SetFocus(id);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_FadeButtonOut") {
            const int32_t idx = a.Int(0);
            const std::string text = a.Text(1, "");
            if (!a.Ok()) return kOne;
            // A missing text and an empty one are the same here: both choose the call without
            // arguments.
            if (ZkElement* el = e.Element(idx)) text.empty() ? el->FadeButtonOut() : el->FadeButtonOut(text);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_MausUhr") { CursorOf(e).MausUhr(); UpdateBackground(e); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_MausZeiger") { CursorOf(e).MausZeiger(); UpdateBackground(e); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_NullMaus") { CursorOf(e).NullMaus(); UpdateBackground(e); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_MausHand") { CursorOf(e).MausHand(); UpdateBackground(e); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_UpdateWindow") {
            // With no value given the background window is meant, as with an index of 0.
            // UB_SetFocus reads its value the same way.
            const int32_t idx = a.Int(0, 0);
            if (!a.Ok()) return kOne;
            if (const window::WindowId id = SceneOrBackground(e, idx)) e.platform_.layer->RepaintNow(id);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SetFocus") {
            const int32_t idx = a.Int(0, 0);
            if (!a.Ok()) return kOne;
            if (const window::WindowId id = SceneOrBackground(e, idx)) e.platform_.layer->SetFocus(id);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_QuicktipsOn") { e.quicktipsOff = false; e.QuicktipLockOff(); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_QuicktipsOff") { e.quicktipsOff = true; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_LockSurface") { e.surfaceLocked = e.mouseIsDown = true; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_UnlockSurface") { e.surfaceLocked = e.mouseIsDown = false; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_AnimatedCursorOn") {
            // The text is fetched only to require it; its content is not used. The second value is
            // optional, and its default of 0 is written back into the host's list.
            a.Text(0);
            a.Int(1, 0, true);
            if (a.Ok()) e.Befehl_AnimatedCursorOn();
            return kOne;
        } KV_UB_END,
        KV_UB("UB_AnimatedCursorOff") {
            a.Int(0, 0, true);
            if (a.Ok()) e.Befehl_AnimatedCursorOff();
            return kOne;
        } KV_UB_END,
        KV_UB("UB_AnimationOn") { e.animationsOff = false; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_AnimationOff") { e.animationsOff = true; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_UNIDialogbefehl") {
            const int32_t idx = a.Int(0);
            // Missing texts are written back as empty ones. A host that passes a list with just
            // the index finds four entries in it afterwards.
            const std::string cmd = a.Text(1, "", true), p1 = a.Text(2, "", true), p2 = a.Text(3, "", true);
            if (!a.Ok()) return kOne;
            ZkElement* el = e.Element(idx);
            // Without an element the answer is an empty value, which sets it apart from the 1 of
            // unusable values.
            return el ? el->UniversalBefehlAusfuehrenMod(cmd, p1, p2, "", "") : ZkValue{};
        } KV_UB_END,
        KV_UB("UB_CallContextmenu") {
            const int32_t idx = a.Int(0), menu = a.Int(1);
            if (a.Ok())
                if (ZkElement* el = e.Element(idx)) el->CallContextmenu(menu);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_StartTurntable") {
            const int32_t idx = a.Int(0), speed = a.Int(1, 0);
            if (!a.Ok()) return kOne;
            // The speed is optional and is 0 when missing, while UB_SetTurntableSpeed requires
            // one.
            if (ZkElement* el = e.Element(idx)) el->StartPlaying(speed);
            AddOnce(e.playControlColl, idx);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SetTurntableSpeed") {
            const int32_t idx = a.Int(0), speed = a.Int(1);
            if (a.Ok())
                if (ZkElement* el = e.Element(idx)) el->SetSpeed(speed);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_StopTurntable") {
            const int32_t idx = a.Int(0);
            if (a.Ok())
                if (ZkElement* el = e.Element(idx)) el->StopPlaying();
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SendMausEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) MouseEvents(e, s, true); return kOne; } KV_UB_END,
        KV_UB("UB_SendNoMausEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) MouseEvents(e, s, false); return kOne; } KV_UB_END,
        KV_UB("UB_SendDragEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) DragEvents(e, s, true); return kOne; } KV_UB_END,
        KV_UB("UB_SendNoDragEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) DragEvents(e, s, false); return kOne; } KV_UB_END,
        KV_UB("UB_SendUniversalEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) UniversalEvents(e, s, true); return kOne; } KV_UB_END,
        KV_UB("UB_SendNoUniversalEventsToCom") { const int32_t s = a.Int(0, -1); if (a.Ok()) UniversalEvents(e, s, false); return kOne; } KV_UB_END,
        // The engine sends this one to the host when the cursor leaves the
        // locked box; coming back it does nothing.
        KV_UB("UB_MausPosLockOff") { (void)e; (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_SetAppVisibe") { e.background_->SetVisible(true); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_SetAppInvisible") { e.background_->SetVisible(false); (void)a; return kOne; } KV_UB_END,
        // The scene window's handle (0: none); the object itself comes from GetSceneWindow.
        KV_UB("UB_GetSceneWindow") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            ZkSceneWindow* w = e.Window(idx);
            // The empty value, not a handle of 0, is what the host gets when the scene has no
            // window.
            return w ? ZkValue{static_cast<int32_t>(w->hwnd())} : ZkValue{};
        } KV_UB_END,
        KV_UB("UB_LockMousePos") {
            // All four values are required. They are stored before the lock is armed, so an armed
            // lock has its full set.
            const int32_t x = a.Int(0), y = a.Int(1), rx = a.Int(2), ry = a.Int(3);
            if (!a.Ok()) return kOne;
            e.mousePosLockX = x, e.mousePosLockY = y, e.mousePosLockRangeX = rx, e.mousePosLockRangeY = ry;
            e.mousePosLockArmed = true;
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SetJumpStep") {
            const int32_t idx = a.Int(0);
            // Read as a double so that fractions survive; as a whole number a step of 0.5 would
            // round to 0.
            const double step = a.Double(1);
            if (a.Ok())
                if (ZkElement* el = e.Element(idx)) el->JumpStep = step;
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SetWindow") {
            const int32_t s = a.Int(0), l = a.Int(1), t = a.Int(2), w = a.Int(3), h = a.Int(4);
            if (a.Ok()) Place(e, s, l, t, w, h);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SETWINDOWPOS") {
            const int32_t s = a.Int(0), l = a.Int(1), t = a.Int(2);
            // The two empty sizes tell Place to leave width and height as they are;
            // UB_SETWINDOWSIZE does the reverse.
            if (a.Ok()) Place(e, s, l, t, std::nullopt, std::nullopt);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SETWINDOWSIZE") {
            const int32_t s = a.Int(0), w = a.Int(1), h = a.Int(2);
            if (a.Ok()) Place(e, s, std::nullopt, std::nullopt, w, h);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_LoadSample") {
            const int32_t idx = a.Int(0);
            const std::string path = a.Text(1);
            // The element gets the engine's source master along with the path, which
            // ScratchLoadSample leaves null.
            if (a.Ok())
                if (ZkElement* el = e.Element(idx)) el->LoadSample(path, &e.sourceMaster_);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SHOWDIALOG") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            // The pending quick tip is cleared before the dialog is shown, so its text and scene
            // do not outlast the change.
            e.quicktipText.clear();
            e.quicktipScene = -1;
            if (ZkElement* el = e.Element(idx)) el->ShowUniDialogSave();
            return kOne;
        } KV_UB_END,
        KV_UB("UB_SetEQValues") {
            const std::string text = a.Text(0);
            if (!a.Ok()) return kOne;
            // The value is the bands, the mark "$%$" and the element's name. For "1,2,3$%$EQ" the
            // mark is found at 6, counted from 1; the name starts at offset 8 and the bands are
            // the first five characters. The last mark counts, so the bands may hold the mark but
            // the name may not.
            const int32_t p = ZkToolBox2::FindLast(text, "$%$");
            // With no mark there is no name to look up, and p - 1 below would wrap round.
            if (p <= 0) return kOne;
            const std::string name = text.substr(size_t(p) + 2);
            const std::string bands = text.substr(0, size_t(p) - 1);
            if (ZkElement* el = e.Element(e.ElementIndexByName.Get(name))) el->SetEQValues(bands);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_PrintBMPListe") {
            const std::string asked = a.Text(0);
            if (a.Ok())
                if (auto path = DebugListPath(e, asked)) e.sourceMaster_.PrintBmpListe(*path);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_PrintKonstListe") {
            const std::string asked = a.Text(0);
            if (a.Ok() && e.textMaster_)
                if (auto path = DebugListPath(e, asked)) e.textMaster_->WriteKonstListe(*path);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_ShowHelp") { e.OpenDocumentFile(e.ApplicationRecord.Helppath); (void)a; return kOne; } KV_UB_END,
        KV_UB("UB_Minimize") {
            // The value is required although it is not used; a call without it does nothing.
            a.Int(0);
            if (!a.Ok()) return kOne;
            // The state is recorded even when there is no background window to minimise.
            e.BackgroundState = window::WindowState::Minimised;
            if (e.background_) e.platform_.layer->Minimise(e.background_->hWnd());
            return kOne;
        } KV_UB_END,
        KV_UB("UB_Maximize") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            const window::Size screen = e.platform_.layer->ScreenSize();
            // With OnBlack set the background fills the screen and the index plays no part;
            // otherwise the scene window of that index does.
            if (e.OnBlack) {
                e.BackgroundState = window::WindowState::Maximised;
                e.platform_.layer->SetRect(e.background_->hWnd(), gfx2d::Rect::FromSize(0, 0, screen.width, screen.height));
                e.background_->SetVisible(true);
            } else if (ZkSceneWindow* w = e.Window(idx)) {
                // The window gets its new size first; showing it and loading its picture boxes
                // come after that.
                e.platform_.layer->SetRect(w->hwnd(), gfx2d::Rect::FromSize(0, 0, screen.width, screen.height));
                w->SetVisible(true);
                w->LoadPictureBoxes();
            }
            return kOne;
        } KV_UB_END,
        KV_UB("UB_StartDrumMatrix") {
            const int32_t idx = a.Int(0), start = a.Int(1, 0);
            if (!a.Ok()) return kOne;
            // The start value is optional and 0 when missing. The element is started first and its
            // index then noted as playing; StopDrumMatrix takes it out again.
            if (ZkElement* el = e.Element(idx)) el->StartMe(start);
            AddOnce(e.playingColl, idx);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_StopDrumMatrix") { const int32_t idx = a.Int(0); if (a.Ok()) StopDrumMatrix(e, idx); return kOne; } KV_UB_END,
        KV_UB("UB_StopDrumTaktleiste") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            if (ZkElement* el = e.Element(idx)) el->StopMe();
            RemoveAll(e.playingColl, idx);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_StartDrumTaktleiste") {
            const int32_t idx = a.Int(0), start = a.Int(1, 0);
            if (!a.Ok()) return kOne;
            ZkElement* el = e.Element(idx);
            // Here the host gets the answer of StartMe itself, or 0 without an element, while
            // UB_StartDrumMatrix drops it.
            const int32_t took = el ? el->StartMe(start) : 0;
            AddOnce(e.playingColl, idx);
            return took;
        } KV_UB_END,
        KV_UB("UB_ResetDrumMatrix") {
            const int32_t idx = a.Int(0);
            if (!a.Ok()) return kOne;
            // Playing stops before the reset, so the element is no longer listed as playing when
            // its content is cleared.
            StopDrumMatrix(e, idx);
            if (ZkElement* el = e.Element(idx)) el->ResetMe();
            return kOne;
        } KV_UB_END,
        // The command documentation is not written by this build.
        KV_UB("UB_GetUniversalbefehle") {
            const std::string asked = a.Text(0);
            if (a.Ok())
                if (auto path = DebugListPath(e, asked)) WriteUniversalbefehle(*path);
            return kOne;
        } KV_UB_END,
        KV_UB("UB_WWWViaFile") { const std::string f = a.Text(0); if (a.Ok()) e.OpenDocumentFile(f); return kOne; } KV_UB_END,
        KV_UB("UB_WWWViaURL") { const std::string u = a.Text(0); if (a.Ok()) e.OpenWebAddress(u); return kOne; } KV_UB_END,
        KV_UB("UB_CancelDialog") { const int32_t i = a.Int(0); if (a.Ok()) if (ZkElement* el = e.Element(i)) el->KillDialogByCancel(); return kOne; } KV_UB_END,
        KV_UB("UB_DialogOK") { const int32_t i = a.Int(0); if (a.Ok()) if (ZkElement* el = e.Element(i)) el->KillDialogByOK(); return kOne; } KV_UB_END,
        KV_UB("UB_DialogSelectAll") { const int32_t i = a.Int(0); if (a.Ok()) if (ZkElement* el = e.Element(i)) el->DialogSelectAll(); return kOne; } KV_UB_END,
        KV_UB("UB_GetMemDC") {
            const int32_t idx = a.Int(0);
            const std::string name = a.Text(1);
            if (!a.Ok()) return kOne;
            ZkElement* el = e.Element(idx);
            // Without an element the answer is 0; UB_GetMemDCheight does the same.
            return int32_t{el ? el->GetMemDC(name) : 0};
        } KV_UB_END,
        KV_UB("UB_GetMemDCheight") {
            const int32_t idx = a.Int(0);
            const std::string name = a.Text(1);
            if (!a.Ok()) return kOne;
            ZkElement* el = e.Element(idx);
            return int32_t{el ? el->GetMemDCHeight(name) : 0};
        } KV_UB_END,
        KV_UB("UB_LockButton") { const int32_t i = a.Int(0); if (a.Ok()) if (ZkElement* el = e.Element(i)) el->buttonlocked = true; return kOne; } KV_UB_END,
        KV_UB("UB_UnLockButton") { const int32_t i = a.Int(0); if (a.Ok()) if (ZkElement* el = e.Element(i)) el->buttonlocked = false; return kOne; } KV_UB_END,
    }};
// clang-format on
#undef KV_UB
#undef KV_UB_END
}
;

// Searches the table from the top without regard to case and runs the first match. The list of
// values may be changed by the call, because some commands write their defaults back. An unknown
// name answers 0 and leaves the list alone.
ZkValue ZkAppMaster2::UniversalBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    for (const auto& c : UniversalCommandTable::kCommands) {
        if (!cp1252::EqualNoCase(FunctionName, c.name)) continue;
        // Made anew for each call, so a failed conversion never carries over to the next command.
        Args args(values);
        return c.body(*this, args);
    }
    return int32_t{0};
}

// The names come in table order and in the spelling of the table, read from the same entries that
// UniversalBefehl searches, so the two cannot drift apart.
std::vector<std::string> ZkAppMaster2::UniversalCommandNames() {
    std::vector<std::string> names;
    for (const auto& c : UniversalCommandTable::kCommands) names.emplace_back(c.name);
    return names;
}

int32_t ZkAppMaster2::SetSceneElementsDragDrop(int32_t sceneIndex, bool flag) {
    // Scene 0 is refused, and the index must lie inside all three lists, as each of them is read
    // below.
    if (sceneIndex < 1 || size_t(sceneIndex) >= LastLists.size() || size_t(sceneIndex) >= SecondLists.size() ||
        size_t(sceneIndex) >= FirstLists.size())
        return 0;
    // These are copies, so the loop stays valid even if an element's answer to ActivateDragDrop
    // changes the engine's lists. Elements with an empty BSubTyp are passed over.
    const std::vector<int32_t> lists[] = {LastLists[sceneIndex], SecondLists[sceneIndex], FirstLists[sceneIndex]};
    for (const auto& list : lists)
        for (int32_t i : list)
            if (ZkElement* el = Element(i); el && !el->BSubTyp.empty()) el->ActivateDragDrop(flag);
    return 0;
}

bool ZkAppMaster2::OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    // The address is one argument of its own, not part of a command line. A launch function set
    // for the platform takes precedence; otherwise LaunchDetached starts the opener.
    const std::vector<std::string> argv{kDesktopOpener, address};
    return platform_.launch ? platform_.launch(argv) : LaunchDetached(argv);
}

// Answers false without starting anything unless the path leads to an existing document below the
// application folder.
bool ZkAppMaster2::OpenDocumentFile(const std::string& relativePath) {
    std::string rel = relativePath;
    // Skin paths start with a separator and are read below the application folder.
    while (!rel.empty() && (rel.front() == '\\' || rel.front() == '/')) rel.erase(0, 1);
    // A path made up of separators alone is empty by now and names no file; without an application
    // path there is no folder to search.
    if (rel.empty() || ApplicationPath.empty()) return false;
    std::string root = ApplicationPath;
    for (char& c : root)
        if (c == '\\') c = '/';
    const std::optional<fs::path> file = ResolveInside(root, rel);
    // Three conditions in turn: the lookup below the root found something, its extension is one of
    // the document types, and it is a file and not a folder. The found path is tested, not the
    // text the host gave.
    if (!file || !IsDocumentFile(*file) || !IsFile(*file)) return false;
    const std::vector<std::string> argv{kDesktopOpener, file->string()};
    return platform_.launch ? platform_.launch(argv) : LaunchDetached(argv);
}

}  // namespace kv::skin
