// MAIN as the desktop tests look at it: the arranger's track rows, the
// scrollers' heads, the message box of the questions, and the studio's name
// dialog and the end of its CD grab.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
using namespace std::chrono_literals;

// The row is put together from two skin elements: left and width come from the track window, top
// and height from the track's name text, whose number has two digits (track 3 is MA_TEXT_TRACK03).
Place ProgramDesktop::TrackRow(int track) const {
    char name[24];
    std::snprintf(name, sizeof name, "MA_TEXT_TRACK%02d", track);
    const Place row = PlaceOf(name);
    const Place window = PlaceOf("MA_TRACKWINDOW");
    return {window.x, row.y, window.w, row.h};
}

// The ruler's cell gives the columns and the track's row the lines, so a clip is looked for where
// the two cross.
bool ProgramDesktop::ShowsClipAt(int track, int bar) {
    char name[16];
    std::snprintf(name, sizeof name, "MA_TAKT_%02d", bar);
    const Place cell = PlaceOf(name), row = TrackRow(track);
    // A clip's body lights the row's middle from its left edge on.
    int light = 0;
    for (uint32_t c : desk_->GetArea(cell.x + 4, row.Cy() - 2, cell.w - 8, 5)) light += Light(c);
    // More than half of the pixels read must be light: a cell 48 wide gives 40 x 5 = 200 pixels,
    // so 100 light ones are still no clip and 101 are.
    return light > (cell.w - 8) * 5 / 2;
}

// Slides the head picture's middle row along the same line of the screen, one pixel at a time, and
// counts the pixels that are Near at each offset.
int32_t ProgramDesktop::DrawnHeadX(const std::string& element, const std::string& scene) {
    const Place s = PlaceOf(element, scene);
    const kv::skin::ZkElementRecord* e = Skin().Element(element);
    if (e == nullptr) return -1;
    const Picture head = Skin().PictureOf(e->ScrollerHead);
    // A head wider than the place has no offset to try, and a picture without width has nothing to
    // match.
    if (head.width == 0 || head.width > s.w) return -1;
    const int32_t y = std::min(head.height, s.h) / 2;
    const std::vector<uint32_t> row = desk_->GetArea(s.x, s.y + y, s.w, 1);
    // Starting at half the head's width makes a match need more than that: a head 20 wide needs 11
    // pixels, else the result stays -1.
    int32_t best = -1, bestMatches = head.width / 2;
    for (int32_t x = 0; x + head.width <= s.w; ++x) {
        int32_t matches = 0;
        for (int32_t i = 0; i < head.width; ++i) matches += Near(row[size_t(x + i)], head.At(i, y));
        // Only a better count replaces the best, so the leftmost of equal matches wins. The result
        // is the head's middle: place at 100, offset 30, head 20 wide give 140.
        if (matches > bestMatches) best = s.x + x + head.width / 2, bestMatches = matches;
    }
    return best;
}

std::vector<uint32_t> ProgramDesktop::Row(const Place& s) { return desk_->GetArea(s.x, s.Cy(), s.w, 1); }

::testing::AssertionResult ProgramDesktop::BoxMessage() {
    // The box counts as up when its second button shows its passive picture, looked for where the
    // scene lies on MAIN.
    const kv::skin::ZkSceneRecord* box = Skin().Scene("DIALOGBOX");
    if (box == nullptr) return ::testing::AssertionFailure() << "no DIALOGBOX in the skin";
    return ShowsElement("DB_BUTTON2", MainX() + box->windowLeft, MainY() + box->windowTop, false);
}

void ProgramDesktop::PressBox(const std::string& button) {
    const kv::skin::ZkSceneRecord* box = Skin().Scene("DIALOGBOX");
    const kv::skin::ZkElementRecord* e = Skin().Element(button);
    if (box == nullptr || e == nullptr) {
        ADD_FAILURE() << "no " << button << " in the skin's DIALOGBOX";
        return;
    }
    // Element places count from the scene's window and that window's from MAIN's corner, so the
    // three are added: 340 + 200 + 30 puts the button at 570.
    Click({MainX() + box->windowLeft + e->left, MainY() + box->windowTop + e->top, e->width, e->height});
}

