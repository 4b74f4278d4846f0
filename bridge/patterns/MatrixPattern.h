#pragma once
// The base of the step-matrix generators: a generator owns one track of the
// song and shows one of its clips, the current clip (the one starting at the
// bar the song is at), as a grid of cell words, rows by columns of sixteenth
// steps. The grid follows the current clip's strokes; the first edit of an
// empty bar makes a one-bar clip there.
//
// Thread rule: the user-interface thread only.

#include <cstdint>
#include <vector>

#include "bridge/patterns/TrackObject.h"

class MatrixPattern : public TrackObject {
public:
    // Stored cell bits.
    static constexpr std::int32_t kCellStroke = 1;
    static constexpr std::int32_t kCellAccent = 8;
    static constexpr std::int32_t kCellSlideUp = 0x10;
    static constexpr std::int32_t kCellSlideDown = 0x20;
    // Reported only: the start cell of a stroke longer than one step, and the
    // word of the cells it covers further on (the last one reads kCellStroke).
    static constexpr std::int32_t kCellTied = 4;
    static constexpr std::int32_t kCellInner = kCellStroke | kCellTied;

    MatrixPattern(const KVGUID& trackType, const KVGUID& clipType, const KVGUID& strokeType, int rows, int columns);

    // ---- virtual operations of the track base
    int RemoveClip(void* clipHandle, bool destroy, bool remove) override;
    int MoveClip(void* clipHandle, double position, double length, double offset) override;
    int ExportClip(const char* path, double position) override;
    // Also shows the clip when it lies at the bar the generator shows.
    void AdoptEntry(void* clipEntry) override;
    // Makes a one-bar clip at the current position when there is none; true
    // when one was made. Throws when the document fails.
    virtual bool EnsureClip();

    // A new song: the generator's track joins the song at its end. 0 or -1.
    int CreateInDocument();
    // After a load: the models follow the song's track at that top-level index. 0 or -1.
    int ReloadFromDocument(int topLevelIndex);
    // Forgets the track and every clip model without touching the document
    // (before the song is emptied).
    virtual void DropModels();

    int SetCurrentPosition(double position);
    int Rebuild();
    int ClearCells(bool release);
    int ClearMatrix();
    // rows x columns words into the destination; -1 (and nothing written) when
    // the grid is smaller than asked or the arguments are no grid at all.
    int GetMatrixState(std::int32_t* destination, int rows, int columns);
    // 0 and the value, 1 and NO_VALUE when the stroke has no such value, -1.
    int GetStrokeParam(int index, double& out, int row, int column);
    // The start column of the stroke covering the cell, or -1.
    int StrokeStartAt(int row, int column) const;
    bool IsCellSet(int row, int column) const;
    int Play();
    int Stop();

    // The editing controller reports strokes the document put back or took away.
    void OnStrokeInserted(void* clipHandle, void* strokeEntry, bool replace);
    void OnStrokeRemoved(void* clipHandle, void* strokeObject);

    void SetChangeFlag(std::int32_t* flag) { changeFlag_ = flag; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool InGrid(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < columns_; }
    bool HasTrack() const { return track != nullptr; }

protected:
    std::int32_t& Cell(int row, int column) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    std::int32_t Cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    void ZeroCells();
    void RaiseChange();
    StrokeRecord* StrokeAt(int row, int column) const;

private:
    const int rows_;
    const int columns_;
    std::vector<std::int32_t> cells_;
    std::int32_t* changeFlag_ = nullptr;
    int nameCounter_ = 0;
};
