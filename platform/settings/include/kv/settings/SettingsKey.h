#pragma once
// The per-user store of named settings that libraries keep between runs,
// where a Windows program would use its registry: one file per key path
// ("Software/Kuvo/kvConsole") below the config folder, every value a text
// kept exactly as it was given.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kv::settings {

using SettingsValues = std::map<std::string, std::string>;

// The file that holds a key: <config folder>/keys/<key path>.ini. Nothing
// for a key path that is empty or has an empty, "." or ".." component, a
// backslash or a NUL: a key never names a file outside the store.
std::optional<std::filesystem::path> SettingsKeyFile(std::string_view keyPath);

// The key's values; nothing when the key does not exist or cannot be read
// (the caller keeps its defaults). Lines it cannot read are skipped.
std::optional<SettingsValues> ReadSettingsKey(std::string_view keyPath);

// Sets the given values of the key, creating it; the key's other values
// stay. Names are non-empty and hold no '=', CR or LF (others are not
// written). The file is replaced whole (common/AtomicFile.h). False when the
// key cannot be written.
bool WriteSettingsKey(std::string_view keyPath, const SettingsValues& values);

// The file's text for a set of values and back (exposed for tests).
std::string FormatSettingsText(const SettingsValues& values);
SettingsValues ParseSettingsText(std::string_view text);

}  // namespace kv::settings
