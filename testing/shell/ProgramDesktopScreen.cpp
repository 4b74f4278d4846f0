#include <algorithm>
#include <fstream>
#include <thread>
#include <utility>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
using namespace std::chrono_literals;

Picture ProgramDesktop::Screen(const std::string& step) {
    // Read once into memory and kept as the step's grab from the same
    // pixels: a look repeated in a wait reads no file back.
    Picture pic;
    constexpr int kWholeScreen = 1 << 15;  // X's largest screen; the read is cut to the screen's size
    kv::test::XDesktop::Area area = desk_->ReadArea(0, 0, kWholeScreen, kWholeScreen);
    if (area.pixels.empty()) return pic;
    const fs::path grabs = KV_ARTEFACTS_DIR;
    std::error_code ec;
    fs::create_directories(grabs, ec);
    std::string bytes = "P6\n" + std::to_string(area.width) + " " + std::to_string(area.height) + "\n255\n";
    const size_t header = bytes.size();
    bytes.resize(header + area.pixels.size() * 3);
    for (size_t i = 0; i < area.pixels.size(); ++i) {
        bytes[header + 3 * i] = char(area.pixels[i] >> 16 & 0xFF);
        bytes[header + 3 * i + 1] = char(area.pixels[i] >> 8 & 0xFF);
        bytes[header + 3 * i + 2] = char(area.pixels[i] & 0xFF);
    }
    std::ofstream out(grabs / GrabName(step), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    pic.width = area.width;
    pic.height = area.height;
    pic.pixels = std::move(area.pixels);
    return pic;
}

bool ProgramDesktop::ThroughNameDialog(const std::string& key, const std::string& name, const fs::path& file) {
    const kv::skin::ZkSceneRecord* main = Skin().Scene("MAIN");
    if (main == nullptr) {
        ADD_FAILURE() << "no MAIN in the skin";
        return false;
    }
    // The middle of MAIN, where the dialog opens: its fields, buttons and
    // frame change many of the looks there (a single pixel may be of the
    // same dark as the song view behind it; the view's grid marks that fade
    // by themselves change few).
    const Place middle{MainX() + main->windowWidth / 4, MainY() + main->windowHeight / 4, main->windowWidth / 2,
                       main->windowHeight / 2};
    constexpr int32_t kStep = 4;
    // A box that closed before (a progress box, another dialog) took the
    // keyboard with it; the window manager hands it back to the program some
    // time later, and that activation, coming after the dialog opened, would
    // take the keys away from the dialog's name field.
    EXPECT_TRUE(WaitKeysReachMain());
    // The pointer rests beside MAIN, away from where the dialog opens.
    desk_->MoveTo(2, 2);
    EXPECT_TRUE(WaitTakenIn("the pointer beside MAIN"));
    // The look to compare with is taken once the middle is at rest (less than
    // a per cent of it changing from one frame to the next): a scene still
    // closing there would pass for the dialog opening, and the name would be
    // typed into the scene before the dialog is up.
    std::vector<uint32_t> previous = Sample(*desk_, middle, kStep);
    int moving = -1;
    EXPECT_TRUE(WaitForStill(
        "the middle of MAIN at rest before Ctrl+" + key,
        [&] {
            std::vector<uint32_t> now = Sample(*desk_, middle, kStep);
            const int share = int(Differences(now, previous) * 100 / std::max<size_t>(now.size(), 1));
            previous = std::move(now);
            return share;
        },
        moving, [](int share) { return share == 0; },
        [](int share) { return std::to_string(share) + " % of the middle changing"; }));
    const std::vector<uint32_t> closed = Sample(*desk_, middle, kStep);
    auto shown = [&] { return Differences(Sample(*desk_, middle, kStep), closed) * 50 > closed.size(); };
    CtrlKey(key);
    if (!Wait(shown)) {
        ADD_FAILURE() << "Ctrl+" << key << ": no dialog";
        return false;
    }
    // Keys typed before the dialog has built its name field and given it the
    // keyboard would go to the scene behind it, and the skin builds a dialog
    // element by element across passes: the dialog is awaited until the
    // share of the middle it changed holds still across a frame (in whole
    // per cent, so that marks fading by themselves behind it do not count).
    int share = -1;
    EXPECT_TRUE(WaitForStill(
        "the dialog of Ctrl+" + key + " drawn whole",
        [&] {
            return int(Differences(Sample(*desk_, middle, kStep), closed) * 100 / std::max<size_t>(closed.size(), 1));
        },
        share, AnyLook{}, [](int now) { return std::to_string(now) + " % of the middle changed, still growing"; }));
    EXPECT_TRUE(WaitTakenIn("the dialog of Ctrl+" + key));
    // The dialog's own look: it has gone once the middle has lost most of
    // what the dialog changed there. (Compared with the look before the
    // dialog, the song view behind may have moved on meanwhile.)
    const std::vector<uint32_t> open = Sample(*desk_, middle, kStep);
    auto gone = [&] {
        const size_t changed = Differences(Sample(*desk_, middle, kStep), open);
        return share > 0 ? changed * 100 * 2 >= size_t(share) * open.size() : !shown();
    };
    desk_->TypeText(std::u32string(name.begin(), name.end()));
    Grab("dialog-" + key + "-" + name);
    desk_->GetKey("Return");
    const bool written = Wait([&] { return fs::exists(file); });
    if (!written) ADD_FAILURE() << "Ctrl+" << key << " \"" << name << "\": " << file << " not written";
    const bool dismissed = Wait(gone);
    if (!dismissed) {
        ADD_FAILURE() << "Ctrl+" << key << " \"" << name << "\": the dialog still shown";
        desk_->GetKey("Escape");
        Wait(gone);
    }
    return written && dismissed;
}

uint32_t ProgramDesktop::SettledPixel(int32_t x, int32_t y) {
    uint32_t seen = 0;
    EXPECT_TRUE(WaitForStill(
        "the pixel at " + std::to_string(x) + "," + std::to_string(y) + " holding still",
        [&] { return desk_->GetPixel(x, y); }, seen, AnyLook{}, kv::test::PixelText));
    return seen;
}

::testing::AssertionResult ProgramDesktop::ViewAtRest(const Place& view, const LoopFinder& find,
                                                      std::optional<std::pair<int32_t, int32_t>>& loop,
                                                      std::chrono::milliseconds timeout) {
    // The first loop's point and a digest of the whole view: a loop
    // stretched over the view as it flies in has its first light pixel at
    // the view's edge in every frame, while the rest of the view changes.
    struct ViewLook {
        std::optional<std::pair<int32_t, int32_t>> loop;
        uint64_t digest = 0;
        bool operator==(const ViewLook&) const = default;
    };
    auto look = [&] {
        const kv::test::XDesktop::Area area = desk_->ReadArea(view.x, view.y, view.w, view.h);
        ViewLook v;
        v.digest = 1469598103934665603ull;
        for (const uint32_t c : area.pixels) v.digest = (v.digest ^ c) * 1099511628211ull;
        v.loop = find(area);
        return v;
    };
    // A refilled view flies its loops in: the first loop is where two looks
    // across a newly drawn frame find the view alike.
    ViewLook found;
    const auto seen = [](const ViewLook& v) {
        return v.loop ? "a loop at " + std::to_string(v.loop->first) + "," + std::to_string(v.loop->second)
                      : std::string("no loop");
    };
    // A press while a refilled view's loops fly in only ends the fly-in, and
    // its last rows (empty ones among them) may still be flying when the
    // first loop looks at rest: the loop is taken once no window moves by
    // itself.
    const auto accept = [this](const ViewLook& v) {
        const std::optional<kv::window::FrameCount> frames = Frames();
        return v.loop.has_value() && frames && !frames->animating;
    };
    ::testing::AssertionResult still =
        WaitForStill("the archive view's first loop at rest", look, found, accept, seen, timeout);
    loop = found.loop;
    return still;
}

std::optional<std::pair<int32_t, int32_t>> ProgramDesktop::SettledLoop(const Place& view, const std::string& step,
                                                                       std::chrono::milliseconds timeout) {
    auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) > 150; };
    const auto firstLight = [&](const kv::test::XDesktop::Area& area) -> std::optional<std::pair<int32_t, int32_t>> {
        for (int32_t y = area.y; y < area.y + area.height; ++y)
            for (int32_t x = area.x; x < area.x + area.width; ++x)
                if (light(area.At(x, y))) return std::pair{x + 6, y + 4};
        return std::nullopt;
    };
    std::optional<std::pair<int32_t, int32_t>> loop;
    // Every caller fails without a loop: the failure says what was seen last.
    // The whole screen is kept as the step's grab once the wait is over.
    const ::testing::AssertionResult still = ViewAtRest(view, firstLight, loop, timeout);
    Grab(step);
    if (!still) {
        ADD_FAILURE() << still.message();
        return std::nullopt;
    }
    return loop;
}

::testing::AssertionResult ProgramDesktop::SettledListing(const Place& view) {
    std::optional<std::pair<int32_t, int32_t>> loop;
    return ViewAtRest(
        view, [&](const kv::test::XDesktop::Area& area) { return LoopIn(area, view); }, loop, kv::test::kWaitBound);
}

}  // namespace kv::shell::test
