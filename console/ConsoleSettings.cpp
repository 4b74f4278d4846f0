/*
 * Converts the console's settings between their struct and the map of names and texts kept under
 * the settings key. One table pairs each number's stored name with its member, and both directions
 * walk it, so reading and writing agree on the names; the path travels beside it. Loading goes
 * from key to map to struct, saving the other way.
 */
#include "console/ConsoleSettings.h"

#include "console/LogLine.h"

namespace kv::console {
namespace {

struct NumberField {
    const char* name;
    int32_t ConsoleSettings::*field;
};

// A new number needs a row here as well as its member, or it is neither loaded nor saved.
constexpr NumberField kNumbers[] = {
    {"active", &ConsoleSettings::active},
    {"timeinfo", &ConsoleSettings::timeInfo},
    {"latency", &ConsoleSettings::latency},
    {"topmost", &ConsoleSettings::topmost},
    {"enum", &ConsoleSettings::enumerate},
    {"view", &ConsoleSettings::view},
    {"tab1", &ConsoleSettings::tab1},
    {"tab2", &ConsoleSettings::tab2},
    {"tab3", &ConsoleSettings::tab3},
    {"x", &ConsoleSettings::x},
    {"y", &ConsoleSettings::y},
    {"width", &ConsoleSettings::width},
    {"height", &ConsoleSettings::height},
};

}  // namespace

int32_t ParseSettingNumber(std::string_view text) {
    // Unsigned, because its overflow wraps by definition where a signed one would be undefined.
    // "12-3" gives -123.
    uint32_t value = 0;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            value = value * 10u + static_cast<uint32_t>(c - '0');
        else if (c == '-')
            negative = true;
    }
    // Negated while still unsigned, so "-2147483648" comes out exactly although its positive value
    // does not fit int32_t.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

ConsoleSettings SettingsFromValues(const std::optional<settings::SettingsValues>& values) {
    ConsoleSettings s;
    if (!values) return s;
    const auto text = [&values](const char* name) {
        const auto it = values->find(name);
        return it == values->end() ? std::string() : it->second;
    };
    s.path = text("path");
    for (const NumberField& n : kNumbers) s.*n.field = ParseSettingNumber(text(n.name));
    if (s.x < 0) s.x = 0;
    if (s.y < 0) s.y = 0;
    return s;
}

settings::SettingsValues ValuesOf(const ConsoleSettings& s) {
    settings::SettingsValues values{{"path", s.path}};
    for (const NumberField& n : kNumbers) values[n.name] = IntegerText(s.*n.field);
    return values;
}

ConsoleSettings LoadConsoleSettings() { return SettingsFromValues(settings::ReadSettingsKey(kSettingsKey)); }

void SaveConsoleSettings(const ConsoleSettings& s) { (void)settings::WriteSettingsKey(kSettingsKey, ValuesOf(s)); }

}  // namespace kv::console
