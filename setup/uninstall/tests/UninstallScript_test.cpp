/*
 * Tests the parser for the uninstall script and the choice of message language. A script is a row
 * of sections opened by header lines, followed by a message table that runs to the end of the
 * text. Section looks up entries by header, while Message takes the message number first and the
 * block number second, both counted from 1.
 */
#include "setup/uninstall/UninstallScript.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::setup {
namespace {

TEST(UninstallScript, HeadersMatchWholeLinesWithoutRegardToCase) {
    struct Case {
        const char* line;
        bool header;
    };
    for (const Case& c : {Case{"#USE_FILELIST", true}, Case{"#use_filelist", true}, Case{"#Delete_Hard", true},
                          Case{"#USE_FILELIST ", false}, Case{" #USE_FILELIST", false}, Case{"#USE_FILE", false},
                          Case{"#NOTHING", false}, Case{"USE_FILELIST", false}}) {
        EXPECT_EQ(HeaderOf(c.line).has_value(), c.header) << '"' << c.line << '"';
    }
    const UninstallScript s = ParseUninstallScript("#use_filelist\r\nfiles.lst\r\n#USE_DIRLIST \r\n/x\r\n");
    // The blank after the second header makes it no header: its line ends
    // the file-list section and opens nothing.
    EXPECT_EQ(s.Section(kUseFileList), std::vector<std::string>{"files.lst"});
    // The entry /x follows a line that is no header, so it belongs to no section and is dropped.
    EXPECT_TRUE(s.Section(kUseDirList).empty());
}

TEST(UninstallScript, EmptyAndRepeatedSections) {
    const UninstallScript s = ParseUninstallScript(
        "#DELETE_HARD\n#DELETE_ADDITIONAL_FILE\na.txt\nb/\n#DELETE_ADDITIONAL_FILE\nc.txt\n"
        "#DELETE_ICON\nicon\n#DELETE_ICON\n#LANGUAGES\n");
    // A header without entries is still recorded, so its presence can be told from its absence
    // even though Section gives an empty list.
    EXPECT_TRUE(s.sections.count(std::string(kDeleteHard)));
    EXPECT_TRUE(s.Section(kDeleteHard).empty());
    // A second reading with entries replaces the first, one without keeps it.
    EXPECT_EQ(s.Section(kDeleteAdditionalFile), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(s.Section(kDeleteIcon), std::vector<std::string>{"icon"});
}

TEST(UninstallScript, MessageTableByBlockAndNumber) {
    std::string text = "#LANGUAGES\n#Deutsch\nFrage?\nFertig.\n#English\nQuestion?\n\n#Francais\nQuestion ?\nFini.\n";
    const UninstallScript s = ParseUninstallScript(text);
    ASSERT_EQ(s.blocks.size(), 3u);
    EXPECT_EQ(s.Message(1, 1), "Frage?");
    EXPECT_EQ(s.Message(2, 1), "Fertig.");
    // An empty line is a message; a number the block lacks is empty; a
    // block the table lacks is none.
    EXPECT_EQ(s.Message(2, 2), "");
    // Block 3 exists but holds two messages, hence an empty text; block 4 in the next check does
    // not exist, hence nullopt.
    EXPECT_EQ(s.Message(3, 3), "");
    EXPECT_EQ(s.Message(1, 4), std::nullopt);
}

TEST(UninstallScript, TwentyFirstMessageEndsTheTableAndTheScript) {
    std::string text = "#LANGUAGES\n#one\n";
    // Messages m1 to m20 fill the block; m21 is one too many and stops the parsing, so the block
    // #two after it is never opened.
    for (int i = 1; i <= 21; ++i) text += "m" + std::to_string(i) + "\n";
    text += "#two\nlost\n";
    const UninstallScript s = ParseUninstallScript(text);
    ASSERT_EQ(s.blocks.size(), 1u);
    EXPECT_EQ(s.blocks[0].size(), kMessagesPerBlock);
    EXPECT_EQ(s.Message(20, 1), "m20");
    EXPECT_EQ(s.Message(1, 2), std::nullopt);
}

TEST(UninstallScript, LanguagesTakeTheRestOfTheFile) {
    // After #LANGUAGES a line starting with # opens a block, even if it spells a section header.
    // Here #DELETE_HARD becomes block 2 and x its first message.
    const UninstallScript s = ParseUninstallScript("#LANGUAGES\n#a\nq\n#DELETE_HARD\nx\n");
    EXPECT_FALSE(s.sections.count(std::string(kDeleteHard)));
    EXPECT_EQ(s.blocks.size(), 2u);
    EXPECT_EQ(s.Message(1, 2), "x");
}

TEST(UninstallScript, LanguageOfLocale) {
    struct Case {
        const char* locale;
        int block;
    };
    // The language code must match as a whole: de alone or before an underscore gives 1, but dex
    // does not. Whatever is neither German nor French falls back to 2, the empty locale included.
    for (const Case& c :
         {Case{"de_DE.UTF-8", 1}, Case{"de_CH", 1}, Case{"de", 1}, Case{"fr_FR.UTF-8", 3}, Case{"fr_CA@euro", 3},
          Case{"en_US.UTF-8", 2}, Case{"it_IT", 2}, Case{"C", 2}, Case{"", 2}, Case{"dex", 2}}) {
        EXPECT_EQ(LanguageOfLocale(c.locale), c.block) << c.locale;
    }
}

}  // namespace
}  // namespace kv::setup
