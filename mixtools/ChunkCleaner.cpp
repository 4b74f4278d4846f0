/*
 * Reads a mix image chunk by chunk, counts how often its objects are referred to, and writes the
 * image again without the unused ones. DumpChunks drives the reading: ReadMixChunkAt reports
 * document chunks to the cleaner's On methods, StoreChunk files the chunk's position under the
 * same running number, and OnFinish adds the uses by parent objects. ListUnused and WriteCorrected
 * rely on these counts and so come after it. Chunks are kept as offsets and lengths, not copies,
 * so the image given to SetSource must stay in place until WriteCorrected has returned.
 */
#include "mixtools/ChunkCleaner.h"

#include <algorithm>
#include <cstdarg>

#include "common/ByteReader.h"
#include "common/KvIds.h"
#include "mixtools/FileSupport.h"

namespace kv::mixtools {

namespace {
// Both sizes include the closing zero, so a line of this kind is cut after 199 characters.
constexpr std::size_t kLineBytes = 200;
constexpr std::size_t kLongLineBytes = 512;  // the info and property object lines

// Ids listed here are decoded by ReadMixChunkAt; others are measured by their size field and
// carried along unread. An id taken off the list would no longer add to the use counts, and
// objects that only it refers to would be dropped from the output.
bool IsDocumentChunk(std::uint16_t id) {
    switch (id) {
        case KvChunk::ParamInt:
        case KvChunk::ParamDouble:
        case KvChunk::ParamString:
        case KvChunk::InfoName:
        case KvChunk::ViewParams:
        case KvChunk::PlayerParams:
        case KvChunk::Masterclock:
        case KvChunk::ModuleParams:
        case KvChunk::InsertTrack:
        case KvChunk::Tempo:
        case KvChunk::Loop:
        case KvChunk::Locator:
        case KvChunk::ArrObj:
        case KvChunk::InsertArrObj:
        case KvChunk::SetProperty:
        case KvChunk::PropObj:
            return true;
        default:
            return false;
    }
}
}  // namespace

CChunkCleaner::CChunkCleaner(const char* logPath) {
    if (logPath != nullptr) {
        // logOn_ tells that a log was asked for, log_ whether the file could be opened. After a
        // failed fopen the first is true and the second null, which is why the log methods test
        // both.
        logOn_ = true;
        log_ = std::fopen(logPath, "w");
    }
    Reset();
}

CChunkCleaner::~CChunkCleaner() { CloseLog(); }

void CChunkCleaner::SetSource(const unsigned char* image, std::size_t size) {
    image_ = image;
    // A null image counts as empty, whatever size came with it.
    imageSize_ = image != nullptr ? size : 0;
}

void CChunkCleaner::LogText(const char* text) {
    if (!logOn_ || log_ == nullptr || text == nullptr) return;
    std::fputs(text, log_);
}

void CChunkCleaner::LogFormat(const char* format, ...) {
    if (!logOn_ || log_ == nullptr) return;
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, log_);
}

void CChunkCleaner::LogLine(std::size_t capacity, const char* format, ...) {
    if (!logOn_ || log_ == nullptr) return;
    char line[kLongLineBytes];
    va_list args;
    va_start(args, format);
    // The capacity can shorten a line but not exceed the buffer. The newline is written
    // separately, so a line that was cut still ends, and the flush puts it in the file before the
    // next chunk is read.
    std::vsnprintf(line, std::min(capacity, sizeof line), format, args);
    va_end(args);
    std::fputs(line, log_);
    std::fputc('\n', log_);
    std::fflush(log_);
}

const char* CChunkCleaner::GuidName(const KVGUID& id) { return KvGuidName(id); }

// The result is never null, as it goes straight to a %s, where a null pointer is undefined
// behaviour.
const char* CChunkCleaner::NameOrNull(const KVGUID* id) {
    const char* name = id != nullptr ? GuidName(*id) : nullptr;
    return name != nullptr ? name : "(null)";
}

