/*
 * Stores sets of named text values in small files, one name=value line for each entry.
 * SettingsKeyFile turns a key path into a file path or refuses it, and reading and writing both
 * start there. A write reads the stored values back, lays the new ones over them and hands the
 * complete text to WriteFileAtomically. AppendEscaped and Unescaped have to stay each other's
 * inverse, or stored values change on the way back.
 */
#include "kv/settings/SettingsKey.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/AtomicFile.h"
#include "kv/settings/UserFolders.h"

namespace kv::settings {
namespace {

// A settings file is small; anything larger is not one of ours and is not read.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1u << 20;

// A '=' in a name would move the split on reading: name "a=b" with value "1" would come back as
// name "a" with value "b=1".
bool ValidName(std::string_view name) { return !name.empty() && name.find_first_of("=\r\n") == std::string_view::npos; }

// Values may hold any byte: backslash, CR and LF are escaped so that one
// line stays one value.
void AppendEscaped(std::string& out, std::string_view value) {
    for (char c : value) {
        // The backslash needs escaping too, or a value holding a backslash and the letter n would
        // read back as a line feed.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
}

std::string Unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has no partner and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // Any character other than n and r stands for itself, which also turns a doubled backslash
        // into one.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> SettingsKeyFile(std::string_view keyPath) {
    if (keyPath.empty() || keyPath.find('\\') != std::string_view::npos || keyPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path file = UserConfigFolder() / "keys";
    std::size_t start = 0;
    while (true) {
        const std::size_t end = keyPath.find('/', start);
        // For "a/b" the parts are "a" and "b", giving a/b.ini. After a trailing '/' start equals
        // the size, so the part is empty and the path is refused.
        const std::string_view part = keyPath.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (end == std::string_view::npos) {
            file /= std::string(part) + ".ini";
            return file;
        }
        file /= std::string(part);
        start = end + 1;
    }
}

std::string FormatSettingsText(const SettingsValues& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        if (!ValidName(name)) continue;
        text += name;
        text += '=';
        AppendEscaped(text, value);
        text += '\n';
    }
    return text;
}

SettingsValues ParseSettingsText(std::string_view text) {
    SettingsValues values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The first '=' splits the line, so a value may hold more of them. When a name occurs
        // twice, the later line wins.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        values[std::string(line.substr(0, eq))] = Unescaped(line.substr(eq + 1));
    }
    return values;
}

std::optional<SettingsValues> ReadSettingsKey(std::string_view keyPath) {
    const auto file = SettingsKeyFile(keyPath);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(*file, ec);
    if (ec || size > kMaxSettingsFileBytes) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSettingsText(text);
}

bool WriteSettingsKey(std::string_view keyPath, const SettingsValues& values) {
    const auto file = SettingsKeyFile(keyPath);
    if (!file) return false;
    std::string error;
    // This runs before create_directories, which would otherwise make the config folder itself
    // without the 0700 mode and the owner check.
    if (!MakeUserFolder(UserConfigFolder(), error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    if (ec) return false;
    SettingsValues merged = ReadSettingsKey(keyPath).value_or(SettingsValues{});
    for (const auto& [name, value] : values) merged[name] = value;
    return WriteFileAtomically(file->string(), FormatSettingsText(merged), SavePolicy::UserWork);
}

}  // namespace kv::settings
