/*
 * Holds the layout of an intro and paints its texts, percent numbers and bars into the active
 * window. SetKey fills the layout by name, InitScreen, InitLeds and InitText attach indexed
 * pictures, and DoScrCapture settles the colour depth and the work surface. A text is drawn in
 * three steps: background goes from the screen picture to the top-left corner of the work surface,
 * items of the LED picture are blended over it, and the result is copied to the window. All texts
 * share that corner, so one must be finished before the next begins.
 */
#include "gfx/deck/IntroContainer.h"

#include <algorithm>
#include <string>

#include "gfx/deck/BlendArea.h"

namespace kv::gfx::deck {
namespace {

// Layout values are kept to +-2^24, so that sums of a few of them (an area
// two items and a gap wide) stay far from the ends of 32 bits.
constexpr int32_t kLayoutLimit = 1 << 24;
int32_t Keep(int32_t v) { return std::clamp(v, -kLayoutLimit, kLayoutLimit); }
// Each far edge is the sum of two kept values, so it stays within +-2^25. A negative w or h puts
// the right or bottom edge before the left or top one.
gfx2d::Rect Area(int32_t x, int32_t y, int32_t w, int32_t h) {
    return gfx2d::Rect{Keep(x), Keep(y), Keep(x) + Keep(w), Keep(y) + Keep(h)};
}

enum class KeyKind { Nothing, LedField, Status, Row, Progress, Percent, LevelBar, Item, Completed, Offset };

// A name prefix, what the layout values mean for it and which slot they fill. Level bars leave
// index at 0, because LevelBarIndex reads their slot from the name.
struct Key {
    const char* text;
    KeyKind kind;
    int32_t index;
};

// In the order they are tried; the first key the name begins with counts.
constexpr Key kKeys[] = {
    {"K_INTRO_P1_PLAY", KeyKind::Nothing, 0},
    {"K_INTRO_P1_KUVO", KeyKind::Nothing, 0},
    {"K_INTRO_LEDFELD", KeyKind::LedField, 0},
    {"K_INTRO_DISPLOWER", KeyKind::Status, 0},
    {"K_INTRO_TEXT1", KeyKind::Row, 0},
    {"K_INTRO_TEXT2", KeyKind::Row, 1},
    {"K_INTRO_TEXT3", KeyKind::Row, 2},
    {"K_INTRO_PROGRESS1", KeyKind::Progress, 0},
    {"K_INTRO_PROGRESS2", KeyKind::Progress, 1},
    {"K_INTRO_PROGRESS3", KeyKind::Progress, 2},
    {"K_INTRO_PERCENT1", KeyKind::Percent, 0},
    {"K_INTRO_PERCENT2", KeyKind::Percent, 1},
    {"K_INTRO_PERCENT3", KeyKind::Percent, 2},
    {"K_INTRO_VU01", KeyKind::LevelBar, 0},
    {"K_INTRO_VU02", KeyKind::LevelBar, 0},
    {"K_INTRO_VU03", KeyKind::LevelBar, 0},
    {"K_INTRO_VU04", KeyKind::LevelBar, 0},
    {"K_INTRO_VU05", KeyKind::LevelBar, 0},
    {"K_INTRO_VU06", KeyKind::LevelBar, 0},
    {"K_INTRO_VU07", KeyKind::LevelBar, 0},
    {"K_INTRO_VU08", KeyKind::LevelBar, 0},
    {"K_INTRO_VU09", KeyKind::LevelBar, 0},
    {"K_INTRO_VU10", KeyKind::LevelBar, 0},
    {"K_INTRO_VU11", KeyKind::LevelBar, 0},
    {"K_INTRO_VU12", KeyKind::LevelBar, 0},
    {"K_INTRO_VU13", KeyKind::LevelBar, 0},
    {"K_INTRO_VU14", KeyKind::LevelBar, 0},
    {"K_INTRO_VU15", KeyKind::LevelBar, 0},
    {"K_INTRO_VU16", KeyKind::LevelBar, 0},
    {"K_INTRO_VU17", KeyKind::LevelBar, 0},
    {"K_INTRO_VU18", KeyKind::LevelBar, 0},
    {"K_INTRO_VU19", KeyKind::LevelBar, 0},
    {"K_INTRO_VU20", KeyKind::LevelBar, 0},
    {"K_INTRO_VU21", KeyKind::LevelBar, 0},
    {"K_INTRO_VU22", KeyKind::LevelBar, 0},
    {"K_INTRO_VU23", KeyKind::LevelBar, 0},
    {"K_INTRO_VU24", KeyKind::LevelBar, 0},
    {"K_INTRO_TXT_YOURSYS", KeyKind::Item, int32_t(IntroItem::YourSys)},
    {"K_INTRO_TXT_CHECKS", KeyKind::Item, int32_t(IntroItem::Checks)},
    {"K_INTRO_TXT_SUCCESS", KeyKind::Item, int32_t(IntroItem::Success)},
    {"K_INTRO_TXT_INPROGRESS", KeyKind::Item, int32_t(IntroItem::InProgress)},
    {"K_INTRO_TXT_PERCENT", KeyKind::Item, int32_t(IntroItem::Percent)},
    {"K_INTRO_TXT_CHECKING", KeyKind::Item, int32_t(IntroItem::Checking)},
    {"K_INTRO_TXT_DISPLAY", KeyKind::Item, int32_t(IntroItem::Display)},
    {"K_INTRO_TXT_SOUNDSYS", KeyKind::Item, int32_t(IntroItem::SoundSys)},
    {"K_INTRO_TXT_VIMBAVIBS", KeyKind::Item, int32_t(IntroItem::VimbaVibs)},
    {"K_INTRO_TXT_COMPLETED", KeyKind::Completed, int32_t(IntroItem::Completed)},
    {"K_INTRO_TXT_0", KeyKind::Item, int32_t(IntroItem::Digit0) + 0},
    {"K_INTRO_TXT_1", KeyKind::Item, int32_t(IntroItem::Digit0) + 1},
    {"K_INTRO_TXT_2", KeyKind::Item, int32_t(IntroItem::Digit0) + 2},
    {"K_INTRO_TXT_3", KeyKind::Item, int32_t(IntroItem::Digit0) + 3},
    {"K_INTRO_TXT_4", KeyKind::Item, int32_t(IntroItem::Digit0) + 4},
    {"K_INTRO_TXT_5", KeyKind::Item, int32_t(IntroItem::Digit0) + 5},
    {"K_INTRO_TXT_6", KeyKind::Item, int32_t(IntroItem::Digit0) + 6},
    {"K_INTRO_TXT_7", KeyKind::Item, int32_t(IntroItem::Digit0) + 7},
    {"K_INTRO_TXT_8", KeyKind::Item, int32_t(IntroItem::Digit0) + 8},
    {"K_INTRO_TXT_9", KeyKind::Item, int32_t(IntroItem::Digit0) + 9},
    {"K_SCR_LINKS_OBEN", KeyKind::Offset, 0},
};

// The level bar a name's last two characters number (1..24 give 0..23);
// -1 for any other ending.
int32_t LevelBarIndex(std::string_view name) {
    if (name.size() < 2) return -1;
    const char a = name[name.size() - 2], b = name[name.size() - 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    // An ending of 07 gives 7 and so bar 6; 00 and 25 fall outside the range and give -1.
    const int32_t n = (a - '0') * 10 + (b - '0');
    return n >= 1 && n <= kIntroLevelBars ? n - 1 : -1;
}

}  // namespace

// Members are initialised in the order the class declares them, so env_ has to be declared before
// switchOffStart_, which calls env_.now(). The clock is read once, and all the bars start from
// that same time.
IntroContainer::IntroContainer(Environment environment, uint32_t seed)
    : env_(std::move(environment)), random_(seed), switchOffStart_(env_.now()) {
    const uint32_t now = switchOffStart_;
    progress_.reserve(3);
    levels_.reserve(kIntroLevelBars);
    for (int i = 0; i < 3; ++i) progress_.emplace_back(now);
    for (int i = 0; i < kIntroLevelBars; ++i) levels_.emplace_back(now);
}

IntroContainer::~IntroContainer() { Close(); }

void IntroContainer::SetKey(std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2,
                            int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
    for (const Key& key : kKeys) {
        // A prefix is enough: K_INTRO_TXT_12 counts as K_INTRO_TXT_1 and sets the digit 1. A name
        // that fits no key changes nothing.
        if (!name.starts_with(key.text)) continue;
        const gfx2d::Rect screen = Area(x, y, w, h);
        // An item's place in the LED picture is x2, y2, but its size is the w, h of the screen
        // place: x2 = 10 and w = 50 take columns 10 to 59.
        const gfx2d::Rect item = Area(x2, y2, w, h);
        switch (key.kind) {
            case KeyKind::Nothing:
                break;
            case KeyKind::LedField:
                ledField_ = screen;
                lampSources_ = {gfx2d::Point{Keep(x2), Keep(y2)}, gfx2d::Point{Keep(x3), Keep(y3)},
                                gfx2d::Point{Keep(x4), Keep(y4)}};
                break;
            case KeyKind::Status:
                status_ = {Keep(x), Keep(y)};
                break;
            case KeyKind::Row:
                rows_[size_t(key.index)] = screen;
                break;
            case KeyKind::Progress:
                progressRects_[size_t(key.index)] = screen;
                break;
            case KeyKind::Percent:
                // Only the top right corner is kept, since DrawPercent sets a number from right to
                // left. The first key also gives numberLine_, whose height serves all three
                // numbers.
                percentAnchors_[size_t(key.index)] = {screen.right, screen.top};
                if (key.index == 0) numberLine_ = screen;
                break;
            case KeyKind::LevelBar: {
                // The ending decides which bar is meant, so a name such as K_INTRO_VU07X passes
                // the table but sets nothing.
                const int32_t n = LevelBarIndex(name);
                if (n >= 0) levelRects_[size_t(n)] = screen;
                break;
            }
            case KeyKind::Item:
                items_[size_t(key.index)] = item;
                break;
            case KeyKind::Completed:
                // Takes two rows more than the layout says: h = 12 gives 14. Keep comes before the
                // addition, so the sum cannot overflow.
                items_[size_t(key.index)] = Area(x2, y2, w, Keep(h) + 2);
                break;
            case KeyKind::Offset:
                offset_ = {Keep(x), Keep(y)};
                break;
        }
        return;
    }
}

// BlendItem reads one byte a pixel, so a picture of another format is refused and the one attached
// before stays. The surface found here is stored and drawn from later without a new lookup, so its
// rows must stay in place while it is attached.
int32_t IntroContainer::Attach(Picture& picture, uint32_t dc, int32_t width, int32_t height) {
    const DeckSurface s = LookupSurface(dc);
    if (!s.Valid() || s.format != KvPixelsIndexed8) return 0;
    picture = Picture{dc, Keep(width), Keep(height), s};
    closed_ = false;
    return 1;
}

int32_t IntroContainer::InitScreen(uint32_t dc, int32_t width, int32_t height, const uint32_t* palette) {
    // Reads 256 entries; null keeps the palette set before. The palette is taken even when the
    // picture is then refused.
    if (palette != nullptr) std::copy(palette, palette + palette_.size(), palette_.begin());
    return Attach(screen_, dc, width, height);
}

int32_t IntroContainer::InitLeds(uint32_t dc, int32_t width, int32_t height) {
    // Depends on InitScreenCopy having run before: with a copy 800 wide, a width of 640 is stored
    // as 641. Keep is applied first so that adding 1 cannot overflow.
    const int32_t stored = screenCopy_.Width() == 800 ? Keep(width) + 1 : width;
    return Attach(leds_, dc, stored, height);
}

int32_t IntroContainer::InitText(uint32_t dc, int32_t width, int32_t height) {
    return Attach(text_, dc, width, height);
}

int32_t IntroContainer::InitScreenCopy(uint32_t dc, int32_t width, int32_t height, const void* pixels) {
    screenCopy_ = Area(0, 0, width, height);
    // The pixel address is only tested for null, never read; the work surface is reached through
    // dc.
    if (pixels != nullptr && LookupSurface(dc).Valid()) {
        workDc_ = dc;
        workInUse_ = true;
    }
    return 1;
}

int32_t IntroContainer::DoScrCapture() {
    const DeckSurface window = env_.window();
    // BlendItem later chooses its way of drawing by this depth, so a change of the window's depth
    // takes effect with the next capture. At 8 bits or less no picture is taken and the result of
    // the last capture is returned again.
    depth_ = window.Valid() ? window.depth : 0;
    if (depth_ > 8) {
        // The active window's picture as it is now, in 15 bits, becomes the
        // work surface.
        const gfx2d::Rect desk = Desktop();
        int32_t result = 0;
        if (gfx2d::SizeAllowed(desk.Width(), desk.Height())) {
            // The handle goes first, because assign may move the rows its table entry points to.
            capturedHandle_.Release();
            captured_.assign(size_t(desk.Width()) * size_t(desk.Height()), 0);
            const DeckSurface work = Rgb555Rows(captured_.data(), desk.Width(), desk.Height(), depth_);
            capturedHandle_ = RegisteredSurface(work);
            CopyArea(work, {0, 0}, window, desk, palette_);
            result = static_cast<int32_t>(capturedHandle_.Id());
            if (result != 0) workDc_ = capturedHandle_.Id();
        }
        lastCapture_ = result;
    }
    // A dc given to InitScreenCopy outlives Close in workDc_, so a capture after Close puts it
    // back to use.
    if (workDc_ != 0) workInUse_ = true;
    return lastCapture_;
}

int32_t IntroContainer::Close() {
    if (!captured_.empty()) {
        // Compared before Release, which sets the id to 0. The handle is then released before the
        // rows it names are cleared.
        if (workDc_ == capturedHandle_.Id()) workDc_ = 0;
        capturedHandle_.Release();
        captured_.clear();
    }
    // Attach lowers closed_ again, so the pictures and level bars are dropped once for each time
    // something was attached, even when the destructor calls Close a second time.
    if (!closed_) {
        screen_ = leds_ = text_ = Picture{};
        ReleaseLevelBars();
        closed_ = true;
    }
    workInUse_ = false;
    return 0;
}

// An empty surface when not in use, which turns the copies and BlendItem into calls without
// effect.
DeckSurface IntroContainer::Work() const { return workInUse_ ? LookupSurface(workDc_) : DeckSurface{}; }

gfx2d::Rect IntroContainer::Desktop() const {
    const DeckSurface window = env_.window();
    return window.Valid() ? window.GetBounds() : gfx2d::Rect{};
}

// Covers the corner of the work surface with the background that belongs at windowPoint, so
// nothing of the text drawn there before shows through. An indexed work surface takes the indexes
// as they are, a 15-bit one the palette's colours.
void IntroContainer::WorkFromScreen(gfx2d::Point windowPoint, int32_t w, int32_t h) {
    const gfx2d::Point from = Background(windowPoint);
    CopyArea(Work(), {0, 0}, screen_.surface, gfx2d::Rect::FromSize(from.x, from.y, w, h), palette_);
}

void IntroContainer::WorkToWindow(gfx2d::Point windowPoint, int32_t w, int32_t h) {
    CopyArea(env_.window(), windowPoint, Work(), gfx2d::Rect::FromSize(0, 0, w, h), palette_);
}

// Lays one item of the LED picture over the work surface at to, with background as the matching
// point in the screen picture. In 15 bits the item is cross-faded by percent; in 8 bits nothing is
// mixed, and the item appears whole from 50 percent on.
void IntroContainer::BlendItem(int32_t percent, gfx2d::Point to, gfx2d::Point background, const gfx2d::Rect& item) {
    const DeckSurface work = Work();
    const DeckSurface& bg = screen_.surface;
    const DeckSurface& it = leds_.surface;
    if (!work.Valid() || !bg.Valid() || !it.Valid()) return;
    const bool paletted = depth_ == 8;
    // The pixel loops write bytes or 16-bit words by depth_ alone, so a work surface of another
    // format has to be turned away here.
    if (work.format != (paletted ? KvPixelsIndexed8 : KvPixelsRgb555)) return;
    if (paletted && percent < 50) return;
    // Only the part that lies inside all three pictures is touched.
    auto range = [](int64_t n, int64_t a, int64_t wa, int64_t b, int64_t wb, int64_t c, int64_t wc) {
        // An offset is usable when it lands inside each picture. With n = 20, a start of -5 gives
        // lo = 5, and a start of 90 in a width of 100 gives hi = 10. Without overlap hi is raised
        // to lo and the loops do not run.
        const int64_t lo = std::max({int64_t{0}, -a, -b, -c});
        const int64_t hi = std::min({n, wa - a, wb - b, wc - c});
        return std::pair<int32_t, int32_t>(int32_t(lo), int32_t(std::max(lo, hi)));
    };
    const auto [c0, c1] = range(item.Width(), to.x, work.width, background.x, bg.width, item.left, it.width);
    const auto [r0, r1] = range(item.Height(), to.y, work.height, background.y, bg.height, item.top, it.height);
    if (paletted) {
        // The key index is the item picture's first byte in memory: its
        // bottom-left pixel.
        const uint8_t key = it.GetRow(it.height - 1)[0];
        for (int32_t r = r0; r < r1; ++r) {
            const uint8_t* b = bg.GetRow(background.y + r) + background.x;
            const uint8_t* i = it.GetRow(item.top + r) + item.left;
            uint8_t* d = work.GetRow(to.y + r) + to.x;
            // Where either picture holds the key index, the work surface keeps its pixel.
            for (int32_t c = c0; c < c1; ++c)
                if (b[c] != key && i[c] != key) d[c] = i[c];
        }
        return;
    }
    const uint32_t f = BlendWeight(percent);
    for (int32_t r = r0; r < r1; ++r) {
        const uint8_t* b = bg.GetRow(background.y + r) + background.x;
        const uint8_t* i = it.GetRow(item.top + r) + item.left;
        // The row is found in bytes, but to.x counts 16-bit pixels, so the cast comes before the
        // addition.
        auto* d = reinterpret_cast<uint16_t*>(work.GetRow(to.y + r)) + to.x;
        for (int32_t c = c0; c < c1; ++c) {
            // Index 102 is the see-through colour of both pictures.
            if (b[c] == 102 || i[c] == 102) continue;
            // Equal indexes have the same colour at any percent, so the fade is skipped.
            d[c] = b[c] == i[c] ? To15(palette_[i[c]]) : CrossFadePixel(palette_[b[c]], palette_[i[c]], f);
        }
    }
}

int32_t IntroContainer::DrawRow(int32_t n, const gfx2d::Rect& row, int32_t percent) {
    if (n < 1 || n > 3) return 0;
    int32_t& last = lastRowPercent_[size_t(n - 1)];
    // Each row remembers its own percent, so repeated calls with the same value do not repaint it.
    // The answer is 1 only when the row was drawn.
    if (percent == last) return 0;
    last = percent;
    static constexpr IntroItem kSecond[] = {IntroItem::SoundSys, IntroItem::Display, IntroItem::VimbaVibs};
    const gfx2d::Rect first = items_[size_t(IntroItem::Checking)];
    const gfx2d::Rect second = items_[size_t(kSecond[n - 1])];
    const int32_t w1 = first.Width(), h1 = first.Height(), w2 = second.Width();
    const int32_t height = row.Height();
    const gfx2d::Point at{row.left, row.top};
    // The 12 extra columns are the gap of 8 between the items and 4 of background after them:
    // widths 60 and 40 give 112, with the second item at 68.
    WorkFromScreen(at, w1 + w2 + 12, height);
    // Centres by the first item's height and uses the result for both: a row of 20 and an item of
    // 14 give 3.
    const int32_t v = (height - h1) >> 1;
    BlendItem(percent, {0, v}, Background(at), first);
    BlendItem(percent, {w1 + 8, v}, Background({at.x + w1 + 8, at.y}), second);
    WorkToWindow(at, w1 + w2 + 12, height);
    return 1;
}

int32_t IntroContainer::DrawStatusPair(gfx2d::Point at, int32_t percent, IntroItem second) {
    const gfx2d::Rect a = items_[size_t(IntroItem::Checks)];
    const gfx2d::Rect b = items_[size_t(second)];
    // The second item alone sets the height, so rows of the first below that do not reach the
    // window. Widths 50 and 30 give 88, with the second item at 58.
    const int32_t w = a.Width() + b.Width() + 8, h = b.Height();
    WorkFromScreen(at, w, h);
    BlendItem(percent, {0, 0}, Background(at), a);
    BlendItem(percent, {a.Width() + 8, 0}, Background({at.x + a.Width() + 8, at.y}), b);
    WorkToWindow(at, w, h);
    return 1;
}

int32_t IntroContainer::DrawStatusItem(gfx2d::Point at, int32_t percent) {
    const gfx2d::Rect a = items_[size_t(IntroItem::YourSys)];
    // Four columns and rows of plain background are repainted to the right of and below the item.
    WorkFromScreen(at, a.Width() + 4, a.Height() + 4);
    BlendItem(percent, {0, 0}, Background(at), a);
    WorkToWindow(at, a.Width() + 4, a.Height() + 4);
    return 1;
}

int32_t IntroContainer::DrawNumberItem(gfx2d::Point at, IntroItem item, int32_t percent) {
    const gfx2d::Rect a = items_[size_t(item)];
    // The whole line height is repainted, not just the item's, so a taller item drawn there before
    // leaves no rest above or below.
    const int32_t line = numberLine_.Height();
    WorkFromScreen(at, a.Width(), line);
    BlendItem(percent, {0, (line - a.Height()) >> 1}, Background(at), a);
    WorkToWindow(at, a.Width(), line);
    return 1;
}

// Sets the number leftwards from its right edge: the percent sign first, then the digits from the
// last to the first. With right edge 200, a sign 10 wide and digits 8 wide, 42 puts the sign at
// 190, the 2 at 182 and the 4 at 174. From 100 on the Completed item stands in its place.
int32_t IntroContainer::DrawPercent(gfx2d::Point rightTop, int32_t value) {
    if (value >= 100) {
        const int32_t w = items_[size_t(IntroItem::Completed)].Width();
        return DrawNumberItem({rightTop.x - w, rightTop.y}, IntroItem::Completed, 100);
    }
    int32_t x = rightTop.x - items_[size_t(IntroItem::Percent)].Width();
    DrawNumberItem({x, rightTop.y}, IntroItem::Percent, 100);
    const std::string digits = std::to_string(value);
    for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
        // The minus sign of a value below 0 ends the loop here, after its digits are drawn.
        if (*c < '0' || *c > '9') return 0;
        const auto item = IntroItem(int32_t(IntroItem::Digit0) + (*c - '0'));
        x -= items_[size_t(item)].Width();
        DrawNumberItem({x, rightTop.y}, item, 100);
    }
    return 1;
}

int32_t IntroContainer::SetProgress(int32_t n, int32_t value, bool force) {
    // The bars take their places from progressRects_ at this point, so SetKey has to have set
    // these before.
    if (progressPending_) {
        const DeckSurface window = env_.window();
        for (size_t i = 0; i < progress_.size(); ++i) {
            const gfx2d::Rect& r = progressRects_[i];
            progress_[i].CreateBar(window.AsView(), r.left, r.top, r.Width(), r.Height(), window.depth);
        }
        progressPending_ = false;
    }
    // One value is remembered for all three bars, so giving the same value to another bar needs
    // force.
    if (value == lastProgress_ && !force) return 1;
    // A value below 0 is an empty bar (SetLevel counts any level below 0 as 0).
    const int32_t level = value > 100 ? 32767 : value < 0 ? 0 : int32_t(float(value) * 327.67f);
    if (n < 1 || n > 3) return 0;
    // The level runs from 0 to 32767: 50 gives 16383.5, cut to 16383.
    SetBarLevel(progress_[size_t(n - 1)], level);
    DrawPercent(percentAnchors_[size_t(n - 1)], value);
    lastProgress_ = value;
    return 1;
}

void IntroContainer::SetBarLevel(VolBar& bar, int32_t level) {
    // Window and time are asked for anew at each call, so the bar is given the window that is
    // active now.
    bar.SetLevel(level, env_.window().AsView(), env_.now());
}

void IntroContainer::CreateLevelBars() {
    const DeckSurface window = env_.window();
    for (size_t i = 0; i < levels_.size(); ++i) {
        const gfx2d::Rect& r = levelRects_[i];
        levels_[i].CreateBar(window.AsView(), r.left, r.top, r.Width(), r.Height(), window.depth);
    }
}

void IntroContainer::ReleaseLevelBars() {
    // The bar objects stay in levels_, so CreateLevelBars can place them again. The progress bars
    // are not touched.
    for (VolBar& bar : levels_) bar.ReleaseBar();
}

}  // namespace kv::gfx::deck
