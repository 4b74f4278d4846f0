#include "activex/filedialog/NotificationFilter.h"

#include <gtest/gtest.h>

namespace kv::filedialog {
namespace {

// One notice after another; what each raises ("" for nothing).
TEST(NotificationFilter, FirstNoticesArmRepeatsAndQuotedNamesStaySilent) {
    struct Step {
        char kind;  // f file, d folder, t type
        std::string value;
        std::string raised;
    };
    const std::vector<Step> steps{
        {'d', "/a", ""},
        {'f', "/a/x", ""},
        {'f', "/a/x", "FileChanged|/a/x|0"},  // the first was only seen
        {'f', "/a/x", ""},
        {'f', "\"x\" \"y\"", ""},
        {'f', "/a/y", "FileChanged|/a/y|0"},
        {'d', "/a", "DirectoryChanged|/a|0"},  // folders are always told after the first
        {'d', "/a", "DirectoryChanged|/a|0"},
        {'t', "1", "TypeChanged|1|1"},
        {'t', "1", ""},
        {'t', "2", "TypeChanged|2|2"},
    };
    NotificationFilter f;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        std::optional<DialogEvent> e = s.kind == 'f'   ? f.FileName(s.value)
                                       : s.kind == 'd' ? f.Folder(s.value)
                                                       : f.Type(std::stoi(s.value));
        EXPECT_EQ(e ? e->event + "|" + e->name + "|" + std::to_string(e->state) : std::string(), s.raised);
    }
}

}  // namespace
}  // namespace kv::filedialog
