/*
 * Checks what follows a click in the chooser: the target folder is worked out, the language's
 * copies replace the product's files, and the program is started. The fixture builds a small P/bin
 * folder with English files and German copies, and the tests compare file contents and recorded
 * starts afterwards. No process runs, because StartRecorder takes the launcher's place. Each
 * fixture test has a folder of its own, but the cases looped over inside one test share it, so
 * their order counts.
 */
#include "setup/language/ChooserLaunch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::setup {
namespace {

namespace fs = std::filesystem;

// Keeps each start as one line of text with the program, the folder and the number of arguments,
// and reports success, so a test can compare whole starts.
class StartRecorder final : public Launcher {
public:
    std::vector<std::string> started;
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) override {
        started.push_back(program + " in " + folder + " args " + std::to_string(args.size()));
        return true;
    }
};

// The parent folders come first because a file stream does not create them. The unnamed stream
// closes at the end of its statement, so the file is complete on return.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ChooserLaunch, TargetFolder) {
    struct Case {
        const char* up;
        const char* down;
        const char* target;
    };
    // In the first two cases the up path comes off the end of the chooser folder without regard to
    // case: "/media/language" leaves "/media", and "demo/" then gives "/media/demo". A full down
    // path stands alone, and ".." steps are resolved.
    for (const Case& c : {Case{"language/", "demo/", "/media/demo"}, Case{"LANGUAGE/", "demo/", "/media/demo"},
                          // Absent or empty: the down path against the chooser folder.
                          Case{"other/", "demo/", "/media/language/demo"}, Case{"", "", "/media/language"},
                          Case{"", "/opt/x/", "/opt/x"}, Case{"", "../demo", "/media/demo"}}) {
        EXPECT_EQ(TargetFolder("/media/language", c.up, c.down), c.target) << c.up << " " << c.down;
    }
}

// A chooser folder P/bin with the program and a language's copies.
class ChooserLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(bin / "skin/texts.txt", "english");
        WriteText(bin / "skin/texts.txt_de", "deutsch");
        WriteText(bin / "Vimba50Help.html", "help en");
        WriteText(bin / "Vimba50Help_de.html", "Hilfe");
        WriteText(bin / "Vimba50", "#!/bin/sh\n");
        // A file written through a stream gets no execute permission, and the start tests need a
        // program that may be run.
        fs::permissions(bin / "Vimba50", fs::perms::owner_all);
        // With these numbers the en flag spans x 10 to 50 and the de flag x 60 to 100, both y 10
        // to 40.
        set = *ParseLocaleSet(
            "#STARTPOSITION_X#\n10\n#STARTPOSITION_Y#\n10\n#DISTANCE_X#\n10\n#FLAGSIZE_X#\n40\n#FLAGSIZE_Y#\n30\n"
            "#COLOUMS#\n2\n#ROWS#\n1\n#FLAGS&LANGUAGES#\nen\nuk.bmp\nde\nde.bmp\n");
        set.PlaceCells();
    }
    ChooserPlace Place(const std::string& commandLine) const { return {bin.string(), bin.string(), commandLine}; }
    kv::test::TempFolder temp{"kv-language"};
    fs::path bin = temp.Path() / "P" / "bin";
    LocaleSet set;
    StartRecorder starts;
};

TEST_F(ChooserLaunchTest, AClickOnAFlagPutsTheLanguageInPlaceAndStartsTheProgram) {
    const std::string program = (bin / "Vimba50").string() + " in " + bin.string() + " args 1";
    struct Case {
        int32_t x, y;
        const char* commandLine;
        bool hit;
        const char* texts;
        const char* help;
    };
    // The one case that replaces files stands last, since the earlier ones expect the English
    // texts in the same folder. In the third, x = 70 hits the de flag but the command line names
    // no product, so the files stay and the program still starts.
    for (const Case& c : {Case{10, 20, "Vimba50", false, "english", "help en"},  // x = x1
                          Case{55, 20, "Vimba50", false, "english", "help en"},  // between the flags
                          Case{70, 20, "nothing here", true, "english", "help en"},
                          Case{70, 20, "vimba50 Vimba50", true, "deutsch", "Hilfe"}}) {
        // A new recorder for each case keeps earlier starts out of the comparison.
        StartRecorder recorder;
        EXPECT_EQ(ClickAt(Place(c.commandLine), set, ProductTable(), c.x, c.y, recorder), c.hit) << c.x;
        EXPECT_EQ(kv::test::ReadFileText(bin / "skin/texts.txt"), c.texts) << c.x << " " << c.commandLine;
        EXPECT_EQ(kv::test::ReadFileText(bin / "Vimba50Help.html"), c.help);
        EXPECT_EQ(recorder.started, c.hit ? std::vector<std::string>{program} : std::vector<std::string>{});
    }
}

TEST_F(ChooserLaunchTest, TheFirstRowOfTwoMatchingCodesCounts) {
    // Both codes are found in the command line "Vimba50", the first as a part of it, so the order
    // of the rows decides.
    const std::vector<ProductRow> table{{"Vimba", "", "", "skin/texts.txt", "", ""},
                                        {"Vimba50", "", "", "skin/other.txt", "", ""}};
    ApplyProductLanguage(Place("Vimba50"), table, "de");
    EXPECT_EQ(kv::test::ReadFileText(bin / "skin/texts.txt"), "deutsch");
    EXPECT_FALSE(fs::exists(bin / "skin/other.txt"));
}

TEST_F(ChooserLaunchTest, AMissingCopyKeepsTheFileAndTheProgramStillStarts) {
    // (20, 20) lies in the en flag.
    EXPECT_TRUE(ClickAt(Place("Vimba50"), set, ProductTable(), 20, 20, starts));
    // No "_en" copies: the files stay as they were.
    EXPECT_EQ(kv::test::ReadFileText(bin / "skin/texts.txt"), "english");
    EXPECT_EQ(kv::test::ReadFileText(bin / "Vimba50Help.html"), "help en");
    EXPECT_EQ(starts.started.size(), 1u);
}

TEST_F(ChooserLaunchTest, OnlyAnExecutableStartProgramStarts) {
    fs::remove(bin / "Vimba50");
    EXPECT_FALSE(StartTargetProgram(Place(""), starts));
    // A folder normally has execute permission too, so that permission alone must not be enough
    // for a start.
    fs::create_directories(bin / "Vimba50");
    EXPECT_FALSE(StartTargetProgram(Place(""), starts));
    EXPECT_TRUE(starts.started.empty());
}

}  // namespace
}  // namespace kv::setup
