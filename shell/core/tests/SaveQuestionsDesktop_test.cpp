// Ctrl+S in the real program as a user meets it: a song name that exists
// already is asked about (No keeps the earlier file byte for byte, and the
// keyboard saves under another name at once; Yes replaces it), a name too
// long for the file system or with a "/" is refused with a message and
// writes nothing, and a name with letters beyond ASCII is written under
// that name and shows in the song-name box as typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Utf8.h"
#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// What the program does with the typed name.
enum class Outcome {
    Kept,      // asks, No: the earlier song stays
    Replaced,  // asks, Yes: the new song takes the name
    Refused,   // tells why in a message, writes nothing
    Written,   // writes the song under the typed name
};

struct SaveCase {
    const char* what;
    std::string name;  // typed into the save dialog of the songs' folder
    Outcome outcome;
};
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.what; }

const SaveCase kCases[] = {
    {"existing_kept", "party", Outcome::Kept},
    {"existing_replaced", "party", Outcome::Replaced},
    {"260_letters", std::string(260, 'a'), Outcome::Refused},
    // The folder exists, so the name reaches the program past the dialog.
    {"a_slash", "sub/party", Outcome::Refused},
    {"umlauts",
     "Gr\xC3\xB6\xC3\x9F"
     "e \xC3\x9C"
     "bung",
     Outcome::Written},
};

// What an earlier song of the same name holds.
constexpr const char* kEarlier = "an earlier song of this name";

class SaveQuestionsDesktop : public ::testing::TestWithParam<SaveCase> {
protected:
    ProgramDesktop run{{.name = "savequestions"}};
    kv::test::XDesktop& Desk() { return run.Desk(); }
    fs::path Songs() const { return run.Data() / "Mix"; }

    // The skinned box shows the button: with both buttons it asks, with the
    // first alone it tells.
    bool BoxButton(const char* button) {
        const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
        return bool(run.ShowsElement(button, run.MainX() + box->windowLeft, run.MainY() + box->windowTop, false));
    }
    bool Asks() { return BoxButton("DB_BUTTON1") && BoxButton("DB_BUTTON2"); }
    bool Tells() { return BoxButton("DB_BUTTON1") && !BoxButton("DB_BUTTON2"); }
    void PressBox(const char* button) {
        const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
        const kv::skin::ZkElementRecord* e = run.Skin().Element(button);
        run.Click(
            {run.MainX() + box->windowLeft + e->left, run.MainY() + box->windowTop + e->top, e->width, e->height});
        EXPECT_TRUE(ProgramDesktop::WaitFor("the box to close", [&] { return !BoxButton("DB_BUTTON1"); }));
    }

    Place Middle() {
        const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
        return {run.MainX() + main->windowWidth / 2, run.MainY() + main->windowHeight / 2, 1, 1};
    }
    // Ctrl+S, the name typed into the dialog once it shows, and Return.
    ::testing::AssertionResult TypeIntoSave(const std::string& name) {
        const Place middle = Middle();
        Desk().MoveTo(2, 2);
        const uint32_t closed = run.SettledPixel(middle.x, middle.y);
        run.CtrlKey("s");
        if (!ProgramDesktop::Wait([&] { return Desk().GetPixel(middle.x, middle.y) != closed; }))
            return ::testing::AssertionFailure() << "Ctrl+S opened no dialog";
        Desk().TypeText(kv::forms::DecodeUtf8(name));
        Desk().GetKey("Return");
        return ::testing::AssertionSuccess();
    }
    // Ctrl+S under a new name: true once the song is there and its name box
    // changed.
    bool Save(const std::string& name) {
        const std::vector<uint32_t> before = NameBox();
        if (!TypeIntoSave(name)) return false;
        return ProgramDesktop::Wait([&] { return fs::exists(Songs() / (name + ".mix")) && NameBox() != before; });
    }

