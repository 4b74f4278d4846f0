/*
 * Builds the leftover script as text; writing and running it are left to the caller. The order of
 * its steps matters: files go before folders, because rmdir takes only empty ones, and the script
 * deletes itself before it tries its own folder.
 */
#include "setup/uninstall/LeftoverScript.h"

namespace kv::setup {

// A single quote cannot stand inside single quotes, so it closes the word, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string LeftoverScriptText(std::string_view programFolder, const Leftovers& left) {
    std::string s =
        "#!/bin/sh\n"
        "# Deletes what the uninstaller left behind, then this script and the\n"
        "# program folder with every folder above it that is empty by then.\n"
        "# A file that will not go is tried again for ten seconds.\n"
        "kv_delete() {\n"
        "    n=0\n"
        "    while [ -e \"$1\" ] || [ -L \"$1\" ]; do\n"
        "        rm -f -- \"$1\"\n"
        "        n=$((n + 1))\n"
        "        [ \"$n\" -ge 10 ] && return 1\n"
        "        [ -e \"$1\" ] || [ -L \"$1\" ] || return 0\n"
        "        sleep 1\n"
        "    done\n"
        "    return 0\n"
        "}\n";
    for (const std::string& path : left.hardDeletes) s += "kv_delete " + ShellQuoted(path) + "\n";
    for (const std::string& path : left.files) s += "kv_delete " + ShellQuoted(path) + "\n";
    // Written in the order given, so a nested folder must come before the one that holds it.
    for (const std::string& path : left.folders) s += "rmdir -- " + ShellQuoted(path) + "\n";
    const std::string folder(programFolder);
    s += "rm -f -- " + ShellQuoted(folder + "/" + std::string(kLeftoverCompanionName)) + " " +
         ShellQuoted(folder + "/" + std::string(kLeftoverScriptName)) + "\n";
    // From the program folder up to the folder just below "/": each rmdir
    // only removes an empty folder, and the climb stops at the first that
    // is not.
    std::string climb;
    // "/opt/P/bin" gives rmdir for itself, "/opt/P" and "/opt"; the next cut leaves an empty text
    // and ends the loop. This relies on a full path, since a name without "/" is not shortened.
    for (std::string at = folder; !at.empty() && at != "/"; at = at.substr(0, at.rfind('/'))) {
        climb += (climb.empty() ? "" : " &&\n    ") + std::string("rmdir -- ") + ShellQuoted(at) + " 2>/dev/null";
    }
    if (!climb.empty()) s += climb + "\n";
    s += "exit 0\n";
    return s;
}

}  // namespace kv::setup
