#include "platform/window/SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
// The X headers that SDL_syswm.h brings in name event types by macros.
#undef Expose

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/window/KeyCodes.h"
#include "platform/window/X11Support.h"

namespace kv::window {

namespace {
int32_t ButtonFromSdl(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return kButtonLeft;
        case SDL_BUTTON_RIGHT:
            return kButtonRight;
        case SDL_BUTTON_MIDDLE:
            return kButtonMiddle;
        default:
            return kButtonNone;
    }
}
// The X display and window behind an SDL window, or false off X.
bool X11Of(SDL_Window* w, void*& display, unsigned long& window) {
    if (w == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

// The first code point of UTF-8 text (0 when there is none or it is malformed).
uint32_t FirstCodePoint(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80) return p[0];
    int more = 0;
    uint32_t cp = 0;
    if ((p[0] & 0xE0) == 0xC0) {
        more = 1;
        cp = p[0] & 0x1F;
    } else if ((p[0] & 0xF0) == 0xE0) {
        more = 2;
        cp = p[0] & 0x0F;
    } else if ((p[0] & 0xF8) == 0xF0) {
        more = 3;
        cp = p[0] & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    return cp;
}

// Upper case of a Windows-1252 letter (other characters as they are).
int32_t Upper1252(int32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 0x10;
    if (c == 0xFF) return 0x9F;
    return c;
}

// The character a key types by itself, before the text input refines it
// (shifted digits and the like): none while Ctrl or Alt is held.
int32_t CharacterOfKey(int32_t sym, uint16_t mod) {
    if (mod & (KMOD_CTRL | KMOD_ALT)) return 0;
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return '\r';
    if (sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_ESCAPE) return sym;
    if (sym < 0x20 || sym == 0x7F || (sym & SDLK_SCANCODE_MASK)) return 0;
    int32_t c = SdlBackend::Cp1252FromUnicode(static_cast<uint32_t>(sym));
    const bool shifted = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    if (shifted) c = Upper1252(c);
    return c;
}

int32_t ModsFromSdl(SDL_Keymod m) {
    int32_t r = 0;
    if (m & KMOD_SHIFT) r |= kModShift;
    if (m & KMOD_CTRL) r |= kModCtrl;
    if (m & KMOD_ALT) r |= kModAlt;
    return r;
}
}  // namespace

namespace {
// SDL falls back to drivers that draw nowhere when no window system answers.
// The program would then run with no window anyone can see, so these are
// taken only when asked for by name (as the tests do, through SDL_VIDEODRIVER).
void RefuseDriverWithoutScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return;
    const std::string_view name = driver;
    if (name != "offscreen" && name != "dummy") return;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no window system answered (DISPLAY and WAYLAND_DISPLAY name none that runs)");
}
}  // namespace

SdlBackend::SdlBackend() {
    // Titles, typed text and the input method go through the system's
    // character set: take the user's before the window system is opened (its
    // text handling is set up once, with the locale of that moment). Numbers
    // keep the C locale.
    std::setlocale(LC_CTYPE, "");
    // Without an input context SDL 2.26 takes the text of a key as Latin-1
    // and converts it to UTF-8; in a UTF-8 locale the window system hands it
    // UTF-8 already, so an "ö" arrived converted twice (and SDL read past the
    // end of its own result). Key text in Latin-1 is what SDL expects there;
    // a setting the user made stays.
    ::setenv("_XKB_CHARSET", "ISO8859-1", 0);
    // A click that gives a window the focus counts like any other: a window
    // manager that focuses on click would otherwise swallow the first click
    // on a box that has just appeared, or on the scene under one that has
    // just closed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    RefuseDriverWithoutScreen();
    // The GL driver stays loaded for the life of the process: unloading it
    // with the last window and loading it again with the next costs time and
    // leaves the driver's own allocations behind without their module.
    SDL_GL_LoadLibrary(nullptr);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A 3D view that shows whole draws straight into its window's buffer
    // (WindowGlTarget), with that buffer's depth; nothing uses a stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
    // Typed characters arrive as text input right after their key.
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    if (context_) {
        // GL names go while their context is current.
        for (auto& [id, n] : natives_)
            if (n.window && SDL_GL_MakeCurrent(n.window, context_) == 0) break;
        compositor_.reset();
        SDL_GL_DeleteContext(context_);
    }
    for (auto& [id, n] : natives_)
        if (n.window) SDL_DestroyWindow(n.window);
    for (auto& [k, c] : cursors_) SDL_FreeCursor(c);
    if (pictureCursor_) SDL_FreeCursor(pictureCursor_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* SdlBackend::MakeWindow(WindowId id, const Rect& r, WindowKind kind) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    // A popup menu window is left alone by the window manager: it takes no
    // focus and has no task-bar entry.
    if (kind == WindowKind::Popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    // A cover is left alone by the window manager too, and kept above the rest.
    if (kind == WindowKind::Cover) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    const int w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
    SDL_Window* win = SDL_CreateWindow("", r.left, r.top, w, h, flags);
    if (win == nullptr) return nullptr;
    SDL_SetWindowData(win, "kv.id", reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (context_ == nullptr) {
        context_ = SDL_GL_CreateContext(win);
        if (context_) SDL_GL_SetSwapInterval(0);
    }
    return win;
}

void SdlBackend::CreateTopLevel(WindowId id, const Rect& r, WindowKind kind) {
    Native n;
    n.rect = r;
    n.kind = kind;
    n.window = MakeWindow(id, r, kind);
    natives_[id] = n;
}

void SdlBackend::DestroyTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    if (it->second.window) SDL_DestroyWindow(it->second.window);
    natives_.erase(it);
}

void SdlBackend::SetTopLevelRect(WindowId id, const Rect& r) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    it->second.rect = r;
    SDL_SetWindowPosition(it->second.window, r.left, r.top);
    SDL_SetWindowSize(it->second.window, std::max(r.Width(), 1), std::max(r.Height(), 1));
}

void SdlBackend::ShowTopLevel(WindowId id, bool shown) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    it->second.shown = shown;
    if (shown) {
        SDL_ShowWindow(it->second.window);
        // A window manager forgets the state of a window that was hidden: ask
        // again, now that it is shown (SDL asks only when the flag changes).
        void* display = nullptr;
        unsigned long xw = 0;
        if (it->second.onTop && X11Of(it->second.window, display, xw)) x11::SetAbove(display, xw, true);
    } else {
        SDL_HideWindow(it->second.window);
    }
}

void SdlBackend::RaiseTopLevel(WindowId id, bool activate) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    if (!it->second.shown) return;
    // SDL raises and activates in one step: only asked for with activation.
    if (activate) {
        SDL_RaiseWindow(it->second.window);
        return;
    }
    void* display = nullptr;
    unsigned long xw = 0;
    if (X11Of(it->second.window, display, xw)) x11::Raise(display, xw);
}

