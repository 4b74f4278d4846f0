#pragma once
// The message log written to a file: rich text with the lines' colours, or
// plain text ending in one NUL byte, and the name and folder the export box
// proposes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/LogLine.h"

namespace kv::console {

enum class LogFileKind { RichText, PlainText };

// Lines joined as the log view holds them: each followed by CR LF.
std::string LogText(std::span<const LogLine> lines);
// A rich-text document: one colour table entry per colour used, each line
// in its colour; text outside ASCII as Windows-1252 escapes.
std::string RichTextOf(std::span<const LogLine> lines);
// The log's text and its terminating NUL.
std::string PlainTextOf(std::span<const LogLine> lines);
std::string LogFileBytes(std::span<const LogLine> lines, LogFileKind kind);

// The system time as 100-nanosecond intervals since 1601-01-01, the stamp
// the proposed file name carries.
uint64_t FileTimeNow();
// "logfile <high><low>.rtf" (or ".txt"): the stamp's two 32-bit halves in
// lower-case hexadecimal without leading zeros.
std::string ProposedExportName(uint64_t fileTime, LogFileKind kind);
// The chosen path up to, not including, its last '/'; empty when the path
// has no '/' after its first character.
std::string ExportFolderOf(std::string_view chosenPath);

// Replaces the file whole; false (errno set) when it cannot.
bool WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace kv::console
