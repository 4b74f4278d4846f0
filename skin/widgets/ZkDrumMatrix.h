#pragma once
// The step matrix (type keyword DRUMMATRIX): a grid of steps (columns) by
// keys or pads (rows) drawn from skin pictures, each cell a bit set (set,
// tied to the next step, accent, slide up, slide down). The user switches
// cells by clicking, paints them by dragging and toggles the note attributes
// with shortcuts; every change goes to the host as a matrix event, and the
// host writes cells back with SetMatrixElement. A running column, from the
// element's own clock or the host's play position, shows the step playing.
//
// Every cell change is drawn as partial copies into the scene's picture, each
// invalidating only its own rectangle; only Paint draws the whole grid. A
// repaint never changes a cell's note: the one-note-a-column rule of a
// monophone grid applies only when a cell is set.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/widgets/DrumMatrixGeometry.h"
#include "skin/widgets/MusicWidget.h"

namespace kv::skin {

class ZkDrumMatrix : public MusicWidget {
public:
    // Cell bits.
    static constexpr int32_t kSet = 1, kMarked = 2, kConnect = 4, kAccent = 8, kSlideUp = 16, kSlideDown = 32;
    // Kinds of change a matrix event reports.
    static constexpr int32_t kKindCell = 0, kKindConnect = 1, kKindAccent = 2, kKindSlideUp = 4, kKindSlideDown = 8;

    ZkDrumMatrix();
    ~ZkDrumMatrix() override;

    void CreateElement(ZkElementContext& context) override;
    bool IsInside(int32_t x, int32_t y) const override;
    // A press on a cell toggles it and reports it; a press inside the element
    // but beside every cell is taken and changes nothing.
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    // One drag step while a button stays down: the cell under the pointer
    // takes the value the press gave.
    void DoMatrixControl(int32_t mausx, int32_t mausy) override;
    void ShortcutEvent(std::string& message, int32_t& Button, int32_t& Shift, int32_t& x, int32_t& y) override;
    // Host writes; no event for the written cell itself.
    int32_t SetMatrixElement(int32_t x, int32_t y, int32_t status) override;
    int32_t GetMatrixElement(int32_t x, int32_t y) override;
    // Every cell to 0, without events.
    void ResetMe() override;
    void Paint() override;
    void PaintSilent(int32_t& State) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void UnloadAll() override;

    // ---- the running column (own clock or host position)
    void SetBPMZahl(int32_t BPMs) override;
    // Starts the own clock now when stopped, else re-synchronises it to time.
    int32_t StartMe(int32_t time) override;
    void StopMe() override;
    void PlayMe() override;
    void PlayMeExtern(double time, double taktbreite) override;
    void PlayElement(int32_t spalte);

    // ---- read by tests and benchmarks
    const DrumMatrixGeometry& Geometry() const { return geometry_; }
    int32_t Cols() const { return geometry_.cols; }
    int32_t Rows() const { return geometry_.rows; }
    bool Monophone() const { return monophone_; }
    bool NoTouch() const { return notouch_; }
    DrumMatrixGeometry::Cell CurrentCell() const { return {cx_, cy_}; }
    int32_t RunningColumn() const { return runningColumn_; }
    int32_t Tempo() const { return tempo_; }
    double StepLength() const { return stepLength_; }
    uint32_t StartTime() const { return startTime_; }
    bool Running() const { return running_; }

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;

private:
    enum Attribute : uint8_t { kAccentAttr, kConnectAttr, kSlideUpAttr, kSlideDownAttr, kAttributes };
    enum Look : uint8_t { kLookPassive, kLookRollover, kLookActive, kLooks };
    struct Overlay {
        bool enabled = false;
        int32_t left = 0, top = 0;  // offset from the cell's corner, pixels
        std::array<std::unique_ptr<ZkBitmap>, kLooks> pictures;
    };

    bool InGrid(int32_t x, int32_t y) const { return x >= 1 && x <= Cols() && y >= 1 && y <= Rows(); }
    int32_t& Cell(int32_t x, int32_t y) { return cells_[size_t(y) * size_t(Cols() + 1) + size_t(x)]; }
    int32_t CellAt(int32_t x, int32_t y) const { return cells_[size_t(y) * size_t(Cols() + 1) + size_t(x)]; }
    bool Hit(int32_t x, int32_t y);
    // Brings a cell to its canonical form, applies the neighbour rules and
    // draws it. keepColumn: a redraw, which leaves the other cells of a
    // monophone column alone.
    void RefreshCell(int32_t x, int32_t y, bool highlight, bool keepColumn);
    void DrawCell(int32_t x, int32_t y, bool highlight);
    void Raise(int32_t x, int32_t y, int32_t kind);
    void ToggleConnect();
    void ToggleAccent();
    void ToggleSlide(int32_t bit, int32_t otherBit, int32_t kind);
    void PaintColumn(int32_t column, bool highlight);
    void ChangeColumn(int32_t column);
    void SetStepLength();
    void ApplyNumber(const std::string& name, const std::string& value);

    DrumMatrixGeometry geometry_;
    std::vector<int32_t> cells_;
    std::array<Overlay, kAttributes> overlays_;
    bool monophone_ = false;
    bool notouch_ = false;
    int32_t cx_ = 0, cy_ = 0;
    int32_t dragValue_ = 0;

    int32_t tempo_ = 0;
    double stepLength_ = 0;  // 0: no usable step length (tempo 0 or no columns)
    uint32_t startTime_ = 0;
    uint32_t baseTime_ = 0;
    int32_t baseTempo_ = 0;
    bool running_ = false;
    int32_t runningColumn_ = 0;
};

}  // namespace kv::skin
