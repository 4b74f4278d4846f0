/*
 * Keeps the table of samples: loads it from the shipped database and the saved user list, gives
 * records unique display names, edits the user's samples, unpacks previews and lays out the
 * archive view. ReadSampleDatabase comes first, since it resets the tables, name maps and counts
 * that the other methods share. Slots count from 1, entry 0 being a blank that also stands for
 * "not found". A live record's recordNo equals its slot; a removed one gets 0 and stays in place,
 * because the name maps, the sorted indexes and stereo pairs refer to records by slot number.
 * Changes go to the table, then the indexes and the saved list; FillArchive reads the result and
 * sends tracks and clips through the bridge.
 */
#include "shell/state/allSamples.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "common/WavFile.h"
#include "shell/state/DatabaseItems.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace fs = std::filesystem;
namespace {

// An empty item counts as 0 and succeeds. The number is read in 64 bits and then checked against
// the target type, so "40000" fails for a 16-bit field instead of wrapping. On failure out keeps
// its old value.
template <class Int>
bool ParseInt(const std::string& s, Int& out) {
    if (s.empty()) {
        out = 0;
        return true;
    }
    // Plain decimal digits with an optional "-": no "+", no blanks.
    const char* b = s.data();
    // The parse must end exactly here, so "12x" or "12 " is refused although its first digits
    // would convert.
    const char* e = s.data() + s.size();
    int64_t v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v);
    return true;
}

// Cuts at the last slash of either kind, as paths in the lists may be written with "\" or "/". A
// path without one comes back whole, and one that ends in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Half-way cases to the even neighbour.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Beats that a clip takes up in the archive view, which may differ from its real length. Four bars
// in category 5 give 16, while the same four bars in category 13 give 8. Categories 22 and 25 to
// 32 get 0 here; the list functions below set their own lengths.
float ArchiveLengthFor(int32_t category, int32_t bars) {
    if ((category >= 1 && category <= 12) || category == 99) return static_cast<float>(bars * 4);
    if ((category >= 13 && category <= 21) || category == 23 || category == 24) return 8;
    return 0;
}

// The magic of a packed-sample block.
constexpr char kPackedMagic[4] = {'t', 'Z', 'r', 'K'};

// Holds the packed-sample file open while a database is read, so that checking thousands of
// records does not open it again each time. It owns the descriptor, hence no copies: a second
// owner would close it twice.
class BlockFile {
public:
    explicit BlockFile(const std::string& path) {
        if (path.empty()) return;
        // Set before the open is tried: a path that was given but cannot be opened still counts as
        // checked, and Holds then refuses every block. Only an empty path turns the check off.
        checked_ = true;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0) {
            const off_t end = ::lseek(fd_, 0, SEEK_END);
            size_ = end > 0 ? static_cast<int64_t>(end) : 0;
        }
    }
    ~BlockFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;
    bool Checked() const { return checked_; }
    // A block inside the file that starts with the packed magic.
    bool Holds(int64_t offset, int64_t length) const {
        // Five bytes is the least that passes: the four of the magic and one of data. A block may
        // end exactly at the end of the file.
        if (fd_ < 0 || offset < 0 || length < 5 || offset + length > size_) return false;
        char head[4];
        // pread leaves the file position alone, so Holds can be const and records may be checked
        // in any order. A short read counts as no block.
        if (::pread(fd_, head, 4, static_cast<off_t>(offset)) != 4) return false;
        return std::equal(head, head + 4, kPackedMagic);
    }

private:
    bool checked_ = false;
    int fd_ = -1;
    int64_t size_ = 0;
};

// Returns false and leaves out untouched when the file does not open. Binary mode keeps the line
// ends as they are in the file.
bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// File names of a folder with that extension (any case), in the one order.
std::vector<std::string> FilesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> out;
    // A missing or unreadable folder sets the error code instead of throwing, and the list is then
    // simply empty.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the extension, so a file called just ".mix" is left out.
        if (name.size() > extension.size() &&
            SameSampleText(std::string_view(name).substr(name.size() - extension.size()), extension))
            out.push_back(name);
    }
    // Directory order is not defined. Slots and the numbers added to equal titles follow this
    // order, so the sort keeps them the same from one start to the next.
    std::sort(out.begin(), out.end(), SampleTextLess());
    return out;
}

}  // namespace

// ---- start-up

void allSamples::ReadSampleDatabase() {
    // Entry 0 is made here, and everything that counts up from slot 1 relies on it.
    RecordTable.assign(1, SampleRecord{});
    recordCount = 0;
    SampleNames.clear();
    nextSuffix_.clear();
    CategoryRecordCount.fill(0);
    DatabaseHeader.assign(1, std::string());
    damagedCount = 0;
    firstDamagedLine = 0;
    std::string text;
    if (ReadWhole(folders.sampleFolder + kDatabaseName, text)) ReadDatabaseText(text);
    // Shipped user samples whose file has gone (the engine is not connected yet).
    for (int32_t slot = 1; slot <= recordCount; ++slot) {
        const SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
        std::error_code ec;
        // RemoveRecord only marks the slot, so the loop can go on by number and the records after
        // it keep their places.
        if (r.recordNo != 0 && r.category == kUserCategory && !fs::exists(r.path, ec)) RemoveRecord(slot);
    }
    // The user's samples of earlier runs: the saved list's user records whose
    // files are still there.
    std::string saved;
    if (!folders.dataFolder.empty() && ReadWhole((fs::path(folders.dataFolder) / kUserListName).string(), saved)) {
        // The saved list is parsed into a table of its own, so that its header, its shipped
        // records and its damage count do not mix with those just read. Only its user records are
        // copied over below.
        allSamples list(engine_, bridge_);
        list.RecordTable.assign(1, SampleRecord{});
        list.DatabaseHeader.assign(1, std::string());
        list.ReadDatabaseText(saved, TextForm::SavedList);
        // The list repeats the shipped database's own user samples; a file the
        // user inserted twice is two samples of the list and stays two.
        const int32_t shipped = recordCount;
        // Each record is compared with the shipped slots only, not with those added by this loop.
        // With 900 shipped records, two list entries for one file become slots 901 and 902, while
        // a file that a live shipped record already names is passed over.
        for (int32_t i = 1; i <= list.recordCount; ++i) {
            const SampleRecord& r = list.RecordTable[static_cast<size_t>(i)];
            std::error_code ec;
            if (r.recordNo == 0 || r.category != kUserCategory || r.path.empty() || !fs::exists(r.path, ec)) continue;
            const bool known = std::any_of(RecordTable.begin() + 1, RecordTable.begin() + shipped + 1,
                                           [&](const SampleRecord& x) { return x.recordNo != 0 && x.path == r.path; });
            if (known) continue;
            const int32_t slot = ++recordCount;
            Grow(RecordTable, slot);
            SampleRecord rec = r;
            // The copy still carries the slot it had in the temporary list. It is given its new
            // one, and the harmony and stereo mark that the parser derived from the file name are
            // dropped, as for a sample inserted by hand.
            rec.recordNo = slot;
            rec.kind = 99;
            rec.harmony.clear();
            rec.stereoLeft = 0;
            // Fills rec.displayName, so it has to run before the record is moved into the table.
            RegisterSample(rec.title + rec.titleTail, slot, rec.displayName);
            Count(rec.category, 1);
            RecordTable[static_cast<size_t>(slot)] = std::move(rec);
        }
    }
    // Comes after the user records have been appended, since it builds one entry for each slot up
    // to recordCount.
    BuildIndexes();
    // The lists and their name maps are cleared together: the next slot of each list is taken from
    // the size of its map.
    ObjectList.assign(1, SampleRecord{});
    PatternList.assign(1, SampleRecord{});
    ObjectNames.clear();
    PatternNames.clear();
    ListObjectsAndBackgrounds();
    ListChordPatterns();
    ReadLayoutValues();
}

