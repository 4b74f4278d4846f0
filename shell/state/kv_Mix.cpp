/*
 * Stores a song as one mix file and loads it again: a header with author and title, three
 * length-prefixed set texts, then the engine data. To save, the bridge writes a work file, a
 * library may clean it, the user's waves are embedded and their list stored, and only then are the
 * sets collected and the container written. To load, the whole frame is checked first, the engine
 * data is cut out into another work file, the bridge loads it, the sets are put back and the waves
 * unpacked. The work files have fixed names, so two runs sharing one work folder would overwrite
 * each other's.
 */
#include "shell/state/kv_Mix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"
#include "shell/state/ImportList.h"
#include "shell/state/ShellState.h"

namespace kv::shell {
namespace {

// The tools' exports (both libraries answer -1 for true, 0 for false).
using OpenMixFileFn = int (*)(const char* path);
using NoArgumentFn = int (*)();
using WriteNextWaveFn = int (*)(const char* sampleName, const char* path);
using DestinationFn = int (*)(const char* folder);
using CreateNextWaveFileFn = int (*)(char* name, char* path, char* result);
using CleanMixFileFn = int (*)(const char* source, const char* target, const char* logFolder, int flag);

constexpr int kToolTrue = -1;
// The size of each text buffer the wave embedding library writes into.
constexpr size_t kToolTextSize = 1024;
// A mix's engine data is addressed with signed 32-bit lengths.
constexpr uint64_t kMixMaxBytes = 0x7fffffffu;
// A set's text is a few records; more is no mix of this program.
constexpr int32_t kMaxSetBytes = 64 << 20;

// The bytes of a container image, for the little-endian field helpers.
unsigned char* BytesAt(std::string& b, size_t at) { return reinterpret_cast<unsigned char*>(b.data()) + at; }
const unsigned char* BytesOf(const std::string& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

// A set's text must survive the persistence file: one line between quotes.
bool FitsASet(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

// The author-and-title area as the preview reads it; false when unreadable.
bool ReadArea(const std::string& path, std::string& area) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    area.assign(static_cast<size_t>(kv_Mix::kAreaSize), '\0');
    const ssize_t n = ::pread(fd, area.data(), area.size(), kv_Mix::kAreaOffset);
    ::close(fd);
    // A file ending inside the area gives fewer bytes and the area shrinks to them; only a failed
    // read or a file with nothing at the offset counts as unreadable.
    if (n <= 0) return false;
    area.resize(static_cast<size_t>(n));
    return true;
}

// The length is bounded by the buffer, so a text that fills it without a terminator ends at its
// last byte instead of running on.
std::string CutAtNul(const char* buffer, size_t size) { return std::string(buffer, ::strnlen(buffer, size)); }

}  // namespace

// There is no default case, so a compiler that checks enum switches can point out a status without
// a text; the last return covers values outside the enum.
const char* MixStatusText(MixStatus status) {
    switch (status) {
        case MixStatus::Ok:
            return "";
        case MixStatus::EmptyPath:
            return "No file name was given.";
        case MixStatus::NoEngineData:
            return "The song could not be stored.";
        case MixStatus::WriteFailed:
            return "The mix could not be written; the file is unchanged.";
        case MixStatus::CannotRead:
            return "The mix cannot be read.";
        case MixStatus::NotAMix:
            return "The file is not a mix of this program or is damaged.";
        case MixStatus::WorkFileFailed:
            return "The mix could not be loaded.";
        case MixStatus::EngineRefused:
            return "The song in this mix is damaged and could not be loaded.";
        case MixStatus::ImportsNotListed:
            return "The list of the packed samples could not be stored; the file is unchanged.";
    }
    return "";
}

// Writes head and then sourceBytes bytes of sourceFd from sourceOffset, through AtomicFile. A
// negative sourceFd means there is nothing to copy and head is the whole content. The source stays
// open and its own file position is not used or moved, since both ways of copying pass an explicit
// offset.
bool WriteReplacing(const std::string& path, const std::string& head, int sourceFd, uint64_t sourceOffset,
                    uint64_t sourceBytes, bool sync) {
    if (path.empty()) return false;
    AtomicFile out(path, sync ? SavePolicy::UserWork : SavePolicy::Cache);
    if (!out.Open() || !out.Write(head)) return false;
    const int fd = out.Descriptor();
    // The engine data goes from file to file in the kernel, as a copy does.
    off_t in = static_cast<off_t>(sourceOffset);
    uint64_t left = sourceFd >= 0 ? sourceBytes : 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (!out.Failed() && left > 0) {
        ssize_t n = -1;
        if (kernelCopy) {
            // The kernel advances the source offset in place, while the null target offset makes
            // it write at the descriptor's own position and advance that, so each round continues
            // behind the last. One round takes at most 1 GiB.
            n = ::copy_file_range(sourceFd, &in, fd, nullptr, static_cast<size_t>(std::min<uint64_t>(left, 1u << 30)),
                                  0);
            // These errors mean that this pair of files or this kernel cannot copy so. The rest
            // then goes through the buffer, from the offset already reached, so bytes copied
            // earlier are not written twice.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(1u << 20);
            n = ::pread(sourceFd, buffer.data(), static_cast<size_t>(std::min<uint64_t>(left, buffer.size())), in);
            if (n > 0 && !out.Write(buffer.data(), static_cast<size_t>(n))) break;
            if (n > 0) in += n;
        }
        // An interrupted call has copied nothing and is repeated; this must come before the
        // failure test, which would give up the whole write.
        if (n < 0 && errno == EINTR) continue;
        // The source ending early is a failure: the mix would be cut short.
        if (n <= 0) out.Fail(n < 0 ? errno : EIO);
        if (n > 0) left -= static_cast<uint64_t>(n);
    }
    return out.Commit();
}

// The work file paths are built from the member work_, as the parameter has been moved from by
// then. Members are initialised in the order of their declaration, so work_ must stay declared
// before them.
kv_Mix::kv_Mix(MixServices services, std::string workFolder, std::string wavesFolder, LateLibrary& mixpack,
               LateLibrary& songscrub)
    : s_(std::move(services)),
      work_(std::move(workFolder)),
      waves_(std::move(wavesFolder)),
      mixpack_(mixpack),
      songscrub_(songscrub),
      mix1_(work_ + "/mix1.mix"),
      mix5_(work_ + "/mix5.mix"),
      mix4_(work_ + "/mix4.tmp") {}

// Builds everything up to the first engine byte. The numbers are little-endian, and each length is
// followed by a reserved word left at zero. The caller must pass at least one engine byte and keep
// the whole container within kMixMaxBytes, because the lengths are narrowed to 32 bits here
// without a check.
std::string kv_Mix::BuildHeader(const std::string& author, const std::string& title, const std::string& set5,
                                const std::string& set6, const std::string& set7, uint64_t engineBytes) {
    // A zero byte would end the text early; together both keep the area's
    // 500 bytes (the title gives way first).
    std::string a = author.substr(0, author.find('\0'));
    std::string t = title.substr(0, title.find('\0'));
    if (a.size() > static_cast<size_t>(kTextsMax)) a.resize(static_cast<size_t>(kTextsMax));
    // The author has been cut to kTextsMax just before, so the subtraction cannot go below zero;
    // an author of full length leaves an empty title.
    if (a.size() + t.size() > static_cast<size_t>(kTextsMax)) t.resize(static_cast<size_t>(kTextsMax) - a.size());

    const size_t dataAt = static_cast<size_t>(kHeaderSize) + set5.size() + set6.size() + set7.size();
    std::string b(dataAt, '\0');
    PutLeU16(BytesAt(b, 0), static_cast<uint16_t>(kFormatId));
    PutLeU32(BytesAt(b, 2), static_cast<uint32_t>(dataAt));
    // The explicit length 4 keeps the leading zero byte, which a plain C string would lose. That
    // zero ends the author for ReadAutor, and together with the byte after it marks the title for
    // ReadTitel.
    const std::string area = a + std::string("\0\x01s\x01", 4) + t;
    std::copy(area.begin(), area.end(), b.begin() + kAreaOffset);
    size_t at = 516;
    for (const std::string* set : {&set5, &set6, &set7}) {
        // Each set takes 8 bytes plus its text: a first set of 10 bytes has its length at 516 and
        // its text at 524, and the second set's length follows at 534.
        PutLeU32(BytesAt(b, at), static_cast<uint32_t>(set->size()));
        std::copy(set->begin(), set->end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        at += 8 + set->size();
    }
    // The engine length is stored less one: 452 bytes are written as 451. Zero bytes would wrap to
    // 0xffffffff, which ParseHead reads as -1 and refuses.
    PutLeU32(BytesAt(b, at), static_cast<uint32_t>(engineBytes) - 1u);
    return b;
}

std::string kv_Mix::BuildContainer(const std::string& author, const std::string& title, const std::string& set5,
                                   const std::string& set6, const std::string& set7, const std::string& engineData) {
    return BuildHeader(author, title, set5, set6, set7, engineData.size()) + engineData;
}

// Checks the whole frame through the read callback, so the same rules serve a file and a text in
// memory, and the engine data itself is not read. The results are assigned only after the last
// check; on false the caller's values are untouched. The data offset stored in the header is not
// consulted: it is worked out again from the lengths.
bool kv_Mix::ParseHead(const std::function<bool(uint64_t at, size_t size, std::string& out)>& read, uint64_t fileSize,
                       Parsed& out, uint64_t& dataAt, uint64_t& dataBytes) {
    if (fileSize < static_cast<uint64_t>(kHeaderSize) || fileSize > kMixMaxBytes) return false;
    std::string field;
    if (!read(0, 2, field)) return false;
    const int16_t id = LeI16(BytesOf(field));
    if (id != kFormatId && id != kOlderFormatId) return false;
    Parsed p;
    uint64_t at = 516;
    for (std::string* set : {&p.set5, &p.set6, &p.set7}) {
        // The length field and its reserved word, then the text, then room
        // for what follows.
        if (at + 8 > fileSize || !read(at, 4, field)) return false;
        const int32_t length = LeI32(BytesOf(field));
        // The line above has ensured that at + 8 lies within the file, so the subtraction cannot
        // wrap. The length is checked before the read, which keeps a damaged field from asking for
        // a huge buffer.
        if (length < 0 || length > kMaxSetBytes || static_cast<uint64_t>(length) > fileSize - at - 8) return false;
        if (!read(at + 8, static_cast<size_t>(length), *set) || !FitsASet(*set)) return false;
        at += 8 + static_cast<uint64_t>(length);
    }
    if (at + 8 > fileSize || !read(at, 4, field)) return false;
    // With three empty sets this field is at 540 and the data at 548, so a file of 1000 bytes must
    // hold 451 here: 451 + 1 = 1000 - 548. A single byte missing or added at the end is refused.
    const int32_t n = LeI32(BytesOf(field));
    // No engine data at all is no song; the data must be exactly the rest.
    if (n < 0 || static_cast<uint64_t>(n) + 1 != fileSize - at - 8) return false;
    out = std::move(p);
    dataAt = at + 8;
    dataBytes = static_cast<uint64_t>(n) + 1;
    return true;
}

bool kv_Mix::ParseContainer(const std::string& bytes, Parsed& out) {
    uint64_t dataAt = 0, dataBytes = 0;
    const auto read = [&bytes](uint64_t at, size_t size, std::string& to) {
        // Comparing size with what remains, rather than adding it to the offset, keeps the test
        // from overflowing.
        if (at > bytes.size() || size > bytes.size() - at) return false;
        to.assign(bytes, static_cast<size_t>(at), size);
        return true;
    };
    if (!ParseHead(read, bytes.size(), out, dataAt, dataBytes)) return false;
    out.engineData.assign(bytes, static_cast<size_t>(dataAt), static_cast<size_t>(dataBytes));
    return true;
}

// Writes the user's waves into the engine file, which grows in place, and returns the entries in
// the order of their chunks. ExtractWaves walks both in step, so this order must be kept. When the
// library or one of its functions is absent, or the file does not open, the list is empty.
std::vector<ImportEntry> kv_Mix::EmbedWaves(const std::string& engineFile) {
    // Only waves actually written are listed, so the list and the chunks
    // pair up on loading.
    std::vector<ImportEntry> list;
    const auto open = mixpack_.Bind<OpenMixFileFn>("fnOpenMixFile");
    const auto writeList = mixpack_.Bind<NoArgumentFn>("fnWriteWaveList");
    const auto writeNext = mixpack_.Bind<WriteNextWaveFn>("fnWriteNextWave");
    const auto close = mixpack_.Bind<NoArgumentFn>("fnCloseMixFile");
    if (!open || !writeList || !writeNext || !close) return list;
    if (open(engineFile.c_str()) != kToolTrue) return list;
    writeList();
    // The guard ends the loop even if the source of names never runs out.
    for (int guard = 0; guard < 100000 && s_.nextImportSample; ++guard) {
        const std::string blank(500, ' ');
        std::string name = blank;
        s_.nextImportSample(name);
        // The name goes in as 500 spaces; coming back unchanged or empty, it says that there are
        // no more samples.
        if (name.empty() || name == blank) break;
        const MixSample r = s_.findSample ? s_.findSample(name) : MixSample{};
        // Names the database does not know, and samples outside the user's category, are passed
        // over without ending the loop.
        if (r.index == 0 || r.category != kUserWaves) continue;
        if (writeNext(name.c_str(), r.path.c_str()) == kToolTrue) list.push_back({name, r.path});
    }
    close();
    return list;
}

// Each way out after the bridge's write removes both work files. The target is touched only by the
// last step, so an earlier failure leaves an existing mix as it was.
MixStatus kv_Mix::SaveFinalMix(const std::string& path, const std::string& autor, const std::string& Titel,
                               int32_t newMix) {
    if (path.empty()) return MixStatus::EmptyPath;
    ::unlink(mix1_.c_str());
    ::unlink(mix5_.c_str());
    // The call's outcome is judged by the file alone. The old work files were removed first, or
    // one left by an earlier save would pass for this song.
    if (s_.saveMix) s_.saveMix(mix1_, newMix == 1 ? 1 : 0);
    struct stat written {};
    if (::stat(mix1_.c_str(), &written) != 0 || written.st_size <= 0) {
        ::unlink(mix1_.c_str());
        return MixStatus::NoEngineData;
    }
    // A clean that fails is no error: the data is stored as the bridge wrote it.
    std::string engineFile = mix1_;
    if (const auto clean = songscrub_.Bind<CleanMixFileFn>("fnCleanMixFile"))
        if (clean(mix1_.c_str(), mix5_.c_str(), "", 0) == kToolTrue) engineFile = mix5_;
    // A wave embedded but not listed would never come back: no save then.
    if (s_.saveImports && s_.saveImports() && !StoreImports(EmbedWaves(engineFile))) {
        ::unlink(mix1_.c_str());
        ::unlink(mix5_.c_str());
        return MixStatus::ImportsNotListed;
    }
    // The sets are fetched only now because StoreImports has just changed values in set 5; fetched
    // earlier, the mix would carry the previous list of waves.
    std::string sets[3];
    for (int i = 0; i < 3; ++i)
        if (s_.getSet) sets[i] = s_.getSet(5 + i);
    // Opened after the embedding, so that the size taken here includes the waves.
    const int fd = ::open(engineFile.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    const bool read = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
    MixStatus status = MixStatus::Ok;
    if (!read) {
        status = MixStatus::NoEngineData;
    } else if (static_cast<uint64_t>(kHeaderSize) + sets[0].size() + sets[1].size() + sets[2].size() +
                   static_cast<uint64_t>(st.st_size) >
               kMixMaxBytes) {
        status = MixStatus::WriteFailed;
    } else {
        const uint64_t bytes = static_cast<uint64_t>(st.st_size);
        const std::string head = BuildHeader(autor, Titel, sets[0], sets[1], sets[2], bytes);
        if (!WriteReplacing(path, head, fd, 0, bytes, true)) status = MixStatus::WriteFailed;
    }
    if (fd >= 0) ::close(fd);
    ::unlink(mix1_.c_str());
    ::unlink(mix5_.c_str());
    return status;
}

// Tries the plain form of the list first and falls back to the escaped one when the entries do not
// fit it or the store did not keep it. False means that the store does not hold the list, or that
// the mark telling the two forms apart could not be set.
bool kv_Mix::StoreImports(const std::vector<ImportEntry>& entries) {
    if (!s_.setValue || !s_.getValue) return false;
    // The store refuses some texts and answers nothing: what it holds
    // afterwards tells (a value that differs only in case it keeps as it was).
    const auto store = [this](const char* key, const std::string& value) {
        s_.setValue(5, key, value);
        return SameName(s_.getValue(5, key), value);
    };
    bool escaped = !PlainListHolds(entries) || !store(kImportsKey, JoinImports(entries, false));
    if (escaped && !store(kImportsKey, JoinImports(entries, true))) return false;
    // The mark must match the form just stored, or SplitImports would read the list wrongly. It is
    // cleared when a plain list replaces an escaped one, and left alone when it was already empty.
    if (escaped || !s_.getValue(5, kImportsEscapedKey).empty()) return store(kImportsEscapedKey, escaped ? "1" : "");
    return true;
}

// Unpacks the waves of the engine file into the waves folder, one chunk per entry of the stored
// list, and enters them in the sample database. The list is read from set 5, so the sets of the
// mix must already be in place. Without the library the stored list stays as it is.
void kv_Mix::ExtractWaves(const std::string& engineFile) {
    const std::string saved = s_.getValue ? s_.getValue(5, kImportsKey) : std::string();
    if (saved.empty()) return;
    // Reached only when the list was not empty, which also means that getValue is there.
    const bool escaped = !s_.getValue(5, kImportsEscapedKey).empty();
    const auto open = mixpack_.Bind<OpenMixFileFn>("fnOpenMixFile");
    const auto destination = mixpack_.Bind<DestinationFn>("fnSetDefaultDestination");
    const auto readList = mixpack_.Bind<NoArgumentFn>("fnReadWaveList");
    const auto next = mixpack_.Bind<CreateNextWaveFileFn>("fnCreateNextWaveFile");
    const auto close = mixpack_.Bind<NoArgumentFn>("fnCloseMixFile");
    if (!open || !destination || !readList || !next || !close) return;
    if (open(engineFile.c_str()) != kToolTrue) return;
    destination(waves_.c_str());
    readList();
    const std::vector<ImportEntry> entries = SplitImports(saved, escaped);
    std::vector<ImportEntry> list;
    for (const auto& [name, path] : entries) {
        std::vector<char> nameBuffer(kToolTextSize, '\0'), pathBuffer(kToolTextSize, '\0'), result(kToolTextSize, '\0');
        // At most 1023 bytes are copied, so the zero-filled buffer keeps its terminator. A longer
        // name or path comes back cut, fails the comparison below, and its entry is dropped.
        std::copy_n(name.begin(), std::min(name.size(), kToolTextSize - 1), nameBuffer.begin());
        std::copy_n(path.begin(), std::min(path.size(), kToolTextSize - 1), pathBuffer.begin());
        // Each call moves on to the next chunk, also for an entry that is dropped afterwards, so
        // the following entries still meet their own chunks. A failed call ends the loop, and the
        // entries left over fall out of the list.
        if (next(nameBuffer.data(), pathBuffer.data(), result.data()) != kToolTrue) break;
        // A chunk that is not this entry's wave (a list written by another
        // program, or damaged): the entry is dropped rather than paired with
        // the wrong file.
        if (CutAtNul(nameBuffer.data(), kToolTextSize) != name || CutAtNul(pathBuffer.data(), kToolTextSize) != path)
            continue;
        const std::string got = CutAtNul(result.data(), kToolTextSize);
        MixSample r;
        // The result buffer tells where the wave is now. Empty: the listed path is used. Another
        // path: that file is inserted. The same path: a sample already known by this name is kept
        // if its path matches too; otherwise the file is inserted, and the database may give it
        // another name.
        if (s_.insertSample && s_.findSample) {
            if (got.empty()) {
                r = s_.insertSample(path);
            } else if (!SameName(got, path)) {
                r = s_.insertSample(got);
            } else {
                r = s_.findSample(name);
                if (r.index == 0)
                    r = s_.insertSample(got);
                else if (r.path != path)
                    r = s_.insertSample(path);
            }
        }
        if (r.index != 0) {
            // The song still refers to the sample by its old name and path, so both are carried
            // over to what the database answered. The name goes first, as the path is then looked
            // up by the new name.
            if (r.displayName != name && s_.replaceText) s_.replaceText(name, r.displayName);
            if (!SameName(got, path) && s_.replacePathForText) s_.replacePathForText(r.displayName, r.path);
        }
        list.push_back({r.displayName, r.path});
    }
    close();
    // The form of equal with both ends also compares the lengths, so dropped entries count as a
    // change even when the remaining ones match.
    const bool same = std::equal(list.begin(), list.end(), entries.begin(), entries.end(),
                                 [](const ImportEntry& a, const ImportEntry& b) {
                                     return SameName(a.name, b.name) && SameName(a.path, b.path);
                                 });
    if (!same) {
        StoreImports(list);
        if (s_.changePool) s_.changePool();
    }
}

// With noLoading only the bridge's load is left out; the sets are still replaced and the waves
// still unpacked. Up to the bridge's answer a failure leaves the current sets untouched.
MixStatus kv_Mix::ReadPersistenz(const std::string& fileName, bool noLoading) {
    if (fileName.empty()) return MixStatus::EmptyPath;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return MixStatus::CannotRead;
    }
    const auto read = [fd](uint64_t at, size_t size, std::string& to) {
        to.assign(size, '\0');
        size_t done = 0;
        // pread may deliver less than asked, so it is repeated until the field is complete; the
        // end of the file before that is a failure, not a short field.
        while (done < size) {
            const ssize_t n = ::pread(fd, to.data() + done, size - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    };
    Parsed p;
    uint64_t dataAt = 0, dataBytes = 0;
    if (!ParseHead(read, static_cast<uint64_t>(st.st_size), p, dataAt, dataBytes)) {
        ::close(fd);
        return MixStatus::NotAMix;
    }
    // A work file for the bridge, gone again after the load: no sync.
    const bool handed = WriteReplacing(mix4_, "", fd, dataAt, dataBytes, false);
    ::close(fd);
    if (!handed) return MixStatus::WorkFileFailed;
    // The song first: sets of a song the bridge refused would describe
    // nothing that is loaded.
    if (!noLoading && s_.loadMix && !s_.loadMix(mix4_)) {
        ::unlink(mix4_.c_str());
        return MixStatus::EngineRefused;
    }
    // This must come before ExtractWaves, which takes the list of waves from set 5 and may write a
    // corrected one back; set afterwards, the text from the mix would undo that.
    if (s_.setSet) {
        s_.setSet(5, p.set5);
        s_.setSet(6, p.set6);
        s_.setSet(7, p.set7);
    }
    ExtractWaves(mix4_);
    // The bridge has read the song and the waves are out: the work file
    // would only lie in the cache folder until the next load.
    ::unlink(mix4_.c_str());
    return MixStatus::Ok;
}

// An empty path gives an empty text, while "-" stands for a file that cannot be read or an area
// without a zero byte.
std::string kv_Mix::ReadAutor(const std::string& fileName) {
    if (fileName.empty()) return {};
    std::string area;
    if (!ReadArea(fileName, area)) return "-";
    const size_t end = area.find('\0');
    return end == std::string::npos ? "-" : area.substr(0, end);
}

// Finds the title by the marker behind the author, not at a fixed place. For author "abc" and
// title "xy" the marker is at 3 and the title starts at 3 + 4 = 7.
std::string kv_Mix::ReadTitel(const std::string& mixfile) {
    if (mixfile.empty()) return {};
    std::string area;
    if (!ReadArea(mixfile, area)) return "-";
    const size_t pair = area.find(std::string("\0\x01", 2));
    if (pair == std::string::npos || pair == 0) return "-";
    const size_t start = pair + 4;
    if (start >= area.size()) return {};
    const size_t end = area.find('\0', start);
    // A title that runs to the end of the area has no zero byte behind it and is taken up to the
    // end.
    return area.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Reads only the first two bytes and checks nothing else, so an id alone does not mean that the
// file is a whole mix. A file shorter than two bytes answers -1 like one that cannot be opened.
int32_t kv_Mix::FormatIdOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    unsigned char two[2];
    const ssize_t n = ::pread(fd, two, 2, 0);
    ::close(fd);
    if (n != 2) return -1;
    return LeI16(two);
}

// Names the program a mix comes from by its format id. The table holds more ids than ParseHead
// accepts, so a file with a label here may still be refused on loading.
std::string kv_Mix::MixErkennung(const std::string& mixpfad) {
    if (mixpfad.empty()) return {};
    // An unreadable file's -1 is no label's id.
    const int32_t id = FormatIdOf(mixpfad);
    struct Label {
        int16_t id;
        const char* label;
    };
    static constexpr Label labels[] = {
        {2185, "Marvik/Selmo Kuvo2"}, {2566, "Vimba Kuvo1"},  {2567, "Selmo Kuvo1"}, {2568, "Quisto Kuvo1"},
        {2580, "Kuvo LX 1"},          {2581, "Kuvo LX 1"},    {2582, "Kuvo LX 1"},   {2585, "Vimba Kuvo2"},
        {3568, "Vimba Kuvo5"},        {3569, "Vimba Kuvo5"},  {4566, "Dornel Kuvo"}, {4585, "Quisto Kuvo2"},
        {5596, "Quisto Kuvo4"},       {9585, "Vimba Kuvo3"},  {9586, "Saroma Kuvo"}, {9587, "Pellwy Nast/Tamsil Kuvo"},
        {10586, "Kuvo LX 2"},         {11585, "Vimba Kuvo4"},
    };
    for (const Label& l : labels)
        if (l.id == id) return l.label;
    return "-";
}

}  // namespace kv::shell
