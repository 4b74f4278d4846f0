// libFuzzer target over the reader of the console's settings file: any
// bytes give values that write back to a file that reads the same, and
// settings that keep the window on the screen and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/ConsoleSettings.h"
#include "kv/settings/SettingsKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kv;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    settings::SettingsValues values = settings::ParseSettingsText(bytes);
    // Names a file cannot hold (with CR) are left out when written.
    std::erase_if(values, [](const auto& v) { return v.first.find('\r') != std::string::npos; });
    if (settings::ParseSettingsText(settings::FormatSettingsText(values)) != values) std::abort();
    const console::ConsoleSettings read = console::SettingsFromValues(values);
    if (read.x < 0 || read.y < 0) std::abort();
    if (console::SettingsFromValues(console::ValuesOf(read)) != read) std::abort();
    return 0;
}