void SdlBackend::LowerTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window || !it->second.shown) return;
    void* display = nullptr;
    unsigned long xw = 0;
    if (X11Of(it->second.window, display, xw)) x11::Lower(display, xw);
}

void SdlBackend::MinimiseTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window || !it->second.shown) return;
    SDL_MinimizeWindow(it->second.window);
}

void SdlBackend::RestoreTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window || !it->second.shown) return;
    // SDL restores only a window it knows to be minimised; raising maps an
    // iconified one again and asks the window manager for the focus.
    SDL_RestoreWindow(it->second.window);
    SDL_RaiseWindow(it->second.window);
}

void SdlBackend::SetTopLevelOwner(WindowId id, WindowId owner) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    void* display = nullptr;
    unsigned long xw = 0, ownerXw = 0;
    if (!X11Of(it->second.window, display, xw)) return;
    if (auto o = natives_.find(owner); o != natives_.end() && o->second.window) {
        void* ownerDisplay = nullptr;
        if (!X11Of(o->second.window, ownerDisplay, ownerXw)) ownerXw = 0;
    }
    x11::SetTransientFor(display, xw, ownerXw);
}

void SdlBackend::SetAlwaysOnTop(WindowId id, bool onTop) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    it->second.onTop = onTop;
    SDL_SetWindowAlwaysOnTop(it->second.window, onTop ? SDL_TRUE : SDL_FALSE);
}

