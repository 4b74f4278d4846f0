/*
 * Checks how the per-user folders follow the environment, and that the executable's folder is
 * found. Most of the paths are invented, such as /x/base, since the folder functions only compute
 * paths and make nothing. ScopedEnv changes one variable for a block, and nested scopes undo their
 * changes in reverse order.
 */
#include "kv/settings/UserFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace kv::settings {
namespace {
namespace fs = std::filesystem;

// Sets (or unsets) one variable for the scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Taken as a copy, because the setenv or unsetenv below may invalidate the pointer.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserFolders, FollowTheBaseDirectoryVariables) {
    const struct {
        const char* variable;
        const char* homeDefault;
        std::function<fs::path()> folder;
    } cases[] = {
        {"XDG_CACHE_HOME", "/home/u/.cache/Vimba50", UserCacheFolder},
        {"XDG_CONFIG_HOME", "/home/u/.config/Vimba50", UserConfigFolder},
        {"XDG_DATA_HOME", "/home/u/.local/share/Vimba50", UserDataFolder},
    };
    // A fixed home makes the expected defaults independent of the user who runs the test.
    ScopedEnv home("HOME", "/home/u");
    for (const auto& c : cases) {
        {
            ScopedEnv v(c.variable, "/x/base");
            EXPECT_EQ(c.folder(), fs::path("/x/base/Vimba50")) << c.variable;
        }
        // Unset, empty and relative must all give the default. The cast gives the list one element
        // type, which a bare nullptr would prevent.
        for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/base"}) {
            ScopedEnv v(c.variable, ignored);
            EXPECT_EQ(c.folder(), fs::path(c.homeDefault)) << c.variable << " = " << (ignored ? ignored : "(unset)");
        }
    }
}

// Without $HOME the home is the user's entry in the password database, never
// a shared folder where another user could have made the folders first.
TEST(UserFolders, WithoutHomeThePasswordDatabaseNamesTheHome) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Copied into a path at once, since getpwuid returns storage that a later call may overwrite.
    const fs::path home = entry->pw_dir;
    // With this variable unset, UserDataFolder has to go through HomeFolder.
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    for (const char* unset : {static_cast<const char*>(nullptr), "", "relative"}) {
        ScopedEnv h("HOME", unset);
        EXPECT_EQ(HomeFolder(), home) << (unset ? unset : "(unset)");
        EXPECT_EQ(UserDataFolder(), home / ".local/share/Vimba50") << (unset ? unset : "(unset)");
    }
}

TEST(UserFolders, RuntimeFolderHasNoSubFolderAndFallsBackToTheCache) {
    ScopedEnv cache("XDG_CACHE_HOME", "/c");
    {
        ScopedEnv run("XDG_RUNTIME_DIR", "/run/user/7");
        EXPECT_EQ(UserRuntimeFolder(), fs::path("/run/user/7"));
    }
    // The inner scope has ended, so this starts from the original environment. The expected
    // Vimba50 comes from the cache folder.
    ScopedEnv run("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(UserRuntimeFolder(), fs::path("/c/Vimba50"));
}

TEST(UserFolders, ProgramFolderHoldsTheRunningExecutable) {
    EXPECT_TRUE(fs::is_directory(ProgramFolder()));
    // Depends on the test program being built under this name.
    EXPECT_TRUE(fs::exists(ProgramFolder() / "kv_settings_tests"));
    // Shows that the folder came from the system, not from ProgramFolder's fallback to the working
    // folder.
    ASSERT_TRUE(ExecutableFolder().has_value());
    EXPECT_EQ(*ExecutableFolder(), ProgramFolder());
}

}  // namespace
}  // namespace kv::settings