void CChunkCleaner::CloseLog() {
    if (log_ != nullptr) std::fclose(log_);
    // Clearing the pointer makes a second call harmless and turns later logging into nothing.
    log_ = nullptr;
}

// Leaves the source and the log alone. DumpChunks does not call this, so a second pass with the
// same cleaner needs it first, or numbers, counts and stored chunks pile up.
void CChunkCleaner::Reset() {
    visitCounter_ = 0;
    visitedSinceStore_ = false;
    loopRead_ = false;
    arrangeSequence_ = 0;
    propertySequence_ = 0;
    currentObject_ = 0;
    storedChunks_.clear();
    arrangeRecords_.clear();
    propertyRecords_.clear();
    arrangeDefinitions_.clear();
    propertyDefinitions_.clear();
    tailOffset_ = tailLength_ = 0;
}

void CChunkCleaner::Visit() {
    ++visitCounter_;
    visitedSinceStore_ = true;
}

std::int32_t CChunkCleaner::StoreChunk(const RawChunk& chunk) {
    // A chunk that a handler reported already has its number from Visit; one that nothing reported
    // gets its number here. If chunk 1 is reported and chunk 2 is not, both paths together still
    // give 1 and 2.
    if (!visitedSinceStore_) ++visitCounter_;
    visitedSinceStore_ = false;
    storedChunks_.emplace_back(visitCounter_, chunk);
    return visitCounter_;
}

void CChunkCleaner::CountForeignChunk() { Visit(); }

void CChunkCleaner::SetTail(std::size_t offset, std::size_t length) {
    tailOffset_ = offset;
    tailLength_ = length;
}

// ---------------------------------------------------------------- reports

// A defining chunk: the object's record starts afresh (what referred to it
// before no longer counts) under the next sequence number.
template <class Record>
std::int32_t CChunkCleaner::Define(std::map<std::int32_t, Record>& records,
                                   std::map<std::int32_t, std::int32_t>& definitions, std::int32_t& sequence,
                                   std::int32_t id, const KVGUID& type) {
    // Visit must have run for this chunk, because its number becomes the key by which
    // WriteCorrected finds the object again. An id defined in chunks 3 and 9 has both numbers
    // pointing to one record, so the same use count decides about both chunks.
    Record& record = records[id];
    record = Record{};
    record.sequence = ++sequence;
    record.type = type;
    record.definition = visitCounter_;
    currentObject_ = id;
    definitions[visitCounter_] = id;
    return record.sequence;
}

void CChunkCleaner::OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE) {
    Visit();
    // Comes after Visit, so that chunk numbers are the same with and without a log.
    if (!logOn_) return;
    const char* name = NameOrNull(id);
    // DumpChunks sets paramKind_ from the chunk id before the chunk is read; it tells which field
    // of value to print.
    switch (paramKind_) {
        case 0:
            LogLine(kLineBytes, "  (Parameter: %s) value = %d", name, value->iVal);
            break;
        case 1:
            LogLine(kLineBytes, "  (Parameter: %s) value = %lf", name, value->dVal);
            break;
        case 2:
            LogLine(kLineBytes, "  (Parameter: %s) value = %s", name, value->szVal != nullptr ? value->szVal : "");
            break;
        default:
            LogLine(kLineBytes, "  (Parameter: %s) value = %x", name, static_cast<unsigned>(value->iVal));
            break;
    }
}

void CChunkCleaner::OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                               const char* appName) {
    Visit();
    LogLine(kLongLineBytes, "(InfoName) date = %s  author = %s  comment = %s  app = %s  appName = %s", date, author,
            comment, NameOrNull(app), appName);
}

void CChunkCleaner::OnViewParams() {
    Visit();
    LogLine(kLineBytes, "(ViewParams) ----------------------");
}

void CChunkCleaner::OnPlayerParams() {
    Visit();
    LogLine(kLineBytes, "(PlayerParams) ----------------------");
}

void CChunkCleaner::OnMasterclock(const KVGUID* module) {
    Visit();
    LogLine(kLineBytes, "(Masterclock) = %s", NameOrNull(module));
}

