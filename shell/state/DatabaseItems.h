#pragma once
// The one reader of the sample database's text (the shipped archive list and
// the user's saved list): its items, its header up to the "[SAMPLES]" marker
// and its twelve-item records. The program's sample database reads it item
// by item; build tools and tests that look into the shipped list take its
// records whole (ReadDatabaseRecords), so every reader splits alike.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

// How quoted items are written. Shipped: a quote ends the item. SavedList: a
// quoted item may also hold line breaks and a doubled quote stands for one,
// so any name a file system allows comes back as it was; lists written before
// read the same, as none of their items held a quote or a line break that
// survived.
enum class ItemQuoting : uint8_t { Shipped, SavedList };

// The items of a database text: separated by commas or line ends, optionally
// in double quotes (which may hold commas), spaces before an item dropped.
// The text must outlive the reader.
class DatabaseItems {
public:
    static constexpr size_t kRecordItems = 12;
    using Record = std::array<std::string, kRecordItems>;

    explicit DatabaseItems(std::string_view text, ItemQuoting quoting = ItemQuoting::Shipped)
        : t_(text), saved_(quoting == ItemQuoting::SavedList) {}
    // A text that would be gone before the reader is done.
    explicit DatabaseItems(std::string&& text, ItemQuoting quoting = ItemQuoting::Shipped) = delete;

    bool AtEnd() {
        SkipBlankLines();
        return p_ >= t_.size();
    }
    // The line the next item starts on (from 1).
    int32_t Line() const { return line_; }
    // The next item; false at the end of the text.
    bool Next(std::string& item);
    // The rest of the current line verbatim; the whole next line when the
    // last item ended its line.
    bool RestOfLine(std::string& item);
    // Appends the items up to and including the first that holds the marker
    // "[SAMPLES]" (case ignored); false when no item holds it.
    bool ReadHeader(std::vector<std::string>& header);
    // The next record's items; how many there were (fewer than twelve only at
    // the end of the text). A record of kind 10 holds a path that takes the
    // rest of its line, commas and quotes included.
    size_t ReadRecord(Record& items);

private:
    void QuotedSaved(std::string& item);
    void EndItem();
    void EndLine();
    void SkipBlankLines();

    std::string_view t_;
    bool saved_ = false;
    size_t p_ = 0;
    int32_t line_ = 1;
};

// The records after the header of a shipped database text, each with the
// items it has; nothing when the text has no marker.
std::vector<std::vector<std::string>> ReadDatabaseRecords(std::string_view text);

}  // namespace kv::shell
