/*
 * Turns a filter string into file types and tests names against them. ParseFilter cuts the string
 * at the bars and hands each pattern part to SplitPatterns; MatchesType then tries the resulting
 * patterns one by one until one fits.
 */
#include "activex/filedialog/FileFilter.h"

#include <fnmatch.h>

namespace kv::filedialog {

namespace {

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> SplitPatterns(std::string_view text) {
    std::vector<std::string> out;
    while (true) {
        const auto semi = text.find(';');
        std::string p = Trim(text.substr(0, semi));
        if (!p.empty()) out.push_back(std::move(p));
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    return out;
}

}  // namespace

std::vector<FileType> ParseFilter(std::string_view filter) {
    std::vector<std::string> parts;
    // "Text|*.txt;*.log||" gives the parts "Text" and "*.txt;*.log"; the second bar of the closing
    // pair is then at the front and stops the loop.
    while (!filter.empty()) {
        const auto bar = filter.find('|');
        parts.emplace_back(filter.substr(0, bar));
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
        if (!filter.empty() && filter.front() == '|') break;  // "||" ends the list
    }
    std::vector<FileType> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileType t{parts[i], SplitPatterns(parts[i + 1])};
        // A pair such as "Text|;" has no pattern left after trimming and is skipped.
        if (!t.patterns.empty()) out.push_back(std::move(t));
    }
    if (out.empty()) out.push_back(FileType{"", {"*"}});
    return out;
}

bool MatchesType(const FileType& type, std::string_view name) {
    const std::string n(name);
    for (const auto& p : type.patterns) {
        // "*.*" means every file, also one without a dot.
        if (p == "*" || p == "*.*") return true;
        // FNM_PERIOD keeps wildcards from matching a leading dot: "*.txt" does not match ".txt".
        if (::fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    }
    return false;
}

}  // namespace kv::filedialog
