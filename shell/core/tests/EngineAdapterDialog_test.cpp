// The shell's dialog command over the real engine: the element's answer as
// text, and the chooser's "no data" answers as nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "shell/core/EngineAdapter.h"

namespace kv::shell::test {
namespace {

// A dialog element that answers each command with what the test put there.
struct AnsweringDialog : skin::ZkElement {
    std::map<std::string, skin::ZkValue> answers;
    std::vector<std::string> asked;
    skin::ZkValue UniversalBefehlAusfuehrenMod(const std::string& befehl, const std::string& p1, const std::string& p2,
                                               const std::string&, const std::string&) override {
        asked.push_back(befehl + "|" + p1 + "|" + p2);
        const auto it = answers.find(befehl);
        return it == answers.end() ? skin::ZkValue{} : it->second;
    }
};

TEST(EngineAdapterDialog, AnswersBecomeTextAndTheChoosersNonAnswersNothing) {
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{640, 480}));
    skin::SkinPlatform p;
    p.layer = &layer;
    p.libraryFolder = std::filesystem::temp_directory_path();
    skin::ZkAppMaster2 engine(std::move(p));
    auto owned = std::make_unique<AnsweringDialog>();
    AnsweringDialog& dialog = *owned;
    engine.Elements.push_back(std::move(owned));
    const int32_t index = static_cast<int32_t>(engine.Elements.size()) - 1;
    EngineAdapter real(engine, layer);
    SkinEngine& adapter = real;  // as the scenes call it

    struct Case {
        const char* command;
        skin::ZkValue answer;
        std::string text;
    };
    const Case cases[] = {
        {"GETFILENAME", std::string("/home/u/Mix/party.kvs"), "/home/u/Mix/party.kvs"},
        {"GETFILENAMECOUNT", int32_t{2}, "2"},
        {"GETTEXT", std::string("ERROR: NO DIALOG OPENED!!"), ""},
        {"GetFileName", std::string("out of index!!!!!"), ""},
        {"SETTEXT", skin::ZkValue{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        dialog.answers[c.command] = c.answer;
        EXPECT_EQ(adapter.UNIDialogbefehl(index, c.command, "a", "b"), c.text);
        EXPECT_EQ(dialog.asked.back(), std::string(c.command) + "|a|b");
    }
    EXPECT_EQ(adapter.UNIDialogbefehl(index + 1, "GETFILENAME"), "");  // no such element
    EXPECT_EQ(dialog.asked.size(), std::size(cases));
}

}  // namespace
}  // namespace kv::shell::test
