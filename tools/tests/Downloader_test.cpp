// Downloads from a local server into a named file.
#include "tools/Downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"

namespace {
namespace fs = std::filesystem;

using kv::test::LoopbackServer;

// Runs the Downloader against a local server that hands out prepared answers, and checks the
// result of Finish together with what is in the target file afterwards. Start only reports whether
// a download was begun; success or failure comes from Finish, which must be called before the next
// Start is accepted.
std::string Answer(const std::string& status, const std::string& body) { return LoopbackServer::Answer(status, body); }

}  // namespace

TEST(Downloader, TheTargetIsWrittenOnlyWhenTheDownloadIsComplete) {
    struct Case {
        const char* name;
        std::string reply;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {"ok", Answer("200 OK", "the new file"), 1},
        {"not found", Answer("404 Not Found", "gone"), 0},
        {"too large", Answer("200 OK", std::string(2048, 'x')), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::TempFolder temp{"kv-download"};
        const std::string target = temp.File("target.txt");
        // The old text makes a failure visible: it must still be there when the result is 0.
        ASSERT_TRUE(kv::test::WriteFileBytes(target, "old"));
        LoopbackServer server({c.reply});
        kv::net::DownloadLimits limits;
        // Lets the 12 bytes of the first body through and refuses the 2048 of the last one.
        limits.maxBytes = 1024;
        kv::tools::Downloader d(limits);
        ASSERT_TRUE(d.Start(server.Url("/file.txt"), target));
        EXPECT_EQ(d.Finish(), c.result);
        EXPECT_EQ(kv::test::ReadFileText(target), c.result == 1 ? "the new file" : "old");
        // Nothing else is left beside the target.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
    }
}

TEST(Downloader, ASecondDownloadWaitsForTheFirstToBeFinished) {
    kv::test::TempFolder temp{"kv-download"};
    LoopbackServer server({Answer("200 OK", "one"), Answer("200 OK", "two")});
    kv::tools::Downloader d;
    ASSERT_TRUE(d.Start(server.Url("/a"), temp.File("a")));
    // Refused whether or not the first transfer is already over; it is Finish that makes room.
    EXPECT_FALSE(d.Start(server.Url("/b"), temp.File("b")));
    EXPECT_EQ(d.Finish(), 1);
    EXPECT_EQ(d.Finish(), 0);  // none running
    ASSERT_TRUE(d.Start(server.Url("/b"), temp.File("b")));
    EXPECT_EQ(d.Finish(), 1);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("b")), "two");
    EXPECT_FALSE(fs::exists(temp.File("c")));
    // An address the downloader cannot fetch is still accepted here; the failure shows up in
    // Finish.
    ASSERT_TRUE(d.Start("ftp://127.0.0.1/x", temp.File("c")));
    EXPECT_EQ(d.Finish(), 0);
}
