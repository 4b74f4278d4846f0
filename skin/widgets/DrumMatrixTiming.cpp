// The step matrix's running column: from its own clock (StartMe, then PlayMe
// once a main-loop pass) or from the host's play position (PlayMeExtern). The
// column changes only how cells look, never a cell's value; nothing is drawn
// unless the column number changes. Tempo 0, a grid without columns and a
// bar width of 0 show no column and never divide by zero.
#include <algorithm>
#include <cmath>

#include "skin/widgets/StepClock.h"
#include "skin/widgets/ZkDrumMatrix.h"

namespace kv::skin {

void ZkDrumMatrix::SetStepLength() {
    // One bar of four beats spans all columns.
    stepLength_ = (tempo_ != 0 && Cols() > 0) ? 240.0 / tempo_ * 1000.0 / Cols() : 0.0;
}

void ZkDrumMatrix::PaintColumn(int32_t column, bool highlight) {
    if (column < 1 || column > Cols()) return;
    // A redraw: the column's notes stay as they are.
    for (int32_t y = 1; y <= Rows(); ++y)
        if ((CellAt(column, y) & (kSet | kMarked)) != 0) RefreshCell(column, y, highlight, true);
}

void ZkDrumMatrix::ChangeColumn(int32_t column) {
    if (column == runningColumn_) return;
    if (runningColumn_ != 0) PaintColumn(runningColumn_, false);
    runningColumn_ = column;
    PaintColumn(column, true);
}

void ZkDrumMatrix::SetBPMZahl(int32_t BPMs) {
    if (BPMs == tempo_) return;
    tempo_ = BPMs;
    SetStepLength();
    // As many steps have passed at the new tempo as at the one StartMe saw,
    // so the column stays where it is.
    if (running_ && BPMs != 0) startTime_ = RescaledStart(Now(), baseTime_, baseTempo_, BPMs);
}

int32_t ZkDrumMatrix::StartMe(int32_t time) {
    startTime_ = startTime_ == 0 ? Now() : uint32_t(time);
    baseTime_ = startTime_;
    baseTempo_ = tempo_;
    running_ = true;
    return int32_t(startTime_);
}

void ZkDrumMatrix::StopMe() {
    startTime_ = 0;
    running_ = false;
    // The number stays, so the same column is not drawn again at the next start.
    PaintColumn(runningColumn_, false);
}

void ZkDrumMatrix::PlayMe() {
    if (stepLength_ <= 0.0) {
        ChangeColumn(0);
        return;
    }
    // A step shorter than a millisecond (a tempo far beyond any song) still counts as one.
    const int64_t s = std::max<int64_t>(1, int64_t(std::nearbyint(stepLength_)));
    // The clock wraps: the time since the start is a signed 32-bit difference.
    const int64_t e = int32_t(Now() - startTime_);
    // Truncating division: a start time still ahead gives column 1 within
    // one step of it and no column before that.
    ChangeColumn(int32_t(((e - e % s) / s) % Cols() + 1));
}

void ZkDrumMatrix::PlayMeExtern(double time, double taktbreite) {
    if (taktbreite == 0.0 || !std::isfinite(time) || !std::isfinite(taktbreite)) return;
    running_ = true;
    if (const int32_t column = StepOfPosition(time, taktbreite, Cols()); column != 0) ChangeColumn(column);
    running_ = false;
}

void ZkDrumMatrix::PlayElement(int32_t spalte) { ChangeColumn(spalte); }

}  // namespace kv::skin