// Appends records to the table from the text. A record that does not parse or breaks a limit is
// counted as damaged and skipped without using up a slot. The stereo marks are settled at the end,
// once both halves of a pair can be seen.
void allSamples::ReadDatabaseText(const std::string& text, TextForm form) {
    DatabaseItems in(text, form == TextForm::SavedList ? ItemQuoting::SavedList : ItemQuoting::Shipped);
    if (DatabaseHeader.empty()) DatabaseHeader.emplace_back();
    // The header: up to and including the first item that holds the marker.
    if (!in.ReadHeader(DatabaseHeader)) return;
    const BlockFile block(folders.blockFile);
    // pairBroken[slot]: the file record right after this one was skipped, so
    // the next slot is not its right channel.
    std::vector<bool> pairBroken(static_cast<size_t>(recordCount) + 1, false);
    bool lastStored = false;
    while (!in.AtEnd()) {
        // Taken before the record is read, so that a damage report points at the record's first
        // line and not at the one after it.
        const int32_t line = in.Line();
        DatabaseItems::Record items;
        const size_t got = in.ReadRecord(items);
        SampleRecord r;
        int16_t bars = 0;
        // The items in file order are sample number, kind, file name, block offset, block length,
        // title, title tail, bars, category, path, spare number and spare text. UserListText
        // writes the same order, so a change here needs one there. A record cut off by the end of
        // the text gives too few items and is damaged.
        bool ok = got == DatabaseItems::kRecordItems && ParseInt(items[0], r.sampleNumber) &&
                  ParseInt(items[1], r.kind) && ParseInt(items[3], r.blockOffset) &&
                  ParseInt(items[4], r.blockLength) && ParseInt(items[7], bars) && ParseInt(items[8], r.category) &&
                  ParseInt(items[10], r.spareNumber);
        for (const std::string& s : items)
            if (s.size() > kMaxTextItem) ok = false;
        if (ok) {
            r.fileName = items[2];
            r.title = items[5];
            r.titleTail = items[6];
            r.path = items[9];
            r.spareText = items[11];
            // A category outside 0..99 is kept but not counted.
            ok = bars >= 0 && bars <= kMaxBars && r.blockOffset >= 0 && r.blockLength >= 0;
            // A packed sample must lie inside the block file and begin as one.
            if (ok && r.path.empty() && block.Checked()) ok = block.Holds(r.blockOffset, r.blockLength);
        }
        if (!ok) {
            if (damagedCount++ == 0) firstDamagedLine = line;
            // Only the stored record directly before the gap is marked. After a second damaged
            // record in a row lastStored is already false, and the mark made first still stands.
            if (lastStored) pairBroken[static_cast<size_t>(recordCount)] = true;
            lastStored = false;
            continue;
        }
        const int32_t slot = ++recordCount;
        Grow(RecordTable, slot);
        // Keeps pairBroken one longer than recordCount, so that it can be indexed by slot.
        pairBroken.push_back(false);
        r.recordNo = slot;
        const size_t dollar = r.fileName.find('$');
        // The one character after the first "$" is the harmony: "bass$A.wav" gives "A". A name
        // without "$" gives "G", and one that ends in "$" gives an empty text.
        r.harmony = dollar == std::string::npos ? "G" : r.fileName.substr(dollar + 1, 1);
        r.stereoLeft = cp1252::ContainsNoCase(r.fileName, "(L)") ? 1 : 0;
        // Lengths are held in beats, four to a bar: an item of 4 bars is stored as 16.
        // UserListText divides by 4 again.
        r.storedLength = static_cast<float>(bars * 4);
        r.archiveLength = ArchiveLengthFor(r.category, bars);
        Count(r.category, 1);
        // The title and its tail together form the name. It is registered before the move below,
        // because this call writes r.displayName.
        RegisterSample(r.title + r.titleTail, slot, r.displayName);
        RecordTable[static_cast<size_t>(slot)] = std::move(r);
        lastStored = true;
    }
    CheckStereoPairs(pairBroken);
}