void CChunkCleaner::OnModuleParams() {
    Visit();
    LogLine(kLineBytes, "(ModuleParams) ----------------------");
}

void CChunkCleaner::OnInsertTrack(std::int32_t id) {
    Visit();
    // An id not defined so far gets an empty record with sequence 0. A definition that follows
    // later wipes this use, so the definition has to come first for the use to count.
    ArrangeObjRecord& record = arrangeRecords_[id];
    ++record.useCount;
    LogLine(kLineBytes, "(Insert Track) objId = %d", record.sequence);
}

void CChunkCleaner::OnTempo(double tempo) {
    Visit();
    LogLine(kLineBytes, "(Tempo) tps = %lf", tempo);
}

void CChunkCleaner::OnLoop(double left, double right, unsigned char use) {
    Visit();
    loopRead_ = true;
    LogLine(kLineBytes, "(Loop) left = %lf  right = %lf  use = %d", left, right, use);
}

void CChunkCleaner::OnLocator(double position, std::int32_t number) {
    Visit();
    LogLine(kLineBytes, "(Locator) pos = %lf  loc-nr. = %d", position, number);
}

void CChunkCleaner::OnArrObj(std::int32_t id, const KVGUID* type) {
    Visit();
    const std::int32_t sequence = Define(arrangeRecords_, arrangeDefinitions_, arrangeSequence_, id, *type);
    LogLine(kLineBytes, "(ArrObj : %s) objId = %d", NameOrNull(type), sequence);
}

void CChunkCleaner::OnSetProperty(const KVGUID* slot, std::int32_t propId) {
    Visit();
    PropertyObjRecord& record = propertyRecords_[propId];
    ++record.useCount;
    LogLine(kLineBytes, "  (SetProperty) at Slot = %s  objId = %d", NameOrNull(slot), record.sequence);
}

void CChunkCleaner::OnInsertArrObj(std::int32_t childId, double position, double length, double offset) {
    Visit();
    // The child is only noted here and counted in OnFinish, when all definitions are in. Unlike
    // tracks and properties, a child may therefore be defined after the chunk that refers to it.
    arrangeRecords_[currentObject_].children.push_back(childId);
    LogLine(kLineBytes, "  (InsertArrObj) ChildObjId = %d  pos = %lf  length = %lf  offset = %lf", childId, position,
            length, offset);
}

void CChunkCleaner::OnPropObj(std::int32_t id, const KVGUID* type, const char* path) {
    Visit();
    const std::int32_t sequence = Define(propertyRecords_, propertyDefinitions_, propertySequence_, id, *type);
    LogLine(kLongLineBytes, "(PropObj : %s) objId = %d  string = %s", NameOrNull(type), sequence, path);
}

int CChunkCleaner::OnFinish() {
    LogLine(kLineBytes, "\nUpdate Structures:\n");
    // Every listed child gains a use, once for each time it is listed and whether or not its
    // parent is used. Running this twice over the same records would double these counts.
    for (auto& [id, parent] : arrangeRecords_) {
        // A child seen only here gets its (zero) record now; map nodes stay
        // where they are, so the parent's list is not disturbed.
        for (std::size_t i = 0; i < parent.children.size(); ++i) {
            ArrangeObjRecord& child = arrangeRecords_[parent.children[i]];
            ++child.useCount;
            LogLine(kLineBytes, "(ArrObj inserted) Parent objId = %d  Child objID = %d\n", parent.sequence,
                    child.sequence);
        }
    }
    return 1;
}

// ---------------------------------------------------------------- analysis and writer

void CChunkCleaner::ListUnused() {
    // Only reports; WriteCorrected tests the use counts itself and does not depend on this call.
    // Before OnFinish, objects used only as children would be listed as well.
    if (!logOn_) return;
    LogText("\n\nArrangeObjects not used: \n");
    for (const auto& [id, record] : arrangeRecords_)
        if (record.useCount == 0) LogFormat("%s : id = %d\n", NameOrNull(&record.type), record.sequence);
    LogText("PropertyObjects not used: \n");
    for (const auto& [id, record] : propertyRecords_)
        if (record.useCount == 0) LogFormat("%s : id = %d\n", NameOrNull(&record.type), record.sequence);
    if (log_ != nullptr) std::fflush(log_);
}