bool SdlBackend::X11Handles(WindowId id, void*& display, unsigned long& window) const {
    auto it = natives_.find(id);
    return it != natives_.end() && X11Of(it->second.window, display, window);
}

void SdlBackend::SetTopLevelShape(WindowId id, const gfx2d::Mask1* shape) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window) return;
    Native& n = it->second;
    // The window keeps its GL surface: the shape extension cuts the window
    // itself, so nothing of the surface shows (or takes input) outside the
    // shape. Off X the compositor still cuts the picture.
    void* display = nullptr;
    unsigned long xw = 0;
    if (X11Of(n.window, display, xw)) x11::SetShape(display, xw, shape);
    // Shaping may make the window system place the window anew: keep it
    // where it belongs, also at left or top 0.
    SDL_SetWindowPosition(n.window, n.rect.left, n.rect.top);
}

void SdlBackend::SetTitle(WindowId id, const std::string& utf8) {
    auto it = natives_.find(id);
    if (it != natives_.end() && it->second.window) SDL_SetWindowTitle(it->second.window, utf8.c_str());
}

void SdlBackend::SetIcon(WindowId id, const gfx2d::SurfaceView& icon) {
    auto it = natives_.find(id);
    if (it == natives_.end() || !it->second.window || !icon.Valid()) return;
    const Uint32 fmt = icon.format == gfx2d::PixelFormat::Bgra32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data, icon.width, icon.height, icon.Bpp() * 8,
                                                        static_cast<int>(icon.pitch), fmt);
    if (s == nullptr) return;
    SDL_SetWindowIcon(it->second.window, s);
    SDL_FreeSurface(s);
}

void SdlBackend::FocusTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it != natives_.end() && it->second.window && it->second.shown) SDL_SetWindowInputFocus(it->second.window);
}

WindowId SdlBackend::IdOf(uint32_t sdlWindowId) const {
    SDL_Window* w = SDL_GetWindowFromID(sdlWindowId);
    if (w == nullptr) return kNoWindow;
    return static_cast<WindowId>(reinterpret_cast<uintptr_t>(SDL_GetWindowData(w, "kv.id")));
}

WindowId SdlBackend::KeyWindowOf(uint32_t sdlWindowId) const {
    // A key belongs to the window the X server gave it to. SDL names the
    // window it takes for focused, which it changes a while after the server
    // does: a key typed just after the keyboard moved to another window of
    // ours (a full-screen view, say) would go to the one before.
    for (const auto& [id, n] : natives_) {
        void* display = nullptr;
        unsigned long xw = 0;
        if (!X11Of(n.window, display, xw)) continue;
        const unsigned long focus = x11::KeyboardHolder(display);
        if (focus == 0) break;
        for (const auto& [other, o] : natives_) {
            unsigned long ow = 0;
            if (o.shown && X11Of(o.window, display, ow) && ow == focus) return other;
        }
        break;
    }
    return IdOf(sdlWindowId);
}