void allSamples::CheckStereoPairs(const std::vector<bool>& pairBroken) {
    // A left channel keeps its pair only when the next slot is a live packed
    // record read from the file right after it; otherwise it plays as mono.
    for (int32_t slot = 1; slot <= recordCount; ++slot) {
        SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
        if (r.stereoLeft == 0) continue;
        // If the left channel is in slot 7 and its right one was damaged, the next good record
        // moves up into slot 8. The mark on slot 7 stops that stranger from being played as the
        // right channel.
        const bool broken = static_cast<size_t>(slot) < pairBroken.size() && pairBroken[static_cast<size_t>(slot)];
        bool live = !broken && slot < recordCount;
        if (live) {
            const SampleRecord& next = RecordTable[static_cast<size_t>(slot + 1)];
            // Kind 99 or a path of its own means a sample that has its own file, and such a record
            // cannot supply a block for the right channel.
            live = next.recordNo != 0 && next.kind != 99 && next.path.empty() && next.blockLength > 0;
        }
        if (!live) r.stereoLeft = 0;
    }
}

// Fills three indexes with the same records and sorts each by its own key. The group sorts come
// last: they order names only inside runs of neighbours, which the size and harmony sorts must
// have brought together.
void allSamples::BuildIndexes() {
    NameIndex.assign(static_cast<size_t>(recordCount) + 1, SampleIndexEntry{});
    SizeIndex = HarmonyIndex = NameIndex;
    for (int32_t i = 1; i <= recordCount; ++i) AddIndexEntries(i);
    SortByName();
    SortBySize();
    SortByHarmony();
    SortGroupsByName("size");
    SortGroupsByName("harmony");
}

// Writes the entry at the position equal to the slot, without sorting. That does not overwrite a
// sorted entry, because the indexes are one longer than the record count and a new slot therefore
// lands at the end. The record must already be in the table, and the caller sorts afterwards.
void allSamples::AddIndexEntries(int32_t slot) {
    const SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
    const size_t i = static_cast<size_t>(slot);
    for (auto* index : {&NameIndex, &SizeIndex, &HarmonyIndex})
        if (index->size() <= i) index->resize(i + 1);
    NameIndex[i] = {slot, 0, r.displayName, {}};
    SizeIndex[i] = {slot, r.storedLength, r.displayName, {}};
    HarmonyIndex[i] = {slot, 0, r.displayName, r.harmony};
}

// Works out the size of the archive view in beats. A window ten bar widths wide gives an
// ArchiveWidth of 40. Without a sample window or a positive bar width the old ArchiveWidth stays,
// which also avoids a division by zero.
void allSamples::ReadLayoutValues() {
    BarWidth = engine_.CalcKoordinate(60, 0);
    const Rect4 window = engine_.ElementRect(sampleWindow);
    if (sampleWindow != 0 && BarWidth > 0) ArchiveWidth = window.width / BarWidth * 4;
    // Reads one number of the element and divides it by 15, so "30" gives 2 beats. A missing,
    // non-numeric or infinite value leaves the member as it was.
    auto special = [&](const char* key, float& value) {
        const std::string s = engine_.ElementSpecial(sampleWindow, key);
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (!s.empty() && end != s.c_str() && std::isfinite(v)) value = static_cast<float>(v / 15.0);
    };
    special("XDIV", ArchiveGap);
    special("XEDGE", ArchiveEdge);
}

// Returns 0 for an unknown name. That is the blank slot, so callers must test for it before they
// treat the result as a sample.
int32_t allSamples::Find(const std::string& displayName) const {
    const auto it = SampleNames.find(displayName);
    return it == SampleNames.end() ? 0 : it->second;
}

int32_t allSamples::FindObject(const std::string& displayName) const {
    const auto it = ObjectNames.find(displayName);
    return it == ObjectNames.end() ? 0 : it->second;
}

// Takes the first free name: with "kick" in use and the counter at 1 it tries "kick (1)", then
// "kick (2)". The counter is the caller's and stays raised, so the next clash goes on from there.
// An empty key registers nothing and leaves the display name empty, which keeps the record out of
// the archive view.
bool allSamples::Register(std::map<std::string, int32_t, FoldedLess>& names, const std::string& key, int32_t slot,
                          std::string& displayName, int32_t& counter) const {
    displayName.clear();
    if (key.empty()) return false;
    std::string name = key;
    while (names.count(name) != 0) name = key + " (" + std::to_string(counter++) + ")";
    names.emplace(name, slot);
    displayName = name;
    return true;
}

void allSamples::RegisterSample(const std::string& key, int32_t slot, std::string& displayName) {
    // A title's next free number is kept, so many samples of one title (a
    // kit's "kick.wav" from every folder) do not each count up from 1.
    int32_t& next = nextSuffix_[key];
    // A title seen for the first time has just been created with 0, and the numbers are to begin
    // at 1. The second "kick" becomes "kick (1)" and leaves 2 as the next number to try.
    int32_t counter = std::max(next, 1);
    Register(SampleNames, key, slot, displayName, counter);
    next = counter;
}

void allSamples::ForgetName(const std::string& displayName) {
    SampleNames.erase(displayName);
    // A freed name may be a lower number than one kept: counting starts at
    // 1 again, as it always did.
    nextSuffix_.clear();
}

// Keeps the per-category totals that LayoutTracks uses to know when it is done. Categories outside
// 0 to 99 have no total and are ignored.
void allSamples::Count(int32_t category, int32_t delta) {
    if (category >= 0 && category <= 99) CategoryRecordCount[static_cast<size_t>(category)] += delta;
}

void allSamples::Grow(std::vector<SampleRecord>& table, int32_t slot) {
    if (table.empty()) table.emplace_back();
    // Capacity in steps of 500 slots, as the table has always grown.
    if (static_cast<size_t>(slot) >= table.size()) {
        // With a step of 500, slot 1 gives room for 500 records and slot 501 for 1000; the one
        // added is the blank entry 0. The table is thus longer than the number of records in it.
        // Resizing may move the records, so no reference into the table may be held across a call.
        const size_t capacity = static_cast<size_t>(((slot - 1) / kTableStep + 1) * kTableStep);
        table.resize(capacity + 1);
    }
}

// ---- lists