namespace {
// Chunks taken whole lie next to each other in the source: runs of them go
// out in one write.
class RunWriter {
public:
    RunWriter(AtomicFile& file, const unsigned char* image) : file_(file), image_(image) {}
    // Collects without writing as long as the pieces touch. Pieces (0, 30), (30, 20) and (80, 10)
    // become two writes: 50 bytes from 0, issued when the third piece arrives, and 10 bytes from
    // 80 at the final Flush.
    bool Add(std::size_t offset, std::size_t length) {
        // An empty piece must not break up the current run; a tail that was not set arrives as
        // offset 0, length 0.
        if (length == 0) return true;
        if (offset != start_ + length_) {
            if (!Flush()) return false;
            start_ = offset;
        }
        length_ += length;
        return true;
    }
    bool Flush() {
        const bool ok = length_ == 0 || file_.Write(image_ + start_, length_);
        // The run is forgotten even if the write failed, so a failure cannot be repaired by
        // calling Flush again.
        start_ = length_ = 0;
        return ok;
    }

private:
    AtomicFile& file_;
    const unsigned char* image_;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
};
}  // namespace

bool CChunkCleaner::WriteCorrected(AtomicFile& target) {
    LogText("\n\nWriting corrected mix file\n");
    RunWriter out(target, image_);
    // Both totals cover the stored chunks only. Skipped chunks count in total but not in written,
    // and the tail is in neither.
    long long total = 0;
    long long written = 0;
    const std::size_t count = storedChunks_.size();
    std::size_t i = 0;
    // Skips the chunks behind an unused object's chunk up to the next chunk
    // whose id is one of the stops.
    auto skipRun = [&](std::initializer_list<std::uint16_t> stops) {
        for (; i < count; ++i) {
            const auto& [visit, chunk] = storedChunks_[i];
            // Leaves i on the stop chunk without counting it, so that the main loop judges and
            // counts it in its turn.
            if (std::find(stops.begin(), stops.end(), chunk.id) != stops.end()) break;
            LogFormat("%d.Chunk (skipped)\n", visit);
            total += static_cast<long long>(chunk.length);
        }
    };
    while (i < count) {
        const auto& [visit, chunk] = storedChunks_[i];
        total += static_cast<long long>(chunk.length);
        if (chunk.id == KvChunk::PropObj) {
            // Looks the object up by chunk number, not by id from the chunk's bytes, which are not
            // decoded a second time. A chunk without an entry is written as it is.
            const auto def = propertyDefinitions_.find(visit);
            if (def != propertyDefinitions_.end()) {
                const PropertyObjRecord& record = propertyRecords_[def->second];
                if (record.useCount == 0) {
                    LogFormat("%d.Chunk (skipped) PropObj (nChunk = %d)\n", visit, record.definition);
                    // Steps past the object's own chunk first. Its id is among the stops, so
                    // skipRun would otherwise end at once and the main loop would meet the same
                    // chunk forever.
                    ++i;
                    skipRun({KvChunk::PropObj, KvChunk::ArrObj, KvChunk::InsertTrack});
                    continue;
                }
            }
        } else if (chunk.id == KvChunk::ArrObj) {
            const auto def = arrangeDefinitions_.find(visit);
            if (def != arrangeDefinitions_.end()) {
                const ArrangeObjRecord& record = arrangeRecords_[def->second];
                if (record.useCount == 0) {
                    LogFormat("%d.Chunk (skipped) ArrObj (nChunk = %d)\n", visit, record.definition);
                    ++i;
                    skipRun({KvChunk::ArrObj, KvChunk::InsertTrack});
                    continue;
                }
            }
        }
        if (!out.Add(chunk.offset, chunk.length)) return false;
        written += static_cast<long long>(chunk.length);
        LogFormat("%d.Chunk (Written)\n", visit);
        ++i;
    }
    // The tail is not among the stored chunks and is added here. The last run is still only
    // collected at this point, so without the Flush it would be missing from the file.
    if (!out.Add(tailOffset_, tailLength_) || !out.Flush()) return false;
    LogFormat("Total size = %lld  Written Size = %lld\n", total, written);
    if (log_ != nullptr) std::fflush(log_);
    return true;
}

