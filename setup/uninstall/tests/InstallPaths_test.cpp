/*
 * Checks how entries from the uninstall lists become full paths, and which of them are turned
 * away. Relative entries are resolved against the program folder, full ones must already lie under
 * the install root, and both are judged by whole path components after dots and double slashes are
 * worked out. A refused entry comes back as nullopt.
 */
#include "setup/uninstall/InstallPaths.h"

#include <gtest/gtest.h>

namespace kv::setup {
namespace {

TEST(InstallPaths, ResolvePathByWholeComponentsInsideTheRoot) {
    // The trailing slash must not count as a component, or the root would come out as /opt/kv/bin.
    const Installation at = Installation::OfProgramFolder("/opt/kv/bin/");
    EXPECT_EQ(at.root, "/opt/kv");
    EXPECT_EQ(at.programFolder, "/opt/kv/bin");
    struct Case {
        const char* entry;
        const char* resolved;  // nullptr: refused
    };
    for (const Case& c :
         {Case{"a.txt", "/opt/kv/bin/a.txt"},
          // Two dots inside a name are no step up.
          Case{"a..b.txt", "/opt/kv/bin/a..b.txt"}, Case{"skin/../Kuvo_AM.ini", "/opt/kv/bin/Kuvo_AM.ini"},
          Case{"./skin//texts.txt", "/opt/kv/bin/skin/texts.txt"},
          Case{"../share/applications/x.desktop", "/opt/kv/share/applications/x.desktop"},
          Case{"dir/", "/opt/kv/bin/dir"}, Case{"..", "/opt/kv"},
          // Out of the installation, however far.
          Case{"../../etc", nullptr}, Case{"../../../../../../../../etc/passwd", nullptr},
          Case{"../kvx/f", "/opt/kv/kvx/f"}}) {
        const std::optional<std::string> r = ResolvePath(at, c.entry);
        if (c.resolved) {
            EXPECT_EQ(r, std::string(c.resolved)) << c.entry;
        } else {
            EXPECT_EQ(r, std::nullopt) << c.entry;
        }
    }
}

TEST(InstallPaths, FullPathsMustBeAbsoluteAndInside) {
    const Installation at = Installation::OfProgramFolder("/opt/kv/bin");
    EXPECT_EQ(InsideRoot(at, "/opt/kv/bin/modules"), "/opt/kv/bin/modules");
    EXPECT_EQ(InsideRoot(at, "opt/kv/bin"), std::nullopt);
    // Shares the leading text /opt/kv with the root, but its second component is kvx, so a plain
    // prefix comparison would wrongly accept it.
    EXPECT_EQ(InsideRoot(at, "/opt/kvx/bin"), std::nullopt);
    EXPECT_EQ(InsideRoot(at, "/opt/kv/bin/../../home/user"), std::nullopt);
    // A step up from the top stays at the top, while an empty path has no normal form.
    EXPECT_EQ(NormalPath("/../.."), "/");
    EXPECT_EQ(NormalPath(""), std::nullopt);
    EXPECT_TRUE(IsInside("/a/b", "/a/b"));
    EXPECT_FALSE(IsInside("/a/bc", "/a/b"));
}

}  // namespace
}  // namespace kv::setup