void SdlBackend::Poll(std::vector<RawEvent>& out, bool animating) {
    // A pass of the program's loop: what the pass before left to draw is
    // drawn in this one.
    frameNotes_.Passed(animating);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        RawEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = RawEvent::Type::Quit;
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? RawEvent::Type::MouseDown : RawEvent::Type::MouseUp;
                e.topLevel = IdOf(ev.button.windowID);
                e.button = ButtonFromSdl(ev.button.button);
                e.x = float(ev.button.x);
                e.y = float(ev.button.y);
                e.shift = ModsFromSdl(static_cast<SDL_Keymod>(heldMods_));
                if (e.topLevel != kNoWindow && e.button != kButtonNone) out.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                e.type = RawEvent::Type::MouseMove;
                e.topLevel = IdOf(ev.motion.windowID);
                e.x = float(ev.motion.x);
                e.y = float(ev.motion.y);
                e.button = ButtonState();
                e.shift = ModsFromSdl(static_cast<SDL_Keymod>(heldMods_));
                if (e.topLevel != kNoWindow) out.push_back(e);
                break;
            case SDL_MOUSEWHEEL: {
                e.type = RawEvent::Type::Wheel;
                e.topLevel = IdOf(ev.wheel.windowID);
                constexpr int32_t kWheelStep = 120;
                e.delta = ev.wheel.y * kWheelStep;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                e.x = float(mx);
                e.y = float(my);
                e.shift = ModsFromSdl(static_cast<SDL_Keymod>(heldMods_));
                if (e.topLevel != kNoWindow) out.push_back(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.type = ev.type == SDL_KEYDOWN ? RawEvent::Type::KeyDown : RawEvent::Type::KeyUp;
                e.topLevel = KeyWindowOf(ev.key.windowID);
                e.keyCode = KeyCodeFromSdl(ev.key.keysym.sym);
                e.shift = ModsFromSdl(static_cast<SDL_Keymod>(ev.key.keysym.mod));
                heldMods_ = ev.key.keysym.mod;
                e.character = CharacterOfKey(ev.key.keysym.sym, ev.key.keysym.mod);
                if (e.keyCode != 0) {
                    if (ev.type == SDL_KEYDOWN)
                        keys_.insert(e.keyCode);
                    else
                        keys_.erase(e.keyCode);
                }
                if (e.topLevel != kNoWindow && e.keyCode != 0) out.push_back(e);
                break;
            case SDL_TEXTINPUT: {
                // The character the key just pressed typed, with shift and
                // dead keys applied: it belongs to that key's event.
                const int32_t c = Cp1252FromUnicode(FirstCodePoint(ev.text.text));
                if (c != 0 && !out.empty() && out.back().type == RawEvent::Type::KeyDown &&
                    out.back().topLevel == IdOf(ev.text.windowID))
                    out.back().character = c;
                // The whole text (an input method may commit several
                // characters) for the window that takes text.
                e.type = RawEvent::Type::TextInput;
                e.topLevel = IdOf(ev.text.windowID);
                e.text = ev.text.text;
                if (e.topLevel != kNoWindow && !e.text.empty()) out.push_back(e);
                break;
            }
            case SDL_TEXTEDITING:
                e.type = RawEvent::Type::Composition;
                e.topLevel = IdOf(ev.edit.windowID);
                e.text = ev.edit.text;
                e.delta = ev.edit.start;
                if (e.topLevel != kNoWindow) out.push_back(e);
                break;
            case SDL_DROPFILE:
            case SDL_DROPTEXT: {
                e.type = RawEvent::Type::Drop;
                e.topLevel = IdOf(ev.drop.windowID);
                const std::string item = ev.drop.file ? ev.drop.file : "";
                SDL_free(ev.drop.file);
                if (ev.type == SDL_DROPFILE)
                    e.files.push_back(item);
                else
                    e.urls.push_back(item);
                int gx = 0, gy = 0, wx = 0, wy = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                if (SDL_Window* w = SDL_GetWindowFromID(ev.drop.windowID)) SDL_GetWindowPosition(w, &wx, &wy);
                e.x = float(gx - wx);
                e.y = float(gy - wy);
                e.shift = ModsFromSdl(static_cast<SDL_Keymod>(heldMods_));
                if (e.topLevel != kNoWindow) out.push_back(e);
                break;
            }
            case SDL_WINDOWEVENT:
                e.topLevel = IdOf(ev.window.windowID);
                if (e.topLevel == kNoWindow) break;
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // Keys pressed or let go elsewhere came as no event.
                        heldMods_ = SDL_GetModState();
                        e.type = RawEvent::Type::Activate;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        heldMods_ = SDL_GetModState();
                        e.type = RawEvent::Type::Deactivate;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        e.type = RawEvent::Type::StateChange;
                        e.state = WindowState::Minimised;
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        e.type = RawEvent::Type::StateChange;
                        e.state = WindowState::Maximised;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        e.type = RawEvent::Type::StateChange;
                        e.state = WindowState::Normal;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        e.type = RawEvent::Type::CloseRequest;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        e.type = RawEvent::Type::PointerLeave;
                        break;
                    case SDL_WINDOWEVENT_ENTER: {
                        // The pointer is back (a menu over the window closed,
                        // say) without having moved: a move where it stands
                        // lights again what lies under it.
                        int gx = 0, gy = 0, wx = 0, wy = 0;
                        SDL_GetGlobalMouseState(&gx, &gy);
                        if (SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID)) SDL_GetWindowPosition(w, &wx, &wy);
                        e.type = RawEvent::Type::MouseMove;
                        e.x = float(gx - wx);
                        e.y = float(gy - wy);
                        e.shift = ModsFromSdl(static_cast<SDL_Keymod>(heldMods_));
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED: {
                        e.type = RawEvent::Type::Expose;
                        // The screen lost what the window showed: the next
                        // frame goes out whole.
                        if (auto n = natives_.find(e.topLevel); n != natives_.end()) n->second.screenKept = false;
                        break;
                    }
                    case SDL_WINDOWEVENT_MOVED:
                        e.type = RawEvent::Type::Moved;
                        e.x = float(ev.window.data1);
                        e.y = float(ev.window.data2);
                        break;
                    default:
                        continue;
                }
                out.push_back(e);
                break;
            default:
                break;
        }
    }
    // Every queued event is read: SDL's state is now the keys' own, and a
    // modifier whose release came as no event (to another window, or while
    // the keyboard moved) holds no longer.
    heldMods_ = SDL_GetModState();
}