bool ProgramDesktop::EndThroughQuestions() {
    Click(PlaceOf("MA_CLOSE"));
    if (!WaitFor(
            "the end question", [&] { return BoxShown(); }, [&] { return std::string(BoxMessage().message()); }))
        return false;
    Grab("end-question");
    PressBox("DB_BUTTON1");
    // A song with edits asks next whether to drop them; a loaded machine
    // may also just take longer to end.
    if (!WaitFor(
            "the program ended or asking", [&] { return process_->WaitEnd(0ms) || BoxShown(); },
            [&] { return std::string(BoxMessage().message()); }))
        return false;
    if (!process_->WaitEnd(0ms)) {
        Grab("drop-question");
        PressBox("DB_BUTTON1");
    }
    // The exit code is asked for only once the process has ended; a run that outlasts the bound
    // gives false.
    return process_->WaitEnd(kv::test::kWaitBound) && process_->ExitCode() == 0;
}

::testing::AssertionResult ProgramDesktop::NameTheTake(const std::string& name) {
    CtrlKey("s");
    if (auto shown = WaitSceneShows("DIALOGBOX", "DB_BUTTON1", false); !shown)
        return shown << " (Ctrl+S asked for no name)";
    Click(PlaceOf("DB_TEXTEDIT", "DIALOGBOX"));
    if (auto r = WaitTakenIn("the click into the name field"); !r) return r;
    // BackSpace deletes only what stands before the cursor, and the click may have put it inside
    // the name. From the end, 14 presses clear the name with its ".wav".
    desk_->GetKey("End");
    // The offered name: "record_" and a three-digit number.
    for (size_t i = 0; i < std::string("record_001.wav").size(); ++i) desk_->GetKey("BackSpace");
    Type(name);
    if (auto r = WaitTakenIn("the typed name"); !r) return r;
    desk_->GetKey("Return");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramDesktop::WaitKeysReachMain() {
    const kv::skin::ZkSceneRecord* main = Skin().Scene("MAIN");
    if (main == nullptr) return ::testing::AssertionFailure() << "no MAIN in the skin";
    // Covering is asked for, not equal edges, so a window larger than MAIN passes while a dialog
    // smaller than MAIN does not.
    auto covers = [&] {
        int x = 0, y = 0, w = 0, h = 0;
        const unsigned long active = desk_->ActiveWindow();
        return active != 0 && desk_->Geometry(active, x, y, w, h) && x <= MainX() && y <= MainY() &&
               x + w >= MainX() + main->windowWidth && y + h >= MainY() + main->windowHeight;
    };
    return WaitFor("a window covering MAIN active, taking the keys", covers, [&] {
        int x = 0, y = 0, w = 0, h = 0;
        const unsigned long active = desk_->ActiveWindow();
        desk_->Geometry(active, x, y, w, h);
        return "active X window " + std::to_string(active) + " at " + std::to_string(x) + "," + std::to_string(y) +
               " " + std::to_string(w) + "x" + std::to_string(h);
    });
}

::testing::AssertionResult ProgramDesktop::StopTheGrab() {
    Click(PlaceOf("RS_STOP", "RECORDINGSTUDIO"));
    if (auto r = WaitTakenIn("the studio's stop"); !r) return r;
    Click(PlaceOf("RS_GRABBING_STOP", "RECORDINGSTUDIO"));
    // The pointer leaves the keys so that no rollover glow changes the picture of the play key
    // awaited next, whose passive look tells that the CD stopped.
    desk_->MoveTo(2, 2);
    if (auto r = WaitSceneShows("RECORDINGSTUDIO", "RS_GRABBING_PLAY", false); !r) return r << " (the CD did not stop)";
    return ::testing::AssertionSuccess();
}

}  // namespace kv::shell::test
