/*
 * Turns the log's lines into the bytes of an export file and works out the name and folder that go
 * with it. LogFileBytes picks one of two forms: rich text, which builds its own colour table, or
 * the joined lines with a closing NUL. Nothing here touches the disk except WriteLogFile, which
 * takes the finished bytes.
 */
#include "console/LogExport.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <vector>

#include "common/AtomicFile.h"

namespace kv::console {
namespace {

// 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;

// Twelve characters hold the eight digits a 32-bit value can need; to_chars writes no terminator,
// so the length comes from result.ptr.
std::string Hex(uint32_t value) {
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return std::string(buffer, result.ptr);
}

void AppendRtfText(std::string& out, std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char c : text) {
        // Through unsigned char, since a negative char would fail the range test below and index
        // kDigits out of bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            // The space ends the control word and is not shown; without it, following letters
            // would be read as part of the name.
            out += "\\tab ";
        } else if (byte < 0x20 || byte >= 0x80) {
            // Two digits exactly, so the byte 0xE9 becomes \'e9.
            out += "\\'";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string LogText(std::span<const LogLine> lines) {
    std::string text;
    for (const LogLine& line : lines) {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

std::string RichTextOf(std::span<const LogLine> lines) {
    std::vector<uint32_t> colours;
    // Gives a colour's table index, adding it at first use. Indices start at 1 because the lone
    // ';' after \colortbl takes entry 0. Lines in red, blue, red get \cf1, \cf2, \cf1.
    const auto indexOf = [&colours](uint32_t colour) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == colour) return i + 1;
        colours.push_back(colour);
        return colours.size();
    };
    // The body is built first: the colour table stands before it in the document but is complete
    // only once every line has been walked.
    std::string body;
    for (const LogLine& line : lines) {
        body += "\\cf" + std::to_string(indexOf(line.colour)) + ' ';
        AppendRtfText(body, line.text);
        body += "\\par\r\n";
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Sans;}}\r\n{\\colortbl ;";
    // Entries follow the order of first use, which the \cf numbers depend on. 0x804000 gives red
    // 0, green 64, blue 128.
    for (uint32_t c : colours)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ';';
    out += "}\r\n\\f0\\fs17 ";
    out += body;
    out += "}\r\n";
    return out;
}

std::string PlainTextOf(std::span<const LogLine> lines) {
    std::string text = LogText(lines);
    // Counts towards the string's size, so it reaches the file like any other byte.
    text += '\0';
    return text;
}

std::string LogFileBytes(std::span<const LogLine> lines, LogFileKind kind) {
    return kind == LogFileKind::RichText ? RichTextOf(lines) : PlainTextOf(lines);
}

uint64_t FileTimeNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return kFileTimeOfUnixEpoch + static_cast<uint64_t>(ticks);
}

std::string ProposedExportName(uint64_t fileTime, LogFileKind kind) {
    // A stamp of 0x01DB000000000005 gives "logfile 1db00005.rtf".
    return "logfile " + Hex(static_cast<uint32_t>(fileTime >> 32)) + Hex(static_cast<uint32_t>(fileTime)) +
           (kind == LogFileKind::RichText ? ".rtf" : ".txt");
}

std::string ExportFolderOf(std::string_view chosenPath) {
    const std::size_t slash = chosenPath.rfind('/');
    // "/home/log.rtf" gives "/home", while "/log.rtf" gives the empty text.
    if (slash == std::string_view::npos || slash == 0) return {};
    return std::string(chosenPath.substr(0, slash));
}

bool WriteLogFile(const std::string& path, std::string_view bytes) {
    int error = 0;
    if (WriteFileAtomically(path, bytes, SavePolicy::UserWork, &error)) return true;
    errno = error;
    return false;
}

}  // namespace kv::console