// ---------------------------------------------------------------- reading loop

int DumpChunks(const unsigned char* image, std::size_t size, CChunkCleaner& cleaner) {
    // With size 0 the loop ends at its first test, before anything is read through the null
    // pointer.
    if (image == nullptr) size = 0;
    cleaner.SetSource(image, size);
    int n = 0;
    long long total = 0;
    std::size_t p = 0;
    for (;;) {
        ++n;
        cleaner.LogFormat("chunkBegin = %lld\n", static_cast<long long>(p));
        // Fewer than two bytes left is the regular end, for an empty image too, and leads on to
        // OnFinish. Two or more bytes that do not make a full header are damage. The subtraction
        // relies on p never passing size.
        if (size - p < 2) {
            cleaner.LogText(" Reading of id failed !!!!\n");
            break;
        }
        if (size - p < KvChunk::kHeaderSize) {
            cleaner.LogText(" Reading of size failed !!!!\n");
            // A result of 0 leaves without OnFinish: uses by parents are not counted then, and the
            // cleaner is not ready for WriteCorrected.
            return 0;
        }
        const std::uint16_t id = kv::LeU16(image + p);
        const std::uint32_t sizeField = kv::LeU32(image + p + 2);
        const bool known = IsDocumentChunk(id);
        std::size_t length = 0;
        if (known) {
            cleaner.LogFormat("%d.Chunk: size = %d  id = %x ", n, static_cast<std::int32_t>(sizeField), id);
            // The kind has to be set before the read, as OnParameter uses it while ReadMixChunkAt
            // is running.
            if (id == KvChunk::ParamInt) cleaner.SetParamType(0);
            if (id == KvChunk::ParamDouble) cleaner.SetParamType(1);
            if (id == KvChunk::ParamString) cleaner.SetParamType(2);
            const MixChunkStep step = ReadMixChunkAt(image, size, p, cleaner);
            if (step.status != MixChunkStep::Status::Read) {
                cleaner.LogText(" Reading failed !!!!\n");
                return 0;
            }
            // The length of a document chunk is what the reader consumed, not what the size field
            // says; the field is only logged and stored.
            length = step.end - p;
        } else {
            cleaner.LogFormat("%d.Chunk: size = %d  id = %x (unknown) \n", n, static_cast<std::int32_t>(sizeField), id);
            // A size that would stand still, go back or run past the file is damage.
            if (sizeField < KvChunk::kHeaderSize || sizeField > size - p) {
                cleaner.LogText(" Reading failed !!!!\n");
                return 0;
            }
            // The size of a foreign chunk includes its header: one at 100 with size 40 is followed
            // by the next chunk at 140.
            length = sizeField;
        }
        total += static_cast<long long>(length);
        cleaner.LogFormat("actualChunkSize = %lld\n", static_cast<long long>(length));
        if (!known) cleaner.CountForeignChunk();
        // Stored after the read, so that the chunk gets the number its handler used. Stored
        // earlier, it would carry another number than the one Define noted, and WriteCorrected
        // would not find the object.
        cleaner.StoreChunk(RawChunk{id, sizeField, p, length});
        p += length;
        // The loop chunk closes the song. As p has already moved past it, the tail begins right
        // behind it and may be empty.
        if (id == KvChunk::Loop) {
            // What follows the song (the embedded waves) travels unread.
            cleaner.SetTail(p, size - p);
            break;
        }
    }
    cleaner.LogFormat("Actual length read = %lld\n", total);
    return cleaner.OnFinish();
}

}  // namespace kv::mixtools