Size SdlBackend::ScreenSize() const {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return Size{1024, 768};
    return Size{m.w, m.h};
}

Point SdlBackend::CursorPos() const {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return Point{x, y};
}

int32_t SdlBackend::ButtonState() const {
    const Uint32 b = SDL_GetGlobalMouseState(nullptr, nullptr);
    int32_t r = 0;
    if (b & SDL_BUTTON(SDL_BUTTON_LEFT)) r |= kButtonLeft;
    if (b & SDL_BUTTON(SDL_BUTTON_RIGHT)) r |= kButtonRight;
    if (b & SDL_BUTTON(SDL_BUTTON_MIDDLE)) r |= kButtonMiddle;
    return r;
}

bool SdlBackend::OnX11() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool SdlBackend::ReadScreen(gfx2d::Surface& out) { return OnX11() && x11_.ReadRoot(out); }

bool SdlBackend::KeyHeldNow(int32_t keyCode) const {
    const std::optional<bool> held = OnX11() ? x11_.KeyHeld(keyCode) : std::nullopt;
    return held ? *held : KeyDown(keyCode);
}

int32_t SdlBackend::Modifiers() const {
    const SDL_Keymod m = SDL_GetModState();
    return ModsFromSdl(m) | ((m & KMOD_CAPS) != 0 ? kModCapsLock : 0);
}

