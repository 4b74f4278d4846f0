#pragma once
// A loaded wave as the edit lists use it: the wave file's image and format,
// its peak pyramid and (for density displays) its coverage cache, counted by the segments that refer to it. When the
// last reference goes, the store that made the source is told, so that it closes the file (and deletes it when it was
// one of the editor's temporary files).

#include <cstdint>
#include <memory>

#include "activex/waveeditor/wave/CoverageCache.h"
#include "activex/waveeditor/wave/PeakPyramid.h"
#include "activex/waveeditor/wave/WaveFile.h"

namespace kv::waveeditor {

class CWaveStore;

class CWaveSource {
public:
    CWaveSource(CWaveStore* store, int storeIndex, int containerIndex, std::shared_ptr<const CWaveFile> file);
    CWaveSource(const CWaveSource&) = delete;
    CWaveSource& operator=(const CWaveSource&) = delete;

    const CWaveFile& File() const { return *file_; }
    bool IsStereo() const { return file_->IsStereo(); }
    int Channels() const { return file_->Channels(); }
    int SampleRate() const { return file_->Rate(); }
    std::int64_t Frames() const { return file_->Frames(); }
    int StoreIndex() const { return storeIndex_; }
    int ContainerIndex() const { return containerIndex_; }
    int Uses() const { return uses_; }

    // The pyramid, and the coverage for rows when asked; false when the
    // memory cannot be had.
    bool BuildPyramid(bool buildCoverage, int rows);
    // False when rows is already in force or the memory cannot be had.
    bool BuildCoverage(int rows) { return coverage_.Build(*file_, rows); }
    const PeakPyramid& Pyramid() const { return pyramid_; }
    const CoverageCache& Coverage() const { return coverage_; }

    void AddUse() { ++uses_; }
    // The last use tells the store (while the store is still there).
    void DropUse();
    // The store is going away: nothing is told any more.
    void Detach() { store_ = nullptr; }

private:
    CWaveStore* store_;
    int storeIndex_;
    int containerIndex_;
    std::shared_ptr<const CWaveFile> file_;
    PeakPyramid pyramid_;
    CoverageCache coverage_;
    int uses_ = 0;
};

// A counted reference to a source; copies count, null is allowed. The source
// stays alive (its image too) as long as any reference exists, even past the
// store's CloseAll.
class SourceRef {
public:
    SourceRef() = default;
    explicit SourceRef(std::shared_ptr<CWaveSource> source) : source_(std::move(source)) {
        if (source_) source_->AddUse();
    }
    SourceRef(const SourceRef& other) : SourceRef(other.source_) {}
    SourceRef(SourceRef&& other) noexcept : source_(std::move(other.source_)) {}
    SourceRef& operator=(SourceRef other) noexcept {
        std::swap(source_, other.source_);
        return *this;
    }
    ~SourceRef() {
        if (source_) source_->DropUse();
    }

    CWaveSource* get() const { return source_.get(); }
    CWaveSource* operator->() const { return source_.get(); }
    const CWaveSource& operator*() const { return *source_; }
    explicit operator bool() const { return source_ != nullptr; }
    friend bool operator==(const SourceRef& a, const SourceRef& b) { return a.source_ == b.source_; }

private:
    std::shared_ptr<CWaveSource> source_;
};

}  // namespace kv::waveeditor
