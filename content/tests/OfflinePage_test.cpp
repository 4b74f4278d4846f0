/*
 * Checks the page OfflinePage builds from a server name by searching its text for the setting's
 * name and the link.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/skin/MainDialogs.h"

namespace kv::content {
namespace {

TEST(OfflinePage, SaysWhereTheSettingLivesAndLinksAServerWhenThereIsOne) {
    // Without a server the page still names the setting but holds no link.
    const std::string bare = OfflinePage("");
    EXPECT_NE(bare.find("ArchiveServer"), std::string::npos);
    EXPECT_EQ(bare.find("<a "), std::string::npos);
    EXPECT_NE(OfflinePage("archive.example").find("href=\"http://archive.example/software/int/soundarchive.hbs\""),
              std::string::npos);
    EXPECT_NE(OfflinePage("https://a.example").find("href=\"https://a.example/software/int/soundarchive.hbs\""),
              std::string::npos);
    // A server name cannot break out of the link.
    EXPECT_EQ(OfflinePage("a.example\"><script>").find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace kv::content
