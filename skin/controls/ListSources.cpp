/*
 * Reads list entries from a text file or a folder and hands them back as plain vectors.
 * ReadListTextFile checks and loads the file, then leaves the splitting to ParseListText, which
 * needs no file and can be fed directly. ScanFolderFiles works apart from them: it cuts its
 * argument into folder and pattern, filters the entries and sorts the names. A missing file gives
 * an empty optional, while a folder that cannot be opened gives an empty vector.
 */
#include "skin/controls/ListSources.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/CaseFolding.h"

namespace kv::skin {

std::optional<std::vector<std::string>> ReadListTextFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a missing path as false instead of throwing; folders and
    // devices are turned away here too.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseListText(text);
}

std::vector<std::string> ParseListText(const std::string& text) {
    std::vector<std::string> items;
    size_t i = 0;
    const size_t n = text.size();
    // The end of the text counts as a line end, and that test comes first, so text[k] is not read
    // past the end.
    auto atLineEnd = [&](size_t k) { return k >= n || text[k] == '\n' || text[k] == '\r'; };
    // CR LF is taken as one line end, a lone CR or LF as one too.
    auto skipLineEnd = [&](size_t& k) {
        if (k < n && text[k] == '\r') ++k;
        if (k < n && text[k] == '\n') ++k;
    };
    // The text [a, "b,c" x CRLF CRLF d] gives a / b,c / an empty item / d. A final line end adds
    // nothing, but a comma at the end of a line adds an empty item.
    while (i < n) {
        // One line: its items, or one empty item when it is blank.
        size_t k = i;
        while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
        if (atLineEnd(k)) {
            items.emplace_back();
            skipLineEnd(k);
            i = k;
            continue;
        }
        for (;;) {
            while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
            std::string item;
            if (k < n && text[k] == '"') {
                // The search ignores line ends, so a quoted item may span lines; without a closing
                // quote it takes the rest of the text.
                const size_t close = text.find('"', k + 1);
                const size_t end = close == std::string::npos ? n : close;
                item = text.substr(k + 1, end - k - 1);
                k = close == std::string::npos ? n : close + 1;
                // Whatever follows the closing quote up to the separator is dropped.
                while (!atLineEnd(k) && text[k] != ',') ++k;
            } else {
                const size_t start = k;
                while (!atLineEnd(k) && text[k] != ',') ++k;
                item = text.substr(start, k - start);
                while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
            }
            items.push_back(std::move(item));
            if (k < n && text[k] == ',') {
                ++k;
                continue;
            }
            break;
        }
        skipLineEnd(k);
        i = k;
    }
    return items;
}

std::vector<std::string> ScanFolderFiles(const std::string& folderPattern) {
    namespace fs = std::filesystem;
    const size_t slash = folderPattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : folderPattern.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? folderPattern : folderPattern.substr(slash + 1);
    if (pattern.empty()) pattern = "*";
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return names;
    for (const fs::directory_entry& entry : it) {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError)) continue;
        const std::string name = entry.path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
    }
    // Directory order is unspecified. Names that differ only in case fall back to a byte
    // comparison, which keeps the result the same from run to run.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = ascii::LowerCase(a), lb = ascii::LowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace kv::skin
