/*
 * Checks the key store against real files in a temporary config folder, and the text parser on its
 * own. The tests that touch files redirect XDG_CONFIG_HOME first, which works because the store
 * looks the folder up on each call.
 */
#include "kv/settings/SettingsKey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "testing/TempFolder.h"

namespace kv::settings {
namespace {

// Points the config folder at a temporary folder for the test's scope.
class ConfigHomeAt {
public:
    explicit ConfigHomeAt(const std::string& folder) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHomeAt() {
        if (old_)
            ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHomeAt(const ConfigHomeAt&) = delete;
    ConfigHomeAt& operator=(const ConfigHomeAt&) = delete;

private:
    // Empty means the variable was not set, which differs from set to an empty string: the
    // destructor then unsets it.
    std::optional<std::string> old_;
};

TEST(SettingsKey, KeyPathsStayInsideTheStore) {
    test::TempFolder home("kv-keys");
    // Declared after the temporary folder, so the variable is restored before that folder object
    // goes away.
    ConfigHomeAt config(home.Path().string());
    const auto file = SettingsKeyFile("Software/Kuvo/kvConsole");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, home.Path() / "Vimba50" / "keys" / "Software" / "Kuvo" / "kvConsole.ini");
    for (const char* bad : {"", "/Software", "Software//Kuvo", "Software/", "../x", "a/./b", "a/..", "Software\\Kuvo"})
        EXPECT_FALSE(SettingsKeyFile(bad).has_value()) << bad;
}

TEST(SettingsKey, ValuesComeBackAsTheyWereWrittenAndOthersStay) {
    test::TempFolder home("kv-keys");
    ConfigHomeAt config(home.Path().string());
    EXPECT_FALSE(ReadSettingsKey("Software/Kuvo/kvConsole").has_value()) << "no key yet";

    ASSERT_TRUE(WriteSettingsKey("Software/Kuvo/kvConsole", {{"x", "-20"}, {"path", "/tmp/a\\b\nc\r"}}));
    // The second write still succeeds although two of its names are invalid; only "y" is added.
    ASSERT_TRUE(WriteSettingsKey("Software/Kuvo/kvConsole", {{"y", "7"}, {"", "dropped"}, {"a=b", "dropped"}}));
    const auto values = ReadSettingsKey("Software/Kuvo/kvConsole");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (SettingsValues{{"x", "-20"}, {"path", "/tmp/a\\b\nc\r"}, {"y", "7"}}));
}

TEST(SettingsKey, UnreadableLinesAreSkipped) {
    // The first line has no '=' and the second no name. The value of z keeps its second '=' and
    // its final single backslash.
    EXPECT_EQ(ParseSettingsText("no equals\n=nameless\nx=1\ny=\nz=a=b\\"),
              (SettingsValues{{"x", "1"}, {"y", ""}, {"z", "a=b\\"}}));
}

}  // namespace
}  // namespace kv::settings
