/*
 * Checks the speech text file's exact bytes, the rounding and clamping of its values, the refusal
 * of other files and the cut of an overlong text. The tests mostly hand literal bytes or
 * FormatSpeechText's output straight to ParseSpeechText; one saves and loads a real file in a
 * temporary folder. The locale test changes the locale of the whole process and sets "C" again
 * after its loop.
 */
#include "platform/speech/SpeechTextFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "testing/TempFolder.h"

using kv::speech::FormatSpeechText;
using kv::speech::FormatTenth;
using kv::speech::ParseSpeechText;
using kv::speech::SpeechText;

namespace {

// Opened as binary so that CR LF reaches the comparison unchanged.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Scroller value -> written line -> value read back.
struct TenthCase {
    int value;
    const char* written;
    int readBack;
};

// The last three fall on a half and show rounding to even: 0.5 goes to 0, 1.5 to 2 and 2.5 to 2 as
// well, read back as 0, 20 and 20.
constexpr TenthCase kTenths[] = {
    {500, "50", 500}, {537, "53.7", 540}, {0, "0", 0},     {1000, "100", 1000},
    {5, "0.5", 0},    {15, "1.5", 20},    {25, "2.5", 20},
};

// Writes and reads the scroller values in this locale and in one whose
// decimal separator is ',': the file never follows the locale.
TEST(SpeechTextFile, ValuesRoundTripInEveryLocale) {
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A missing locale fails the test instead of letting it pass untried, and the loop goes on
        // with the next one.
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << "locale missing (Debian package locales-all)";
            continue;
        }
        for (const TenthCase& c : kTenths) {
            SCOPED_TRACE(c.value);
            EXPECT_EQ(FormatTenth(c.value), c.written);
            SpeechText speech;
            speech.speed = speech.tune = speech.volume = c.value;
            const std::optional<SpeechText> read = ParseSpeechText(FormatSpeechText(speech));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->speed, c.readBack);
            EXPECT_EQ(read->tune, c.readBack);
            EXPECT_EQ(read->volume, c.readBack);
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST(SpeechTextFile, WritesCrLfLinesAndAMultiLineTextRoundTrips) {
    const kv::test::TempFolder folder("kvspeech");
    const std::string path = (folder.Path() / "robot.txt").string();
    SpeechText speech{537, 500, 120, 3, "first line\r\nsecond line\r\n\r\nafter an empty one"};
    ASSERT_TRUE(kv::speech::SaveSpeechText(path, speech));
    // The last text line is ended too; the reader does not take that end as part of the text.
    EXPECT_EQ(Slurp(path), "53.7\r\n50\r\n12\r\n3\r\nfirst line\r\nsecond line\r\n\r\nafter an empty one\r\n");
    const std::optional<SpeechText> read = kv::speech::LoadSpeechText(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->speed, 540);
    EXPECT_EQ(read->volume, 120);
    EXPECT_EQ(read->voice, 3);
    EXPECT_EQ(read->text, speech.text);
    // Line feeds typed into the field become CR LF lines of the file.
    speech.text = "a\nb";
    EXPECT_EQ(ParseSpeechText(FormatSpeechText(speech))->text, "a\r\nb");
    // An empty text is written as one empty fifth line, which reads back as empty.
    speech.text = "";
    EXPECT_EQ(ParseSpeechText(FormatSpeechText(speech))->text, "");
}

TEST(SpeechTextFile, ReadsCommaSeparatorsAndClampsValues) {
    // Bare line feeds, no end after the last line, and blanks around the voice index are accepted.
    // 53,7 rounds to 54 and gives 540, -4 is raised to 0, and 250 is held at 1000.
    const std::optional<SpeechText> read = ParseSpeechText("53,7\n-4\n250\n 2 \nhello");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->speed, 540);
    EXPECT_EQ(read->tune, 0);
    EXPECT_EQ(read->volume, 1000);
    EXPECT_EQ(read->voice, 2);
    EXPECT_EQ(read->text, "hello");
}

TEST(SpeechTextFile, RefusesWhatIsNotASpeechTextFile) {
    // The second case has only three lines. The last one ends at its first zero byte as a C string
    // and so gives two lines.
    for (const char* bytes : {"", "50\r\n50\r\n50\r\n", "fifty\r\n50\r\n50\r\n1\r\n", "50\r\n50\r\n50\r\none\r\n",
                              "1e3\r\n50\r\n50\r\n1\r\n", "nan\r\n50\r\n50\r\n1\r\n", "\x89PNG\r\n\x1a\n\0\0"}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(ParseSpeechText(bytes));
    }
    EXPECT_FALSE(kv::speech::LoadSpeechText("/nonexistent/robot.txt"));
}

TEST(SpeechTextFile, CutsAnOverlongTextAtACharacterBoundary) {
    // The single "x" puts the two-byte characters at odd offsets, so the limit of 65536 falls
    // inside one and the cut moves back to 65535 bytes.
    std::string bytes = "50\r\n50\r\n50\r\n1\r\nx";
    for (std::size_t i = 0; i < kv::speech::kMaxSpeechTextBytes; ++i) bytes += "\xc3\xa4";
    const std::optional<SpeechText> read = ParseSpeechText(bytes);
    ASSERT_TRUE(read);
    EXPECT_LE(read->text.size(), kv::speech::kMaxSpeechTextBytes);
    EXPECT_EQ(read->text.size() % 2, 1u);  // "x" and whole two-byte characters
    EXPECT_FALSE(ParseSpeechText(std::string(kv::speech::kMaxSpeechFileBytes + 1, '1')));
}

}  // namespace