void SdlBackend::SetCursor(CursorKind kind) {
    SDL_SystemCursor sys = SDL_SYSTEM_CURSOR_ARROW;
    switch (kind) {
        case CursorKind::Arrow:
            sys = SDL_SYSTEM_CURSOR_ARROW;
            break;
        case CursorKind::Wait:
            sys = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case CursorKind::Hand:
            sys = SDL_SYSTEM_CURSOR_HAND;
            break;
        case CursorKind::SizeAll:
            sys = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case CursorKind::SizeWE:
            sys = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
        case CursorKind::SizeNS:
            sys = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        case CursorKind::IBeam:
            sys = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case CursorKind::Crosshair:
            sys = SDL_SYSTEM_CURSOR_CROSSHAIR;
            break;
        case CursorKind::No:
            sys = SDL_SYSTEM_CURSOR_NO;
            break;
        case CursorKind::WaitArrow:
            sys = SDL_SYSTEM_CURSOR_WAITARROW;
            break;
        case CursorKind::SizeNESW:
            sys = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case CursorKind::SizeNWSE:
            sys = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case CursorKind::Hidden:
            SDL_ShowCursor(SDL_DISABLE);
            return;
    }
    // Any shape but Hidden shows the pointer again.
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Cursor*& c = cursors_[sys];
    if (c == nullptr) c = SDL_CreateSystemCursor(sys);
    if (c) SDL_SetCursor(c);
}

void SdlBackend::SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) {
    if (!picture.Valid() || picture.format != gfx2d::PixelFormat::Bgra32) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return;
    for (int32_t y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, picture.GetRow(y), size_t(picture.width) * 4);
    SDL_Cursor* c = SDL_CreateColorCursor(s, hotSpot.x, hotSpot.y);
    SDL_FreeSurface(s);
    if (c == nullptr) return;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetCursor(c);
    // The one in use is never freed: the old picture goes once the new one shows.
    if (pictureCursor_) SDL_FreeCursor(pictureCursor_);
    pictureCursor_ = c;
}

void SdlBackend::Present(const Composition& frame) {
    auto it = natives_.find(frame.topLevel);
    if (it == natives_.end() || !it->second.window || context_ == nullptr) return;
    if (SDL_GL_MakeCurrent(it->second.window, context_) != 0) {
        // A frame that cannot be drawn leaves the window as it was: said once
        // a window, so that a screen that stays dark can be told from one
        // that was never drawn.
        if (!it->second.drawFailed)
            std::fprintf(stderr, "window: cannot draw window %u: %s\n", frame.topLevel, SDL_GetError());
        it->second.drawFailed = true;
        return;
    }
    for (WindowId gone : pendingForget_) compositor_->Forget(gone);
    pendingForget_.clear();
    Native& n = it->second;
    void* display = nullptr;
    unsigned long xw = 0;
    const bool onX = X11Of(n.window, display, xw);
    // On X a small change goes to the screen as that part alone: a swap
    // sends the whole window, which costs most of a frame with one small
    // change. A large one is swapped: the driver sends a whole window faster
    // than it copies most of one.
    const CopySubBuffer copy = onX ? CopySubBufferFor(display) : nullptr;
    const Rect changed = compositor_->Prepare(frame);
    const Rect whole = Rect::FromSize(0, 0, frame.width, frame.height);
    const auto area = [](const Rect& r) { return int64_t(r.Width()) * int64_t(r.Height()); };
    const bool copyPart = copy != nullptr && n.screenKept && area(changed) * 2 < area(whole);
    compositor_->Show(frame, copyPart && n.backKept ? changed : whole);
    if (capture_) GlCompositor::ReadPixels(frame.width, frame.height, frames_[frame.topLevel]);
    if (copyPart) {
        if (!changed.empty())
            copy(display, xw, changed.left, frame.height - changed.bottom, changed.Width(), changed.Height());
        n.backKept = true;
    } else {
        SDL_GL_SwapWindow(n.window);
        n.backKept = false;
    }
    n.screenKept = true;
    if (frameNotes_.On()) {
        // Counted once the window system holds the frame, so that a look at
        // the screen after the note sees it.
        if (onX) x11::Sync(display);
        frameNotes_.Presented(frame.animating);
    }
}

