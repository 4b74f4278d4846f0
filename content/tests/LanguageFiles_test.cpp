// The language chooser's content: its data file reads as the chooser reads
// it, every picture it names is written, and the German texts keep every
// key of the English in their order, give every text with words a German
// one, and keep the English text's placeholders, line breaks and endings.
#include "content/language/LanguageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string_view>

#include "content/language/GermanWords.h"
#include "content/skin/Writer.h"
#include "content/tests/TextTable.h"
#include "setup/language/LocaleSet.h"
#include "testing/FileBytes.h"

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

// Keys whose German text is the English one on purpose.
const std::set<std::string>& SameInGerman() {
    static const std::set<std::string> keys{
        // Names: the program, its web address, the scenes.
        "M_TITLE", "T_WWW_HTML", "T_SCENE_ARRANGER", "T_SCENE_EFFECTBAY", "T_SCENE_ANIMATOR", "T_SCENE_HYPERGENERATOR",
        "T_SCENE_BASSGENERATOR", "T_SCENE_GROOVEGENERATOR", "T_SCENE_SAMPLEPOOL",
        // Units and abbreviations.
        "M_OK", "T_VA_OK", "T_PITCH", "T_VOLUME", "T_MX_EQ", "T_FX_PAGE_EQ",
        // Transport words German music programs keep.
        "T_PLAY", "T_LOOP", "D_PLAY", "T_RS_GRABBING_PLAY", "T_RS_PLAY", "T_VG_PLAY", "T_RS_GRABBING_PAUSE",
        // Words of music and sound that German uses as they are ("Mute" also
        // fits the mixer's narrow column, which "Stumm" does not).
        "T_SP_BEATS", "T_SP_BASS", "T_SP_SNARE", "T_SP_ACID", "T_SP_SKYBOX", "T_SP_SKYWALL", "T_MX_TAB_BOOSTER",
        "T_MX_LED_BOOSTER", "T_MX_ECHO", "T_FX_PAGE_ECHO", "T_MX_CHORUS", "T_MX_FEEDBACK", "T_MX_HEAD_SOLO",
        "T_MX_HEAD_MUTE", "T_MX_PREDELAY", "T_FX_PAGE_VOCODER", "T_FX_VOCODER", "T_FX_HARMONIZER", "T_E_PRESET8",
        "T_R_PRESET3", "T_R_PRESET8", "D_LM_TYPE", "M_ESC_MIXEXPORT_TITLE", "T_GG_DRUMPADS", "T_CG_STACCATO",
        "T_CG_VIBRATO", "T_CG_SOUND", "T_CG_PATTERN"};
    return keys;
}

// Numbers, symbols, preset values and single key letters ("1 (E)", "1k1",
// "|<") read the same in every language.
bool HasWords(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i - 1])) && std::isalpha(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

TEST(LanguageFiles, EveryEnglishTextWithWordsHasAGermanOne) {
    const auto& words = GermanWords();
    std::set<std::string> englishKeys;
    for (const Pair& p : EnglishTexts()) {
        englishKeys.insert(p.name);
        const auto it = words.find(p.name);
        if (it == words.end()) {
            EXPECT_FALSE(HasWords(p.value)) << p.name << " has no German text: " << p.value;
        } else if (it->second == p.value) {
            EXPECT_TRUE(SameInGerman().count(p.name)) << p.name << " is still English: " << p.value;
        } else {
            EXPECT_FALSE(SameInGerman().count(p.name)) << p.name << " is listed as the same but differs";
        }
    }
    for (const auto& [key, text] : words) EXPECT_TRUE(englishKeys.count(key)) << "no English text: " << key;
    for (const std::string& key : SameInGerman()) EXPECT_TRUE(words.count(key)) << "listed, not in the table: " << key;
}

// What the program fills in or splits on stays as the English text has it:
// placeholders, file patterns, filter bars, line breaks, accelerators, and
// the text's last characters (an ellipsis opens a dialog, a colon precedes a
// value or name).
TEST(LanguageFiles, GermanTextsKeepPlaceholdersLineBreaksAndEndings) {
    const std::regex token(R"(%\d|##\w+##|\*\.\w+|\r\n|&|\|)");
    const auto tokens = [&](const std::string& s) {
        std::vector<std::string> out;
        for (auto it = std::sregex_iterator(s.begin(), s.end(), token); it != std::sregex_iterator(); ++it)
            out.push_back(it->str());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<Pair> english = EnglishTexts(), german = GermanTexts();
    ASSERT_EQ(english.size(), german.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const std::string &e = english[i].value, &g = german[i].value;
        EXPECT_EQ(tokens(g), tokens(e)) << english[i].name << ": " << g;
        for (std::string_view end : {"...", ":", "?", ".", " "}) {
            EXPECT_EQ(g.ends_with(end), e.ends_with(end)) << english[i].name << " ending \"" << end << "\": " << g;
        }
        // No line of a text may read as a key.
        std::size_t at = 0;
        while (at <= g.size()) {
            const std::size_t end = std::min(g.find("\r\n", at), g.size());
            EXPECT_FALSE(end - at > 1 && g[at + 1] == '_') << german[i].name << ": " << g.substr(at, end - at);
            at = end + 2;
        }
    }
}

TEST(LanguageFiles, TheGermanFileIsWindows1252WithCrLfAndReadsBackWhole) {
    const std::string bytes = kv::test::ReadFileText(fs::path(KV_PROGRAM_DIR) / "skin" / "texts.txt_de");
    test::ExpectWindows1252WithCrLf(bytes);
    EXPECT_EQ(bytes, TextsFile(GermanTexts()));
    const auto table = test::ReadTexts(bytes);
    const std::vector<Pair> german = GermanTexts();
    EXPECT_EQ(table.size(), german.size());
    for (const Pair& p : german) {
        ASSERT_TRUE(table.count(p.name)) << p.name;
        EXPECT_EQ(table.at(p.name), p.value) << p.name;
    }
}

}  // namespace
}  // namespace kv::content
