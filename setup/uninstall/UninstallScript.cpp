/*
 * Turns the script's text into sections and numbered message blocks, and picks the block number
 * for a locale. ParseUninstallScript looks for known headers and gathers the lines below each; the
 * language table is read last, as nothing after it is treated as a section. Section and Message
 * then look up the result and cope with missing parts.
 */
#include "setup/uninstall/UninstallScript.h"

#include <array>
#include <cstdlib>

#include "common/CaseFolding.h"

namespace kv::setup {

namespace {

constexpr std::array<std::string_view, 12> kHeaders{kUseFileList,         kUseUninstallLog,      kUseDirList,
                                                    kExecuteProgramStart, kExecuteProgramEnd,    kDeleteProgramGroup,
                                                    kDeleteIcon,          kDeleteAdditionalFile, kDeleteWindowsFile,
                                                    kDeleteSystemFile,    kDeleteHard,           kLanguages};

// Section answers a reference, so a missing section needs an empty list that outlives the call.
const std::vector<std::string> kNoEntries;

// Any line starting with "#" ends a section, even one naming no known header, so an entry cannot
// begin with that character.
bool OpensSection(const std::string& line) { return !line.empty() && line[0] == '#'; }

}  // namespace

const std::vector<std::string>& UninstallScript::Section(std::string_view header) const {
    const auto it = sections.find(header);
    return it == sections.end() ? kNoEntries : it->second;
}

std::optional<std::string> UninstallScript::Message(int n, int language) const {
    // The test for less than 1 comes first because a negative number would become a huge index in
    // the cast. With two blocks, language 3 gives none.
    if (language < 1 || std::size_t(language) > blocks.size()) return std::nullopt;
    const std::vector<std::string>& block = blocks[std::size_t(language) - 1];
    if (n < 1 || std::size_t(n) > block.size()) return std::string();
    return block[std::size_t(n) - 1];
}

std::optional<std::string_view> HeaderOf(std::string_view line) {
    for (std::string_view h : kHeaders) {
        // The stored spelling is answered, not the line's, so "#delete_icon" ends up under the
        // same map key as "#DELETE_ICON".
        if (kv::ascii::EqualNoCase(line, h)) return h;
    }
    return std::nullopt;
}

// "a\r\nb" gives "a" and "b"; "a\n\n" gives "a" and an empty line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = last ? text.size() : end + 1;
    }
    return lines;
}

UninstallScript ParseUninstallScript(std::string_view text) {
    UninstallScript script;
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::optional<std::string_view> header = HeaderOf(lines[i]);
        ++i;
        // A line that names no section (text before the first header, a "#"
        // line of another name) is passed over.
        if (!header) continue;
        if (*header == kLanguages) {
            // The table runs to the end of the file. Lines before the first
            // block's label belong to no block and are passed over.
            for (; i < lines.size(); ++i) {
                // The label's wording is not looked at: the position alone gives a block its
                // number, so the third "#" line opens block 3.
                if (OpensSection(lines[i])) {
                    script.blocks.emplace_back();
                    continue;
                }
                if (script.blocks.empty()) continue;
                // Only a 21st message stops the reading; a "#" line after the 20th opens the next
                // block as usual.
                if (script.blocks.back().size() == kMessagesPerBlock) return script;
                script.blocks.back().push_back(lines[i]);
            }
            return script;
        }
        std::vector<std::string> entries;
        // The "#" line that ends the section is not consumed, so the outer loop can test it as a
        // header. Empty lines are kept as entries.
        for (; i < lines.size() && !OpensSection(lines[i]); ++i) entries.push_back(lines[i]);
        // A section read a second time replaces the first reading, unless it
        // brought nothing.
        if (!entries.empty() || !script.sections.count(*header)) {
            script.sections[std::string(*header)] = std::move(entries);
        }
    }
    return script;
}

int LanguageOfLocale(std::string_view locale) {
    // The language is what stands before the territory, code set or modifier.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // "de_AT" and "DE" give 1, while "deu" gives 2 because the whole part must match.
    if (kv::ascii::EqualNoCase(language, "de")) return 1;
    if (kv::ascii::EqualNoCase(language, "fr")) return 3;
    return 2;
}

int LanguageOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, but the first filled one decides: LC_ALL "C" with
        // LANG "de_DE" gives 2.
        if (value && *value) return LanguageOfLocale(value);
    }
    return 2;
}

}  // namespace kv::setup
