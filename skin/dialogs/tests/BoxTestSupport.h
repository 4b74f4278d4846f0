#pragma once
// A text measurer of fixed metrics (6 pixels a character, 13 a line) and a
// pump that plays a script of user actions, for the modal boxes' tests.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "skin/dialogs/BoxLayouts.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin::test {

inline TextExtent FixedMeasure(std::string_view text) {
    size_t lines = 1, longest = 0, run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines, run = 0;
            continue;
        }
        if (c != '\r') longest = std::max(longest, ++run);
    }
    return TextExtent{6.0 * double(longest), 13.0 * double(lines)};
}

// One step of a script: an action, or text typed into field `field`.
struct ScriptStep {
    BoxAction action;
    int field = -1;
    std::string typed;
};
inline ScriptStep Key(int32_t code) { return {{BoxAction::Kind::Key, code}, -1, {}}; }
inline ScriptStep Button(int32_t n) { return {{BoxAction::Kind::Button, n}, -1, {}}; }
inline ScriptStep CloseBox() { return {{BoxAction::Kind::CloseBox, 0}, -1, {}}; }
inline ScriptStep CheckPress() { return {{BoxAction::Kind::CheckPress, 0}, -1, {}}; }
inline ScriptStep FieldClick(int32_t k) { return {{BoxAction::Kind::FieldClick, k}, -1, {}}; }
inline ScriptStep Type(int field, std::string text) { return {{}, field, std::move(text)}; }

class ScriptedPump final : public ModalPump {
public:
    std::vector<ScriptStep> script;
    int ticksPerShow = 0;            // ticks the pump fires during each show
    std::vector<int32_t> intervals;  // the timer interval of each show
    std::vector<std::string> titles;
    // Runs inside a show (a second Show of the same box, for one).
    std::function<void()> during;

    void Run(ModalSession& session) override {
        intervals.push_back(session.timerIntervalMs);
        titles.push_back(session.title);
        if (session.timerIntervalMs > 0)
            for (int i = 0; i < ticksPerShow; ++i) session.tick();
        if (during) during();
        for (const ScriptStep& s : script) {
            if (s.field >= 0) {
                session.fields.at(size_t(s.field)) = s.typed;
                continue;
            }
            if (session.deliver(s.action)) return;
        }
    }
};

}  // namespace kv::skin::test
