// The language chooser's content: its data file reads as the chooser reads
// it, every picture it names is written, and the German texts keep every
// key of the English in their order.
#include "content/language/LanguageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/skin/Writer.h"
#include "setup/language/LocaleSet.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;

TEST(LanguageFiles, TheLocaleSetNamesTwoFlagsThatTheGeneratorWrote) {
    const std::optional<kv::setup::LocaleSet> set = kv::setup::ParseLocaleSet(LocaleSetText());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->columns, 2);
    ASSERT_EQ(set->rows, 1);
    EXPECT_EQ(set->Cell(0, 0)->language, "en");
    EXPECT_EQ(set->Cell(1, 0)->language, "de");
    const fs::path program(KV_PROGRAM_DIR);
    for (const std::string& file : {set->background, set->picture, set->Cell(0, 0)->flag, set->Cell(1, 0)->flag}) {
        EXPECT_TRUE(fs::is_regular_file(program / file)) << file;
    }
    for (const char* copy :
         {"skin/texts.txt_en", "skin/texts.txt_de", "Vimba50Help_en.html", "Vimba50Help_de.html", "flags/hand.bmp"}) {
        EXPECT_TRUE(fs::is_regular_file(program / copy)) << copy;
    }
    // The flags fit the window beside each other.
    kv::setup::LocaleSet placed = *set;
    placed.PlaceCells();
    EXPECT_LE(placed.Cell(1, 0)->x2, placed.formWidth);
    EXPECT_LE(placed.Cell(1, 0)->y2, placed.formHeight);
}

TEST(LanguageFiles, GermanTextsKeepTheEnglishKeysInOrder) {
    const std::vector<Pair> english = EnglishTexts(), german = GermanTexts();
    ASSERT_EQ(english.size(), german.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(german[i].name, english[i].name);
        // A text line with "_" as its second character would read as a key.
        EXPECT_FALSE(german[i].value.size() > 1 && german[i].value[1] == '_') << german[i].name;
        if (german[i].value != english[i].value) ++changed;
    }
    EXPECT_GT(changed, 40u);
    const std::set<std::string> names = [&] {
        std::set<std::string> s;
        for (const Pair& p : german) s.insert(p.value);
        return s;
    }();
    EXPECT_TRUE(names.count("Mischpult"));
    EXPECT_NE(TextsFile(german), TextsFile(english));
}

}  // namespace
}  // namespace kv::content