SdlBackend::CopySubBuffer SdlBackend::CopySubBufferFor(void* display) {
    if (copySubBufferChecked_) return copySubBuffer_;
    copySubBufferChecked_ = true;
    // Asked of GLX itself: a dispatching GL library answers an address for
    // any name, offered or not.
    using QueryExtensions = const char* (*)(void* display, int screen);
    const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const char* offered = query != nullptr ? query(display, x11::DefaultScreenOf(display)) : nullptr;
    if (offered == nullptr || std::string_view(offered).find("GLX_MESA_copy_sub_buffer") == std::string_view::npos)
        return nullptr;
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    return copySubBuffer_;
}

void SdlBackend::Forget(WindowId id) {
    frames_.erase(id);
    if (context_ == nullptr) return;
    // Make any window current so GL names can be deleted.
    for (auto& [nid, n] : natives_) {
        if (n.window && SDL_GL_MakeCurrent(n.window, context_) == 0) {
            compositor_->Forget(id);
            return;
        }
    }
    pendingForget_.push_back(id);
}

const gfx2d::Surface* SdlBackend::CapturedFrame(WindowId id) const { return KeptFrame(id); }

int32_t SdlBackend::Cp1252FromUnicode(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int32_t>(cp);
    // 0x80..0x9F hold typographic characters in Windows-1252.
    static constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int32_t i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp) return 0x80 + i;
    return 0;
}

int32_t SdlBackend::KeyCodeFromSdl(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return vk::kLetterA + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return vk::kDigit0 + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return vk::kF1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::kNumpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_BACKSPACE:
            return vk::kBack;
        case SDLK_TAB:
            return vk::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return vk::kReturn;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return vk::kShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return vk::kControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return vk::kMenu;
        case SDLK_PAUSE:
            return vk::kPause;
        case SDLK_CAPSLOCK:
            return vk::kCapital;
        case SDLK_ESCAPE:
            return vk::kEscape;
        case SDLK_SPACE:
            return vk::kSpace;
        case SDLK_PAGEUP:
            return vk::kPrior;
        case SDLK_PAGEDOWN:
            return vk::kNext;
        case SDLK_END:
            return vk::kEnd;
        case SDLK_HOME:
            return vk::kHome;
        case SDLK_LEFT:
            return vk::kLeft;
        case SDLK_UP:
            return vk::kUp;
        case SDLK_RIGHT:
            return vk::kRight;
        case SDLK_DOWN:
            return vk::kDown;
        case SDLK_INSERT:
            return vk::kInsert;
        case SDLK_DELETE:
            return vk::kDelete;
        case SDLK_KP_0:
            return vk::kNumpad0;
        case SDLK_KP_MULTIPLY:
            return vk::kMultiply;
        case SDLK_KP_PLUS:
            return vk::kAdd;
        case SDLK_KP_MINUS:
            return vk::kSubtract;
        case SDLK_KP_PERIOD:
            return vk::kDecimal;
        case SDLK_KP_DIVIDE:
            return vk::kDivide;
        case SDLK_NUMLOCKCLEAR:
            return vk::kNumLock;
        case SDLK_SCROLLLOCK:
            return vk::kScroll;
        case SDLK_SEMICOLON:
            return vk::kOemSemicolon;
        case SDLK_EQUALS:
            return vk::kOemPlus;
        case SDLK_COMMA:
            return vk::kOemComma;
        case SDLK_MINUS:
            return vk::kOemMinus;
        case SDLK_PERIOD:
            return vk::kOemPeriod;
        case SDLK_SLASH:
            return vk::kOemSlash;
        case SDLK_BACKQUOTE:
            return vk::kOemTilde;
        case SDLK_LEFTBRACKET:
            return vk::kOemOpenBracket;
        case SDLK_BACKSLASH:
            return vk::kOemBackslash;
        case SDLK_RIGHTBRACKET:
            return vk::kOemCloseBracket;
        case SDLK_QUOTE:
            return vk::kOemQuote;
        default:
            break;
    }
    if (k >= 0x80 && !(k & SDLK_SCANCODE_MASK)) return Upper1252(Cp1252FromUnicode(static_cast<uint32_t>(k)));
    return 0;
}

}  // namespace kv::window
