/*
 * Splits a database text into items with one forward cursor that Next and RestOfLine share, so
 * each call continues where the last one stopped. Next reads an item and then steps over its
 * separator. ReadHeader and ReadRecord are built on it and depend on being called in that order,
 * since the cursor never goes back.
 */
#include "shell/state/DatabaseItems.h"

#include <charconv>

#include "common/CaseFolding.h"

namespace kv::shell {

// A comma directly before a line end adds no empty item, because the break after it is skipped as
// a blank line here: "a,", line break, "b" gives a and b. Two commas in a row do give an empty
// item.
bool DatabaseItems::Next(std::string& item) {
    SkipBlankLines();
    if (p_ >= t_.size()) return false;
    item.clear();
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
    if (p_ < t_.size() && t_[p_] == '"') {
        ++p_;
        if (saved_)
            QuotedSaved(item);
        else
            while (p_ < t_.size() && t_[p_] != '"' && t_[p_] != '\r' && t_[p_] != '\n') item += t_[p_++];
        if (p_ < t_.size() && t_[p_] == '"') ++p_;
        // Anything between the closing quote and the separator is dropped.
        while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\r' && t_[p_] != '\n') ++p_;
    } else {
        // Blanks after the text are part of it.
        while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\r' && t_[p_] != '\n') item += t_[p_++];
    }
    EndItem();
    return true;
}

// Skips no blank lines, unlike Next, so an empty line gives an empty item and still returns true.
bool DatabaseItems::RestOfLine(std::string& item) {
    item.clear();
    if (p_ >= t_.size()) return false;
    while (p_ < t_.size() && t_[p_] != '\r' && t_[p_] != '\n') item += t_[p_++];
    EndLine();
    return true;
}

bool DatabaseItems::ReadHeader(std::vector<std::string>& header) {
    std::string item;
    while (Next(item)) {
        header.push_back(item);
        if (cp1252::ContainsNoCase(item, "[SAMPLES]")) return true;
    }
    return false;
}

namespace {
// The kind item as the record's number reads it: plain decimal digits with an
// optional "-", nothing else.
bool IsKind10(const std::string& s) {
    // The end pointer must reach the end of the item: "10" and "010" match, "10 " and an empty
    // item do not.
    int64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v == 10;
}
}  // namespace

size_t DatabaseItems::ReadRecord(Record& items) {
    size_t got = 0;
    bool pathToEndOfLine = false;
    for (size_t i = 0; i < kRecordItems; ++i) {
        // Item 1 has to be read before item 9, as it decides how item 9 is read. Items 10 and 11
        // then come from the following lines.
        const bool more = i == 9 && pathToEndOfLine ? RestOfLine(items[9]) : Next(items[i]);
        if (!more) break;
        ++got;
        if (i == 1) pathToEndOfLine = IsKind10(items[1]);
    }
    // At the end of the text Next returns before clearing its item, so a reused record would keep
    // the previous record's text here.
    for (size_t i = got; i < kRecordItems; ++i) items[i].clear();
    return got;
}

// Up to the closing quote, which is left for the caller.
void DatabaseItems::QuotedSaved(std::string& item) {
    while (p_ < t_.size()) {
        const char c = t_[p_];
        if (c == '"') {
            if (p_ + 1 >= t_.size() || t_[p_ + 1] != '"') return;
            // Steps to the second quote of a pair, which is added below: a""b gives a"b.
            ++p_;
        } else if (c == '\n') {
            ++line_;
        }
        item += c;
        ++p_;
    }
}

void DatabaseItems::EndItem() {
    if (p_ >= t_.size()) return;
    if (t_[p_] == ',') {
        ++p_;
        return;
    }
    EndLine();
}

void DatabaseItems::EndLine() {
    if (p_ < t_.size() && t_[p_] == '\r') ++p_;
    if (p_ < t_.size() && t_[p_] == '\n') ++p_;
    ++line_;
}

// Lines with nothing on them separate no items.
void DatabaseItems::SkipBlankLines() {
    while (p_ < t_.size() && (t_[p_] == '\r' || t_[p_] == '\n')) EndLine();
}

std::vector<std::vector<std::string>> ReadDatabaseRecords(std::string_view text) {
    DatabaseItems in(text);
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> records;
    if (!in.ReadHeader(header)) return records;
    DatabaseItems::Record items;
    // AtEnd skips trailing blank lines, so ReadRecord finds at least one item and the loop moves
    // on each time.
    while (!in.AtEnd()) {
        const size_t got = in.ReadRecord(items);
        records.emplace_back(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return records;
}

}  // namespace kv::shell
