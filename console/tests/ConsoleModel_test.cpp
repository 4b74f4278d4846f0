/*
 * Drives the console's model directly, on one thread and a clock that moves only when a test moves
 * it, so every logged time is exact. Tests register modules, references and variables, then
 * compare the log lines and watch rows the console hands back with literal ones. The first
 * registration opens the console; messages sent before that, or after closing, leave no line. Most
 * of the tests run without windows, and one installs a factory for windows that count the calls
 * they receive. The results of counter changes and flushes tell whether a repaint took place, not
 * what the count is.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"

namespace kv::console {
namespace {

// Windows that only count what the console asked of them.
struct CountingWindows : ConsoleWindows {
    int opened = 0;
    int logChanges = 0;
    int watchRepaints = 0;
    int viewChanges = 0;
    void Open() override { ++opened; }
    void LogChanged() override { ++logChanges; }
    // This true is what ChangeCounter and FlushVariables pass on as 1; with no windows installed
    // they answer 0.
    bool RepaintWatch() override {
        ++watchRepaints;
        return true;
    }
    void ViewChanged() override { ++viewChanges; }
};

// A console on a clock the test sets.
class ConsoleModel : public ::testing::Test {
protected:
    // The clock is installed before a test registers its first module, so times count from the
    // fixture's 5000. The lambda reads nowMs_ anew on each call, which lets a test advance time by
    // adding to it.
    explicit ConsoleModel(ConsoleSettings settings = {}) : console_(settings) {
        console_.SetClock([this] { return nowMs_; });
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const LogLine& line : console_.LogLines()) out.push_back(line.text);
        return out;
    }

    // Declared before console_, so it is destroyed after it and the clock's lambda never outlives
    // the value it reads.
    uint32_t nowMs_ = 5000;
    Console console_;
};

TEST_F(ConsoleModel, LinesCarryTheTimeTheModuleAndTheText) {
    ConsoleModule* mixer = console_.RegisterModule("Mixer", Rgb(200, 0, 0));
    ConsoleModule* nameless = console_.RegisterModule("", Rgb(0, 0, 200));
    nowMs_ += 1234;
    console_.Message(mixer, "x");
    console_.Message(nameless, "y");
    console_.Message(nullptr, "z");
    // The clock went from 5000 to 6234, and the lines show the difference, 1234. A module with an
    // empty name still puts its colon in the line, while a null module leaves out both name and
    // colon and takes the default colour.
    const std::vector<LogLine> expected{
        {"1234 Mixer: x", Rgb(200, 0, 0)}, {"1234 : y", Rgb(0, 0, 200)}, {"1234 z", kNoModuleColour}};
    EXPECT_EQ(console_.LogLines(), expected);
}

TEST_F(ConsoleModel, NumberMessagesWithoutTimeInfo) {
    console_.ChangeSettings([](ConsoleSettings& s) { s.timeInfo = 0; });
    // The module is registered only to open the console; without it the messages below would be
    // dropped, even though they name no module.
    console_.RegisterModule("M", 0);
    struct Case {
        std::string text;
        std::string line;
    };
    // Pointers print as lower-case hex with no padding and an h at the end, so zero is "0h";
    // floats always carry six decimals.
    const Case cases[] = {
        {IntegerText(-5), "-5"},      {PointerText(0x1234ABCD), "1234abcdh"},
        {FloatText(0.5), "0.500000"}, {FloatText(-1.25), "-1.250000"},
        {PointerText(0), "0h"},
    };
    for (const Case& c : cases) console_.Message(nullptr, c.text);
    const std::vector<LogLine> lines = console_.LogLines();
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, cases[i].line);
        EXPECT_EQ(lines[i].colour, Rgb(64, 64, 64)) << "dark grey without a module";
    }
}

TEST_F(ConsoleModel, LinesAreDroppedWhileClosedInactiveOrDisabled) {
    console_.ChangeSettings([](ConsoleSettings& s) { s.timeInfo = 0; });
    console_.Message(nullptr, "before any module");
    ConsoleModule* m = console_.RegisterModule("M", 0);
    console_.SetLogActive(false);
    for (const char* text : {"a", "b", "c"}) console_.Message(m, text);
    console_.SetLogActive(true);
    EXPECT_EQ(console_.SetModuleEnabled(m, false), 0);
    console_.Message(m, "disabled");
    EXPECT_EQ(console_.SetModuleEnabled(m, true), 1);
    console_.Message(m, "again");
    // A pointer that is not null but was never registered drops the line, whereas a null module
    // would have logged it. Any address that is no module serves for this.
    console_.Message(reinterpret_cast<ConsoleModule*>(&nowMs_), "not a module of the console");
    EXPECT_EQ(Texts(), std::vector<std::string>{"M: again"});

    // Closing also discards the lines already logged: "M: again" is gone once the next
    // registration opens the console again.
    console_.Closed();
    console_.Message(m, "closed");
    console_.RegisterModule("N", 0);
    EXPECT_TRUE(Texts().empty()) << "the log starts empty when the console opens again";
}

TEST_F(ConsoleModel, UnregisteringAModuleTakesItsRowsAlong) {
    ConsoleModule* keep = console_.RegisterModule("Keep", 0);
    ConsoleModule* gone = console_.RegisterModule("Gone", 0);
    int32_t values[3] = {1, 2, 3};
    console_.RegisterReference(keep, "kept");
    for (int i = 0; i < 3; ++i) console_.RegisterVariable(gone, "v" + std::to_string(i), ecLong, &values[i]);
    console_.RegisterReference(gone, "r1");
    console_.RegisterReference(gone, "r2");
    // One reference of Keep, plus three variables and two references of Gone, make 6.
    EXPECT_EQ(console_.CountedWatchRows(), 6);

    console_.UnregisterModule(gone);
    EXPECT_EQ(console_.CountedWatchRows(), 1) << "five rows fewer";
    EXPECT_EQ(console_.ReferenceCount(), 1u);
    EXPECT_EQ(console_.VariableCount(), 0u);
    ASSERT_EQ(console_.Modules().size(), 1u);
    EXPECT_EQ(console_.Modules()[0].name, "Keep");
    // The handle must be refused by looking it up among the registered modules, since what it
    // pointed to is gone.
    EXPECT_EQ(console_.RegisterReference(gone, "late"), nullptr) << "a stale handle is refused";
    EXPECT_EQ(console_.ChangeCounter(nullptr, 1), 0);
}

TEST_F(ConsoleModel, WatchRowsShowEveryTypeInItsColours) {
    ConsoleModule* m = console_.RegisterModule("Engine", Rgb(1, 2, 3));
    const int32_t along = -7;
    const int16_t ashort = -300;
    const char achar = 'q';
    const float afloat = 0.5f;
    const double adouble = 2.25;
    const uintptr_t apointer = 0xBEEF;
    const char text[] = "abc";
    const char16_t wide[] = u"w\u0141x";  // U+0141 keeps its low byte, 0x41
    // Index 255 holds the only b, so the expected row of 255 a's pins the cut exactly: one
    // character more would show the b.
    std::string longText(300, 'a');
    longText[255] = 'b';
    ConsoleReference* ref = console_.RegisterReference(m, "refs");
    console_.RegisterVariable(m, "l", ecLong, &along);
    console_.RegisterVariable(m, "s", ecShort, &ashort);
    console_.RegisterVariable(m, "c", ecChar, &achar);
    console_.RegisterVariable(m, "f", ecFloat, &afloat);
    console_.RegisterVariable(m, "d", ecDouble, &adouble);
    console_.RegisterVariable(m, "p", ecPointer, &apointer);
    console_.RegisterVariable(m, "t", ecString, text);
    console_.RegisterVariable(m, "w", ecWideString, wide);
    // Type numbers outside the known ones, here 9 and -1, are read and shown as pointers, so the
    // variable behind them has to be pointer-sized.
    console_.RegisterVariable(m, "nine", 9, &apointer);
    console_.RegisterVariable(m, "minus", -1, &apointer);
    console_.RegisterVariable(m, "long", ecString, longText.c_str());

    console_.ChangeCounter(ref, 1);
    console_.ChangeCounter(ref, 1);
    // Two up and three down leave -1: a counter may go below zero, and its value then turns dark
    // red.
    for (int i = 0; i < 3; ++i) console_.ChangeCounter(ref, -1);

    const ecColor row = Rgb(1, 2, 3);
    // The reference stands first and the variables follow in the order they were registered. Every
    // row takes its module's colour; only the value has a colour of its own.
    const std::vector<WatchRow> expected{
        {"reference", "Engine", "refs", "-1", row, Rgb(128, 0, 0)},
        {"long", "Engine", "l", "-7", row, kVariableValueColour},
        {"short", "Engine", "s", "-300", row, kVariableValueColour},
        {"char", "Engine", "c", "q", row, kVariableValueColour},
        {"float", "Engine", "f", "0.500000", row, kVariableValueColour},
        {"double", "Engine", "d", "2.250000", row, kVariableValueColour},
        {"pointer", "Engine", "p", "beefh", row, kVariableValueColour},
        {"string", "Engine", "t", "abc", row, kVariableValueColour},
        {"string", "Engine", "w", "wAx", row, kVariableValueColour},
        {"pointer", "Engine", "nine", "beefh", row, kVariableValueColour},
        {"pointer", "Engine", "minus", "beefh", row, kVariableValueColour},
        {"string", "Engine", "long", std::string(255, 'a'), row, kVariableValueColour},
    };
    EXPECT_EQ(console_.WatchRowsNow(), expected);

    console_.ChangeCounter(ref, 1);
    EXPECT_EQ(console_.WatchRowsNow()[0].valueColour, Rgb(160, 160, 0)) << "olive at 0";
    console_.ChangeCounter(ref, 1);
    EXPECT_EQ(console_.WatchRowsNow()[0].valueColour, Rgb(0, 128, 0));
}

TEST_F(ConsoleModel, DisabledModulesHideTheirRowsAndCountAfterTheRecount) {
    ConsoleModule* a = console_.RegisterModule("A", 0);
    ConsoleModule* b = console_.RegisterModule("B", 0);
    console_.RegisterReference(a, "ra");
    console_.RegisterReference(b, "rb1");
    console_.RegisterReference(b, "rb2");
    console_.SetModuleEnabled(b, false);
    // The rows themselves vanish at once, so only A's reference is left, while the stored count
    // keeps its old 3 until RecountWatchRows runs.
    EXPECT_EQ(console_.WatchRowsNow().size(), 1u);
    EXPECT_EQ(console_.CountedWatchRows(), 3) << "the scroll range waits for the recount";
    console_.RecountWatchRows();
    EXPECT_EQ(console_.CountedWatchRows(), 1);
    console_.SetAllModulesEnabled(true);
    console_.RecountWatchRows();
    EXPECT_EQ(console_.CountedWatchRows(), 3);
}

TEST_F(ConsoleModel, TheWindowsHearOfOpeningChangesAndViews) {
    // The console owns the windows it gets from the factory; this plain pointer only lets the test
    // read the counters, and console_ outlives the test's body.
    CountingWindows* windows = nullptr;
    int made = 0;
    console_.SetWindowsFactory([&](Console&) {
        ++made;
        auto w = std::make_unique<CountingWindows>();
        windows = w.get();
        return w;
    });
    // With the console still closed this only stores the view, which is why viewChanges ends at 1
    // and not 2.
    console_.ShowView(1);
    EXPECT_EQ(made, 0) << "no window before the first module";
    ConsoleModule* m = console_.RegisterModule("M", 0);
    // A second module on an open console must not open the windows again, so opened stays at 1.
    console_.RegisterModule("N", 0);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->opened, 1);
    EXPECT_EQ(console_.Settings().view, 1) << "the view asked for before opens";
    console_.Message(m, "x");
    ConsoleReference* r = console_.RegisterReference(m, "r");
    EXPECT_EQ(console_.ChangeCounter(r, 1), 1) << "repainted";
    EXPECT_EQ(console_.FlushVariables(), 1);
    console_.ShowView(0);
    EXPECT_EQ(windows->logChanges, 1);
    EXPECT_EQ(windows->watchRepaints, 3);
    EXPECT_EQ(windows->viewChanges, 1);

    // Closing keeps the windows object. The next registration calls Open on the same one, so
    // opened rises to 2 while the factory has still run once.
    console_.Closed();
    console_.RegisterModule("again", 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(windows->opened, 2);
}

TEST_F(ConsoleModel, WithoutWindowsNothingIsRepainted) {
    ConsoleModule* m = console_.RegisterModule("M", 0);
    ConsoleReference* r = console_.RegisterReference(m, "r");
    // The 0 says that nothing was repainted; the count did change, as the row's "1" shows below.
    EXPECT_EQ(console_.ChangeCounter(r, 1), 0);
    EXPECT_EQ(console_.FlushVariables(), 0);
    EXPECT_EQ(console_.WatchRowsNow()[0].value, "1");
}

}  // namespace
}  // namespace kv::console