void allSamples::ListObjectsAndBackgrounds() {
    static constexpr std::pair<const char*, int32_t> kFolders[] = {
        {"OBJECTS/OB1/", 28}, {"OBJECTS/OB2/", 29},     {"OBJECTS/OB3/", 30},     {"OBJECTS/OB4/", 31},
        {"OBJECTS/OB5/", 32}, {"BACKGROUNDS/BG1/", 25}, {"BACKGROUNDS/BG2/", 26}, {"BACKGROUNDS/BG3/", 27},
    };
    for (const auto& [folder, category] : kFolders) {
        // Starts again for each folder, while the names are shared by all of them. Register still
        // tries numbers until one is free, so equal titles in two folders get different names.
        int32_t counter = 1;
        ListObjectFolder(folders.sampleFolder + folder, category, counter);
    }
}

namespace {

// A new entry of an object or pattern list for a file of the folder.
SampleRecord ListEntry(int32_t slot, const std::string& folder, const std::string& name) {
    SampleRecord r;
    r.recordNo = slot;
    r.listPath = folder + name;
    r.fileName = name;
    return r;
}

}  // namespace

void allSamples::ListObjectFolder(const std::string& folder, int32_t category, int32_t& counter) {
    for (const std::string& name : FilesWithExtension(folder, ".mix")) {
        // One name is registered for each entry, so the size of the map gives the last slot used.
        const int32_t slot = static_cast<int32_t>(ObjectNames.size()) + 1;
        Grow(ObjectList, slot);
        SampleRecord r = ListEntry(slot, folder, name);
        // The title ends at the first dot: "drum.loop.mix" becomes "drum". A name that begins with
        // a dot is kept whole, since the title would otherwise be empty.
        const size_t dot = name.find('.');
        r.title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        r.category = static_cast<int16_t>(category);
        // Objects and backgrounds have a fixed length of 8 beats. CreateArchiveClip passes the
        // same 8, so the two must change together.
        r.storedLength = r.archiveLength = 8;
        Count(category, 1);
        Register(ObjectNames, r.title, slot, r.displayName, counter);
        ObjectList[static_cast<size_t>(slot)] = std::move(r);
    }
}

// Lists the pattern files and takes title and length from the file name: "Blues_2a.pat" gives the
// title "Blues" and 2 bars, which is 8 beats. One digit after the first "_" is read; any other
// character there gives length 0.
void allSamples::ListChordPatterns() {
    const std::string folder = folders.sampleFolder + "PATTERNS/";
    int32_t counter = 1;
    for (const std::string& name : FilesWithExtension(folder, ".pat")) {
        const int32_t slot = static_cast<int32_t>(PatternNames.size()) + 1;
        Grow(PatternList, slot);
        SampleRecord r = ListEntry(slot, folder, name);
        const size_t cut = name.find('_');
        if (cut == std::string::npos) {
            // No bar count in the name: the title up to the extension, no length.
            r.title = name.substr(0, name.find('.'));
        } else {
            r.title = name.substr(0, cut);
            const char digit = cut + 1 < name.size() ? name[cut + 1] : '0';
            r.storedLength = digit >= '0' && digit <= '9' ? static_cast<float>((digit - '0') * 4) : 0;
        }
        r.category = 22;
        // The view gives each pattern 16 beats, whatever length its name states.
        r.archiveLength = 16;
        Count(22, 1);
        Register(PatternNames, r.title, slot, r.displayName, counter);
        PatternList[static_cast<size_t>(slot)] = std::move(r);
    }
}

// ---- the saved sample list