    std::vector<uint32_t> NameBox() { return Sample(Desk(), run.PlaceOf("MA_DISPLAY_NAME"), 1); }
    // How wide the song-name box's text is drawn, once it holds still.
    int32_t NameWidth() {
        std::vector<uint32_t> seen;
        EXPECT_TRUE(run.WaitForStill(
            "the song-name box holding still", [&] { return NameBox(); }, seen, ProgramDesktop::AnyLook{},
            [](const std::vector<uint32_t>& box) {
                return std::to_string(box.size()) + " pixels from " +
                       (box.empty() ? std::string("none") : kv::test::PixelText(box.front()));
            }));
        const Place p = run.PlaceOf("MA_DISPLAY_NAME");
        const std::vector<uint32_t> area = Desk().GetArea(p.x + 1, p.y + 1, p.w - 2, p.h - 2);
        if (area.empty()) return 0;
        int32_t left = p.w, right = -1;
        for (size_t i = 0; i < area.size(); ++i)
            if (!Near(area[i], area.front())) {
                const int32_t x = int32_t(i % size_t(p.w - 2));
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return right < left ? 0 : right - left + 1;
    }

    // Every file and folder below the songs' folder.
    std::set<fs::path> SongFiles() const {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(Songs())) files.insert(entry.path());
        return files;
    }
};

TEST_P(SaveQuestionsDesktop, CtrlSAsksRefusesOrWritesAsTheNameNeeds) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    const SaveCase& c = GetParam();
    fs::create_directories(Songs() / "sub");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), Songs() / "start.mix"));
    const fs::path party = Songs() / "party.mix";
    ASSERT_TRUE(kv::test::WriteFileBytes(party, kEarlier));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ASSERT_TRUE(ProgramDesktop::WaitFor("the song's name", [&] { return NameWidth() > 0; }));
    const std::set<fs::path> before = SongFiles();

    switch (c.outcome) {
        case Outcome::Kept:
        case Outcome::Replaced: {
            ASSERT_TRUE(TypeIntoSave(c.name));
            ASSERT_TRUE(ProgramDesktop::WaitFor("the question whether to replace the song", [&] { return Asks(); }));
            run.Grab(std::string(c.what) + "-asked");
            EXPECT_EQ(kv::test::ReadFileText(party), kEarlier) << "replaced before the answer";
            const bool yes = c.outcome == Outcome::Replaced;
            PressBox(yes ? "DB_BUTTON1" : "DB_BUTTON2");
            if (yes) {
                // The new song arrives whole, in place of the earlier one.
                EXPECT_TRUE(ProgramDesktop::WaitFor("the song to replace the earlier one",
                                                    [&] { return kv::test::ReadFileText(party) != kEarlier; }));
                EXPECT_GT(fs::file_size(party), std::string(kEarlier).size());
            } else {
                EXPECT_EQ(kv::test::ReadFileText(party), kEarlier);
                // The user saves under another name straight away.
                EXPECT_TRUE(Save("party2")) << "Ctrl+S after No saved nothing";
                EXPECT_EQ(kv::test::ReadFileText(party), kEarlier);
            }
            break;
        }
        case Outcome::Refused:
            ASSERT_TRUE(TypeIntoSave(c.name));
            ASSERT_TRUE(ProgramDesktop::WaitFor("a message why the name is refused", [&] { return Tells(); }));
            run.Grab(std::string(c.what) + "-told");
            PressBox("DB_BUTTON1");
            EXPECT_EQ(SongFiles(), before) << "a refused name wrote something";
            break;
        case Outcome::Written: {
            // The same name in plain letters of the same widths, for the
            // width the name is drawn at: a name read as the wrong encoding
            // shows two letters for each of the three others.
            ASSERT_TRUE(Save("Grobe Ubung")) << "the plain name was not written";
            const int32_t plain = NameWidth();
            ASSERT_TRUE(Save(c.name)) << "the name was not written";
            run.Grab(std::string(c.what) + "-saved");
            EXPECT_NEAR(NameWidth(), plain, 4) << "the name box shows another text than the name typed";
            break;
        }
    }
    EXPECT_TRUE(run.Terminate());
}

INSTANTIATE_TEST_SUITE_P(Names, SaveQuestionsDesktop, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kv::shell::test
