#include "kv/skin/skin_paths.h"

#include "test_support.h"

namespace kv::skin::test {

TEST(SkinPaths, LookupIgnoresCaseAndAcceptsBothSeparators) {
    TempDir tmp;
    writeFile(tmp.path() / "Pics" / "grafiki" / "Kuvo.BMP", "x");
    const struct {
        const char* relative;
        const char* expected;  // below the temporary folder; nullptr: refused
    } cases[] = {
        {"pics\\Grafiki\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"\\PICS/GRAFIKI/KUVO.BMP", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\.\\grafiki\\\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\other\\..\\grafiki\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\missing\\File.bmp", "Pics/missing/File.bmp"},
        {"", ""},
        {"..\\outside.xml", nullptr},
        {"pics\\..\\..\\outside.xml", nullptr},
        {"C:\\windows\\x.ini", nullptr},
    };
    for (const auto& c : cases) {
        const auto p = resolveInside(tmp.path(), c.relative);
        if (!c.expected) {
            EXPECT_FALSE(p) << c.relative;
            continue;
        }
        ASSERT_TRUE(p) << c.relative;
        const fs::path want = std::string(c.expected).empty() ? tmp.path() : tmp.path() / c.expected;
        EXPECT_EQ(*p, want) << c.relative;
    }
    EXPECT_TRUE(isFile(*resolveInside(tmp.path(), "PICS\\GRAFIKI\\KUVO.bmp")));
    EXPECT_FALSE(isFile(*resolveInside(tmp.path(), "pics")));
}

TEST(SkinPaths, WindowsTextNamesFilesInUtf8) {
    TempDir tmp;
    writeFile(tmp.path() / "caf\xC3\xA9.xml", "x");
    const auto p = resolveInside(tmp.path(), "caf\xE9.xml");
    ASSERT_TRUE(p);
    EXPECT_TRUE(isFile(*p));
}

TEST(SkinPaths, UserFoldersFollowXdg) {
    const std::string cache = userCacheFolder().string();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) {
        EXPECT_EQ(cache.rfind(xdg, 0), 0u);
    }
    EXPECT_EQ(userCacheFolder().filename(), "Vimba50");
    EXPECT_EQ(userConfigFolder().filename(), "Vimba50");
    EXPECT_TRUE(fs::exists(programFolder()));
}

}  // namespace kv::skin::test