namespace {

// A text item of the saved list: in quotes, a quote inside written twice.
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

// Writes the whole table in the form that ReadDatabaseText reads back, one item to a line. Shipped
// records are included; at the next start they are skipped because only user records are taken
// from the list.
std::string allSamples::UserListText() const {
    std::string out;
    // A table that never read a database has no header to write back.
    const size_t h = DatabaseHeader.empty() ? 0 : DatabaseHeader.size() - 1;
    // Entry 0 of the header is a placeholder and is not written. The third and the last item go
    // out without quotes, the others in quotes.
    for (size_t i = 1; i <= h; ++i) {
        if (i == 3 || i == h)
            out += DatabaseHeader[i];
        else
            AppendQuoted(out, DatabaseHeader[i]);
        out += "\r\n";
    }
    auto line = [&out](const std::string& s) { out += s + "\r\n"; };
    auto quoted = [&out](const std::string& s) {
        AppendQuoted(out, s);
        out += "\r\n";
    };
    for (int32_t slot = 1; slot <= recordCount; ++slot) {
        const SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
        // Removed records still occupy their slots and must not reach the file, or a deleted
        // sample would return at the next start.
        if (r.sampleNumber == 0 || r.recordNo == 0) continue;
        line(std::to_string(r.sampleNumber));
        line(std::to_string(r.kind));
        quoted(r.fileName);
        line(std::to_string(r.blockOffset));
        line(std::to_string(r.blockLength));
        quoted(r.title);
        quoted(r.titleTail);
        line(std::to_string(static_cast<int32_t>(r.storedLength / 4)));
        line(std::to_string(r.category));
        if (r.kind == 10)
            line(r.path);
        else
            quoted(r.path);
        line(std::to_string(r.spareNumber));
        quoted(r.spareText);
    }
    return out;
}

// Returns false when there is no data folder or the file could not be written. A failure to create
// the folder is not tested by itself, as the write then fails too. RenameSample and
// DeleteUserSamples undo their change on false.
bool allSamples::WriteUserList() {
    if (folders.dataFolder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folders.dataFolder, ec);
    return WriteFileAtomically((fs::path(folders.dataFolder) / kUserListName).string(), UserListText(),
                               SavePolicy::UserWork);
}

// ---- sorts

namespace {

using Entries = std::vector<SampleIndexEntry>;

// Names that compare equal are not "before" each other either way, so the stable sorts leave them
// in the order they had.
bool NameBefore(const SampleIndexEntry& a, const SampleIndexEntry& b) {
    return CompareSampleText(a.displayName, b.displayName) < 0;
}

// Both ends are included. The guard covers a group of one entry, an index that holds only the
// blank, and an empty index, for which the caller's size() - 1 wraps round to a huge number.
void SortRangeByName(Entries& index, size_t first, size_t last) {
    if (first >= last || last >= index.size()) return;
    std::stable_sort(index.begin() + static_cast<std::ptrdiff_t>(first),
                     index.begin() + static_cast<std::ptrdiff_t>(last) + 1, NameBefore);
}

}  // namespace

// Entry 0 stays out of the sort, so two real entries, and with them a size of 3, are the least
// worth sorting. The same holds for the next two sorts.
void allSamples::SortByName() {
    if (NameIndex.size() > 2) std::stable_sort(NameIndex.begin() + 1, NameIndex.end(), NameBefore);
}

void allSamples::SortBySize() {
    if (SizeIndex.size() > 2)
        std::stable_sort(
            SizeIndex.begin() + 1, SizeIndex.end(),
            [](const SampleIndexEntry& a, const SampleIndexEntry& b) { return a.storedLength < b.storedLength; });
}

void allSamples::SortByHarmony() {
    if (HarmonyIndex.size() > 2)
        std::stable_sort(HarmonyIndex.begin() + 1, HarmonyIndex.end(),
                         [](const SampleIndexEntry& a, const SampleIndexEntry& b) {
                             return CompareSampleText(a.harmony, b.harmony) < 0;
                         });
}

// Sorts by name inside each group of neighbouring entries and leaves the groups in their places.
// The index must already be in order of size or harmony, otherwise one group would appear as
// several runs.
void allSamples::SortGroupsByName(const std::string& mode) {
    if (SameSampleText(mode, "size")) {
        // Buckets of two beats: up to 2, above 2 up to 4, and so on.
        auto bucket = [](float length) { return length <= 2 ? 0.0 : std::ceil((length - 2) / 2.0); };
        size_t start = 1;
        for (size_t i = 2; i < SizeIndex.size(); ++i) {
            // Lengths of 3 and 4 beats both fall into bucket 1 and are mixed by name, while 6
            // beats is bucket 2 and begins a new group.
            if (bucket(SizeIndex[i].storedLength) != bucket(SizeIndex[start].storedLength)) {
                SortRangeByName(SizeIndex, start, i - 1);
                start = i;
            }
        }
        // The last group has no change of bucket after it, so it is sorted here.
        SortRangeByName(SizeIndex, start, SizeIndex.size() - 1);
    } else if (SameSampleText(mode, "harmony")) {
        size_t start = 1;
        for (size_t i = 2; i < HarmonyIndex.size(); ++i) {
            if (!SameSampleText(HarmonyIndex[i].harmony, HarmonyIndex[start].harmony)) {
                SortRangeByName(HarmonyIndex, start, i - 1);
                start = i;
            }
        }
        SortRangeByName(HarmonyIndex, start, HarmonyIndex.size() - 1);
    }
}

// ---- changes

bool allSamples::MeasureSample(const std::string& path, float& beats) const {
    // A file still being written may not open at once: a short wait, never
    // a long one on the user-interface thread.
    constexpr uint32_t kWaitStep = 10, kWaitLimit = 200;
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = uint64_t{1} << 32;
    WavStatus status = WavStatus::CannotOpen;
    // Only a file that cannot be opened is tried again; any other fault is final. Tries are made
    // at 0, 10 and so on up to 200, with a sleep between them when a sleep function is set.
    for (uint32_t waited = 0;; waited += kWaitStep) {
        status = wav.Open(path, limits);
        if (status != WavStatus::CannotOpen || waited >= kWaitLimit) break;
        if (sleep) sleep(kWaitStep);
    }
    if (status != WavStatus::Ok) return false;
    const WavFormat& format = wav.Format();
    // Format tag 1 is uncompressed PCM; other encodings are refused.
    if (format.formatTag != 1 || format.blockAlign == 0) return false;
    if (wav.Layout().dataBytes <= 3000) return false;
    // Taken while the file is still open, before Close lets it go.
    const uint64_t frames = wav.Frames();
    wav.Close();
    int64_t bars = static_cast<int64_t>(frames / kBarFrames);
    // A rest of more than 3000 frames counts as a further bar, a smaller one is taken as a loose
    // end. Two bars and 3000 frames stay 2 bars, or 8 beats; one frame more makes 3 bars, or 12
    // beats.
    if (frames % kBarFrames > 3000) ++bars;
    // ReadDatabaseText holds to the same limit. A longer sample accepted here would be dropped as
    // damaged when the saved list is read again.
    if (bars > kMaxBars) return false;
    beats = static_cast<float>(bars * 4);
    return true;
}

// Appends a user sample and returns its slot, or 0 when the file cannot be measured, in which case
// nothing has changed. With refresh false the indexes stay unsorted and the list unsaved, and both
// are left to the caller.
int32_t allSamples::InsertSample(const std::string& path, bool refresh, const std::string& displayName) {
    float length = 0;
    if (!MeasureSample(path, length)) return 0;

    const int32_t slot = recordCount + 1;
    // Done once, at the first insert. With 5000 from the application and 4200 in the last record,
    // the new sample gets 5001. In an empty table the last record is the blank entry 0, which Grow
    // makes sure exists.
    if (LastSampleNumber == 0) {
        int32_t special = 0;
        const std::string value = engine_.ApplicationSpecial("INSERT_SAMPLE_NUMMER");
        if (!ParseInt(value, special)) special = 0;
        Grow(RecordTable, slot);
        LastSampleNumber = std::max(special, RecordTable[static_cast<size_t>(slot - 1)].sampleNumber);
    }
    SampleRecord r;
    r.recordNo = slot;
    r.sampleNumber = ++LastSampleNumber;
    r.fileName = FileNameOf(path);
    r.title = displayName.empty() ? r.fileName : displayName;
    r.storedLength = r.archiveLength = length;
    r.category = kUserCategory;
    r.path = path;
    r.kind = 99;
    Grow(RecordTable, slot);
    RegisterSample(r.title, slot, r.displayName);
    Count(kUserCategory, 1);
    RecordTable[static_cast<size_t>(slot)] = std::move(r);
    recordCount = slot;
    // Reads the record back from the table, so it must follow the move above.
    AddIndexEntries(slot);
    if (refresh) Refresh();
    return slot;
}

// Takes in a changed length of a file that is already listed. The slot, name and sample number
// stay, so clips that refer to the sample by name still find it. Returns 0 when no live user
// record has this path or the file cannot be measured.
int32_t allSamples::RelistSample(const std::string& path, bool refresh) {
    int32_t slot = 0;
    for (int32_t i = 1; i <= recordCount && slot == 0; ++i) {
        const SampleRecord& r = RecordTable[static_cast<size_t>(i)];
        if (r.recordNo != 0 && r.category == kUserCategory && r.path == path) slot = i;
    }
    float length = 0;
    if (slot == 0 || !MeasureSample(path, length)) return 0;
    SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
    r.storedLength = r.archiveLength = length;
    // The indexes are sorted in place: the entry is found by its record.
    for (SampleIndexEntry& e : SizeIndex)
        if (e.recordNo == slot) e.storedLength = length;
    if (refresh) Refresh();
    return slot;
}

void allSamples::Refresh() { Refresh(true); }

// Puts the indexes back in order after a change and redraws the pool if it shows the user's
// samples. The first and last engine commands belong together, so a return added between them
// would leave the second unsent. RenameSample passes false because it has already written the
// list.
void allSamples::Refresh(bool writeList) {
    engine_.UniversalBefehl("UB_MausUhr");
    SortByName();
    SortBySize();
    SortGroupsByName("size");
    SortGroupsByName("harmony");
    if (shownCategory && shownCategory() == kUserCategory && refreshPool) refreshPool();
    if (writeList) WriteUserList();
    engine_.UniversalBefehl("UB_MausZeiger");
}

// Frees the name and marks the slot as dead, but keeps path, category and the rest so that
// RestoreRecord can bring it back. The name is forgotten before it is cleared, as it is the key to
// erase. Calling it on a slot that is already dead would lower the category count a second time.
void allSamples::RemoveRecord(int32_t slot) {
    SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
    ForgetName(r.displayName);
    r.recordNo = 0;
    r.displayName.clear();
    Count(r.category, -1);
}

// Undoes RemoveRecord. The caller has to have kept the display name, since the record no longer
// holds it, and the name must still be free: emplace does not replace an entry that is there.
void allSamples::RestoreRecord(int32_t slot, const std::string& displayName) {
    SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
    r.recordNo = slot;
    r.displayName = displayName;
    SampleNames.emplace(displayName, slot);
    Count(r.category, 1);
}

// Renames by inserting the same file again under the new name and then removing the old record, so
// the sample moves to a new slot and gets a new number. The song is changed last, after the list
// has been saved.
bool allSamples::RenameSample(const std::string& oldName, const std::string& newName) {
    const int32_t slot = Find(oldName);
    if (slot == 0 || RecordTable[static_cast<size_t>(slot)].category != kUserCategory || newName.empty()) return false;
    // The new record first: when the file cannot be inserted again the old
    // one stays, and the song's clips keep their name.
    const std::string path = RecordTable[static_cast<size_t>(slot)].path;
    const int32_t added = InsertSample(path, false, newName);
    if (added == 0) return false;
    // Copied before RemoveRecord clears it; both the undo and the replacement in the song need it.
    const std::string oldDisplay = RecordTable[static_cast<size_t>(slot)].displayName;
    RemoveRecord(slot);
    // A name that clashed only with the old record (a change of case) is free now.
    SampleRecord& n = RecordTable[static_cast<size_t>(added)];
    // Renaming "Kick" to "kick" first yields "kick (1)", because the old record still holds the
    // name in another case. With the old record gone the plain name is free and is taken instead.
    if (!SameSampleText(n.displayName, newName) && SampleNames.count(newName) == 0) {
        ForgetName(n.displayName);
        n.displayName = newName;
        SampleNames.emplace(newName, added);
    }
    // The insert was made without a refresh, so the new entry is still at the position equal to
    // its slot. After a sort this access would hit another sample's entry.
    for (auto* index : {&NameIndex, &SizeIndex, &HarmonyIndex})
        (*index)[static_cast<size_t>(added)].displayName = n.displayName;
    // A name that cannot be saved would come back as the old one at the next
    // start while the song already used the new one: nothing changes then.
    if (!WriteUserList()) {
        // The new record goes first: its name may differ from the old one only in case, and the
        // old name could not be entered again while it is held.
        RemoveRecord(added);
        RestoreRecord(slot, oldDisplay);
        if (report) report("M_SAMPLE_LIST_UNWRITABLE");
        return false;
    }
    Refresh(false);
    // Clips know their sample by display name, so they are switched to the new name, which may
    // carry a number that the caller did not ask for.
    bridge_.ReplaceText(oldDisplay, n.displayName);
    return true;
}

void allSamples::DeleteSample(const std::string& name, bool refresh) {
    const int32_t slot = Find(name);
    if (slot == 0 || RecordTable[static_cast<size_t>(slot)].category != kUserCategory) return;
    // The clips go first, while the record still has its name. The record's own spelling is
    // passed, as the caller's may differ in case.
    bridge_.DeleteSound(RecordTable[static_cast<size_t>(slot)].displayName);
    RemoveRecord(slot);
    if (refresh && refreshPool) refreshPool();
}

// Removes several user samples as one step: all of them, or none when the list cannot be saved.
// Unknown names and samples of other categories are skipped, and so is a name given twice, since
// the second search no longer finds it. With nothing to remove it succeeds without writing.
bool allSamples::DeleteUserSamples(const std::vector<std::string>& names) {
    std::vector<std::pair<int32_t, std::string>> removed;
    for (const std::string& name : names) {
        const int32_t slot = Find(name);
        if (slot == 0 || RecordTable[static_cast<size_t>(slot)].category != kUserCategory) continue;
        // The display name is kept beside the slot because RemoveRecord clears it, and both the
        // undo and the deletion of clips need it.
        removed.emplace_back(slot, RecordTable[static_cast<size_t>(slot)].displayName);
        RemoveRecord(slot);
    }
    if (removed.empty()) return true;
    // The saved list first: a delete it cannot keep would bring the samples
    // back at the next start, their clips already gone from the song.
    if (!WriteUserList()) {
        for (const auto& [slot, displayName] : removed) RestoreRecord(slot, displayName);
        if (report) report("M_SAMPLE_LIST_UNWRITABLE");
        return false;
    }
    for (const auto& [slot, displayName] : removed) bridge_.DeleteSound(displayName);
    return true;
}

// ---- unpacking and preview

int32_t allSamples::DecompressSample(int32_t slot, const std::string& target) {
    // Results are -3 for a slot that has no usable packed block, -2 for a target that cannot be
    // cleared, 0 when no unpacker is set, and otherwise the unpacker's own. Slot 0, an unknown
    // name, ends here as well.
    if (slot <= 0 || slot > recordCount) return -3;
    const SampleRecord& r = RecordTable[static_cast<size_t>(slot)];
    if (r.recordNo == 0 || !r.path.empty() || r.blockLength <= 0) return -3;
    int32_t offset2 = 0, size2 = 0, channels = 1;
    // The mark survives CheckStereoPairs only if the next slot holds the right channel, so that
    // slot can be used without another search.
    if (r.stereoLeft == 1 && slot < recordCount) {
        const SampleRecord& right = RecordTable[static_cast<size_t>(slot + 1)];
        offset2 = right.blockOffset;
        size2 = right.blockLength;
        channels = 2;
    }
    // Whole bars of 16-bit samples, in 64 bits before it is known to fit.
    const int64_t outBytes = RoundEven(r.storedLength / 4.0 * 2.0 * kBarFrames * channels);
    if (outBytes <= 0 || outBytes > std::numeric_limits<int32_t>::max()) return -3;
    std::error_code ec;
    // An old file must be gone before unpacking, or PreviewSample could take the leftover for the
    // new sound. Whether the removal worked is seen from the test that follows.
    fs::remove(target, ec);
    if (fs::exists(target, ec)) return -2;
    if (!unpack) return 0;
    return unpack(folders.blockFile, r.blockOffset, r.blockLength, offset2, size2, static_cast<int32_t>(outBytes),
                  target);
}

void allSamples::PreviewSample(const std::string& name) {
    engine_.UniversalBefehl("UB_MausUhr");
    const int32_t slot = Find(name);
    // Both arms yield a temporary record that the reference keeps alive, so r is a copy. An
    // unknown name gives the blank entry.
    const SampleRecord& r = RecordTable.empty() ? SampleRecord{} : RecordTable[static_cast<size_t>(slot)];
    // Stopped before anything is unpacked, as the player may still be using the temporary file
    // that is about to be replaced.
    if (player) player->PlayerStop();
    if (shownCategory && shownCategory() == kUserCategory) {
        // User samples are files of their own and play straight from their path; the others must
        // be unpacked first.
        if (player && slot != 0) player->PlayerStart(r.path);
    } else if (slot != 0) {
        const std::string target = (fs::path(folders.cacheFolder) / "zrkTemp.wav").string();
        std::error_code ec;
        fs::create_directories(folders.cacheFolder, ec);
        const int32_t result = DecompressSample(slot, target);
        // Result 1 alone counts as success, and the file must really be there. Of the failures
        // only -1 is reported; the rest end in silence.
        if (result == 1 && fs::exists(target, ec)) {
            if (player) player->PlayerStart(target);
        } else if (result == -1 && report) {
            report("M_SAMPLE_DAMAGED");
        }
    }
    engine_.UniversalBefehl("UB_MausZeiger");
}

// ---- the archive view

void allSamples::FillArchive(const std::string& sortMode, int32_t category) {
    // Patterns and objects live in their own tables and are shown in table order, whatever the
    // sort mode. For the others the mode picks the index to walk; "NO" walks the slots themselves
    // and uses the name index just for its length.
    bridge_.ClearArchive();
    if (category == 22) {
        LayoutTracks(PatternList, PatternList, false, category);
    } else if (category >= 25 && category <= 32) {
        LayoutTracks(ObjectList, ObjectList, false, category);
    } else if (SameSampleText(sortMode, "NO")) {
        LayoutTracks(RecordTable, NameIndex, false, category);
    } else if (SameSampleText(sortMode, "ALPHA")) {
        LayoutTracks(RecordTable, NameIndex, true, category);
    } else if (SameSampleText(sortMode, "SIZE")) {
        LayoutTracks(RecordTable, SizeIndex, true, category);
    } else if (SameSampleText(sortMode, "HARMONY")) {
        LayoutTracks(RecordTable, HarmonyIndex, true, category);
    }
    int32_t n = category >= 0 && category <= 32 ? CategoryTrackCount[static_cast<size_t>(category)] : 0;
    // Fills the view up to six tracks: two laid out are followed by four empty ones, and six or
    // more by none.
    while (n <= 5) {
        ++n;
        bridge_.CreateArchiveTrack();
    }
}

namespace {
// The two overloads let LayoutTracks walk an index or a record table with the same code.
int32_t RecordNoOf(const SampleIndexEntry& e) { return e.recordNo; }
int32_t RecordNoOf(const SampleRecord& e) { return e.recordNo; }
}  // namespace

// Packs the category's samples into tracks of at most ten clips, in the given order. With width
// 40, edge 1 and gap 1, clips of 16 beats go to 1 and 18; a third would go to 35 and end past the
// edge, so it opens the next track. Every round with a match accepts at least one clip, however
// long, so the loop moves on.
template <class Order>
void allSamples::LayoutTracks(const std::vector<SampleRecord>& table, const std::vector<Order>& order, bool useOrder,
                              int32_t category) {
    const int32_t count = category >= 0 && category <= 99 ? CategoryRecordCount[static_cast<size_t>(category)] : 0;
    size_t start = 1;
    int32_t placed = 0, slot = 0;
    if (category >= 0 && category <= 32) CategoryTrackCount[static_cast<size_t>(category)] = 0;
    const size_t upper = order.empty() ? 0 : order.size() - 1;
    const auto fits = [this](float next) { return static_cast<float>(ArchiveWidth) - ArchiveEdge >= next; };
    for (;;) {
        // Entry 0 of the buffer is a blank. EmitArchiveTrack stops at the first blank it meets, so
        // clips left from the track before must be wiped.
        for (size_t s = 1; s <= 10; ++s) trackBuffer_[s] = trackBuffer_[0];
        float offset = 0, next = 0;
        // Stays true when the walk reaches the end of the order, and then ends the loop. The count
        // alone would not do: a record without a display name is counted but never placed.
        bool walkedOut = true;
        for (size_t j = start; j <= upper; ++j) {
            const int32_t r = useOrder ? RecordNoOf(order[j]) : static_cast<int32_t>(j);
            if (r <= 0 || static_cast<size_t>(r) >= table.size()) continue;
            const SampleRecord& e = table[static_cast<size_t>(r)];
            if (e.category != category || e.displayName.empty() || e.recordNo == 0) continue;
            ++placed;
            ++slot;
            // If this clip turns out not to fit, the next track begins with it again; the branches
            // that keep the clip and end the track move start on by one.
            start = j;
            SampleRecord& b = trackBuffer_[static_cast<size_t>(slot)];
            // A copy, so that the position set below does not change the table.
            b = e;
            if (slot == 1) {
                b.archivePosition = ArchiveEdge;
                next = b.archivePosition + b.archiveLength + ArchiveGap;
                if (!fits(next)) {
                    // Alone on a track of its own.
                    start = j + 1;
                    walkedOut = false;
                    break;
                }
            } else {
                b.archivePosition = next;
                next = b.archivePosition + b.archiveLength + ArchiveGap;
                if (!fits(next)) {
                    // It opens the next track.
                    --placed;
                    b = trackBuffer_[0];
                    --slot;
                    walkedOut = false;
                    break;
                }
                if (slot == 10) {
                    start = j + 1;
                    walkedOut = false;
                    break;
                }
            }
            if (placed == count) {
                walkedOut = false;
                break;
            }
        }
        if (slot == 1) {
            // Centres the track. With width 40 and edge 1, a single clip of 16 beats gets an
            // offset of 11 and runs from 12 to 28. Two such clips at 1 and 18 leave 5 beats over
            // and move right by 2.5.
            offset = (static_cast<float>(ArchiveWidth) - (2 * ArchiveEdge + trackBuffer_[1].archiveLength)) / 2;
        } else {
            const SampleRecord& last = trackBuffer_[static_cast<size_t>(slot)];
            offset = (static_cast<float>(ArchiveWidth) - (last.archivePosition + last.archiveLength + ArchiveEdge)) / 2;
        }
        slot = 0;
        EmitArchiveTrack(offset);
        if (placed >= count || walkedOut) return;
    }
}

// Sends one track and its clips to the bridge. The kind follows from the first clip's category, as
// a track holds only one: 3 for packed samples, 4 for the user's, 5 for objects and backgrounds, 6
// for patterns. The tracks counted here tell FillArchive how many to add.
void allSamples::EmitArchiveTrack(float& offset) {
    const SampleRecord& first = trackBuffer_[1];
    if (first.category >= 0 && first.category <= 32) ++CategoryTrackCount[static_cast<size_t>(first.category)];
    int32_t kind = 3;
    if (first.category == kUserCategory) kind = 4;
    if (first.category >= 25 && first.category <= 32) kind = 5;
    if (first.category == 22) kind = 6;
    bridge_.CreateArchiveTrack();
    // A sample longer than the view is cut to it, by its own length (a
    // one-shot shows fewer beats than it has); only a clip alone on its track
    // is cut, so that no clip beside it is stretched over the others.
    int32_t length = -1;
    const float room = static_cast<float>(ArchiveWidth) - 2 * ArchiveEdge;
    // With width 40 and edge 1 there is room for 38 beats, so a lone sample of 64 is drawn as 38
    // from the left edge. The offset must be reset, as centring the full length would have given
    // -13.
    if (trackBuffer_[2].recordNo <= 0 && first.recordNo > 0 && room < first.storedLength) {
        length = static_cast<int32_t>(std::floor(room));
        trackBuffer_[1].archivePosition = ArchiveEdge;
        offset = 0;
    }
    for (size_t k = 1; k <= 10; ++k) {
        if (trackBuffer_[k].recordNo <= 0) break;
        CreateArchiveClip(trackBuffer_[k], kind, length, offset);
    }
    engine_.UniversalBefehl("UB_SetFocus", {poolScene});
}

void allSamples::CreateArchiveClip(const SampleRecord& e, int32_t kind, int32_t lengthInView, float offset) {
    if (lengthInView == -1) lengthInView = static_cast<int32_t>(RoundEven(e.archiveLength));
    const float position = e.archivePosition + offset;
    // Categories count from 1 and colours from 0.
    const int32_t colour = e.category - 1;
    switch (kind) {
        case 3: {
            int32_t offsetRight = 0, lengthRight = 0;
            // Finds the right channel by the record's own slot number plus one. For mono the two
            // right-hand values stay 0.
            if (e.stereoLeft == 1 && e.recordNo < recordCount) {
                const SampleRecord& right = RecordTable[static_cast<size_t>(e.recordNo + 1)];
                offsetRight = right.blockOffset;
                lengthRight = right.blockLength;
            }
            bridge_.CreateArchiveClip(0, 0, e.displayName, FileNameOf(folders.blockFile), position, e.storedLength,
                                      lengthInView, colour, e.blockOffset, e.blockLength, offsetRight, lengthRight, 1);
            break;
        }
        // A user sample passes its own path in place of the block file, and therefore no offsets
        // or lengths of blocks.
        case 4:
            bridge_.CreateArchiveClip(1, 0, e.displayName, e.path, position, e.storedLength, lengthInView, colour, 0, 0,
                                      0, 0, -1);
            break;
        case 5:
            // Objects take the packed-sample marker 1, backgrounds -1.
            bridge_.CreateArchiveClip(0, 1, e.displayName, e.listPath, position, 8.0, 8, colour,
                                      e.category >= 28 ? 1 : -1, 0, 0, 0, -1);
            break;
        case 6:
            bridge_.CreateArchiveClip(0, 0, e.displayName, e.listPath, position, e.storedLength, lengthInView, colour,
                                      0, 0, 0, 0, -1);
            break;
        default:
            break;
    }
}

}  // namespace kv::shell
