/*
 * Follows the log's export from coloured lines to a file on disk. The text made for both file
 * kinds is compared with stored golden files, then proposed names and folder parts are checked as
 * plain functions. The last test runs whole exports through a Console, one that succeeds and one
 * into a missing folder, and swaps the process-wide error hook meanwhile, so it has to put the old
 * one back.
 */
#include "console/LogExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/KvException.h"
#include "console/Console.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"
#include "testing/TempFolder.h"

namespace kv::console {
namespace {

const std::string kData = KV_CONSOLE_TEST_DATA;

// Braces and backslashes are control characters in RTF and \xE9 is a single byte outside ASCII, so
// the rich text has to escape them to show them as text.
std::vector<LogLine> SampleLines() {
    return {{"1234 Mixer: x", Rgb(200, 0, 0)},
            {"-5", Rgb(64, 64, 64)},
            {"1300 Mixer: {braces} \\ back\tslash", Rgb(200, 0, 0)},
            {"1301 Fx: caf\xE9", Rgb(0, 128, 255)}};
}

TEST(LogExport, RichAndPlainTextMatchTheirGoldenFiles) {
    EXPECT_TRUE(test::MatchesGoldenFile(kData + "/log.rtf", RichTextOf(SampleLines())));
    const std::string plain = PlainTextOf(SampleLines());
    EXPECT_TRUE(test::MatchesGoldenFile(kData + "/log.txt", plain));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.back(), '\0');
    EXPECT_EQ(plain.find('\0'), plain.size() - 1) << "one NUL, at the end";
    EXPECT_EQ(PlainTextOf({}), std::string(1, '\0'));
}

TEST(LogExport, ProposedNamesAndFolders) {
    // The two 32-bit halves are written in hex one after the other without leading zeros: 01DB52A3
    // and 0000BEEF give 1db52a3 and beef.
    EXPECT_EQ(ProposedExportName(0x01DB52A3'0000BEEFull, LogFileKind::RichText), "logfile 1db52a3beef.rtf");
    EXPECT_EQ(ProposedExportName(0x0000000F'00000000ull, LogFileKind::PlainText), "logfile f0.txt");
    EXPECT_GT(FileTimeNow(), 0x01D0000000000000ull) << "after 2015";
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {{"/home/u/Logs/a.rtf", "/home/u/Logs"}, {"a.rtf", ""}, {"/a.rtf", ""}, {"x/y", "x"}};
    for (const Case& c : cases) EXPECT_EQ(ExportFolderOf(c.path), c.folder) << c.path;
}

struct ReportedErrors {
    static inline int count = 0;
    static void Count(int, _CKvException*) { ++count; }
};

TEST(LogExport, ExportWritesTheFileAndKeepsItsFolder) {
    test::TempFolder folder("kv-console-export");
    Console console;
    console.SetClock([] { return 0u; });
    console.ChangeSettings([](ConsoleSettings& s) { s.timeInfo = 0; });
    ConsoleModule* m = console.RegisterModule("M", Rgb(1, 2, 3));
    console.Message(m, "hello");
    const std::string target = folder.File("log.txt");
    test::WriteFileBytes(target, "older content");
    ASSERT_TRUE(console.ExportLog(target, LogFileKind::PlainText));
    // Eight characters, CR, LF and the NUL make 11; without the length the string would end before
    // the NUL. The older content has 13 bytes, so a tail left from it would show.
    EXPECT_EQ(test::ReadFileText(target), std::string("M: hello\r\n\0", 11));
    EXPECT_EQ(console.Settings().path, folder.Path().string());
    EXPECT_EQ(test::SaveTemporariesIn(folder.Path()), 0);

    const KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = &ReportedErrors::Count;
    ReportedErrors::count = 0;
    EXPECT_FALSE(console.ExportLog(folder.File("missing/log.rtf"), LogFileKind::RichText));
    ErrorReportHook = old;
    EXPECT_EQ(ReportedErrors::count, 1) << "the failure is reported";
    EXPECT_EQ(console.Settings().path, folder.Path().string()) << "a failed export keeps the folder";
}

}  // namespace
}  // namespace kv::console
