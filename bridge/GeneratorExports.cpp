// Generator exports: the hyper, bass and groove step grids, their clips and
// their playing. Every edit of a grid is one undo step.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
// Runs the call on a generator that has its track; `refused` without one.
template <class Generator, class Result, class Body>
Result OnGenerator(Generator* g, Result refused, Body body, const char* where = __builtin_FUNCTION()) {
    // The null test comes first, so HasTrack is never asked of a missing generator. `where` is
    // read at the place that calls OnGenerator: for the helpers below, a fault is logged under the
    // helper's name, such as GridEdit or ClearMatrix, and not under the export's.
    return Guarded(
        refused, [&]() -> Result { return g != nullptr && g->HasTrack() ? body(*g) : refused; }, where);
}

// Cell edits: checked before the undo step opens, so a refused call records nothing.
template <class Generator, class Edit>
int GridEdit(Generator* g, int row, int column, Edit edit) {
    return OnGenerator(g, -1, [&](Generator& generator) {
        // The cell must lie in the grid before `edit` runs, so the lambdas handed in can use row
        // and column without testing them again.
        if (!generator.InGrid(row, column)) return -1;
        // The scope lives until `edit` has returned, so all that one call changes in the document
        // belongs to the same undo step.
        DocEditScope scope(true);
        return edit(generator);
    });
}

int KeyToggle(KeyMatrixPattern* g, int row, int column, int on) {
    // Any `on` other than 0 counts as on. The pattern's answer is handed to the caller unchanged,
    // unlike in KeyConnect and SlideToggle.
    return GridEdit(g, row, column, [&](KeyMatrixPattern& p) { return p.KeyToggle(row, column, on != 0, 1.0); });
}
int KeyConnect(KeyMatrixPattern* g, int row, int column, int connect) {
    return GridEdit(g, row, column, [&](KeyMatrixPattern& p) {
        const int r = p.KeyConnect(row, column, connect != 0);
        // Only success or failure is told: a positive answer of the pattern becomes 0, a negative
        // one -1.
        return r < 0 ? -1 : 0;
    });
}
int AccentToggle(KeyMatrixPattern* g, int row, int column) {
    return GridEdit(g, row, column, [&](KeyMatrixPattern& p) { return p.AccentToggle(row, column); });
}
// `slide` carries the direction: the bass exports pass 1 for up and -1 for down.
int SlideToggle(KeyMatrixPattern* g, int row, int column, int slide) {
    return GridEdit(g, row, column, [&](KeyMatrixPattern& p) {
        const int r = p.SlideToggle(row, column, slide);
        return r < 0 ? -1 : 0;
    });
}

// 0 and the value truncated, 1 and 0 when the stroke has none, -1.
int StrokeValue(KeyMatrixPattern* g, int row, int column, int index, std::int32_t* out) {
    return OnGenerator(g, -1, [&](KeyMatrixPattern& p) {
        // On this refusal, and on a negative answer below, `*out` is left untouched, so the caller
        // may read it only when the result is 0 or 1.
        if (!p.InGrid(row, column) || out == nullptr) return -1;
        double v = NO_VALUE;
        const int r = p.GetStrokeParam(index, v, row, column);
        // From here `*out` is always written. The cast cuts toward zero: 2.7 gives 2 and -1.9
        // gives -1. Converting a double outside the range of int32 is undefined, and so is
        // converting a NaN; the limit of 2e9 lies just inside 2147483647, and a value such as 3e9
        // is stored as 0 while the result stays 0.
        if (r < 0) return -1;
        *out = r == 0 && std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<std::int32_t>(v) : 0;
        return r;
    });
}

int ClearMatrix(MatrixPattern* g) {
    // No cell is involved, so there is nothing to check beyond the track, and the undo step opens
    // at once.
    return OnGenerator(g, -1, [&](MatrixPattern& p) {
        DocEditScope scope(true);
        return p.ClearMatrix();
    });
}

int MatrixState(MatrixPattern* g, std::int32_t* destination, int rows, int columns) {
    // Reading the state opens no undo step. The pattern's own answer is the result.
    return OnGenerator(g, -1, [&](auto& p) { return p.GetMatrixState(destination, rows, columns); });
}

int PlayGenerator(MatrixPattern* g, int on) {
    // One function serves both directions: the Stop exports call it with 0, and any other number
    // starts playing.
    return OnGenerator(g, -1, [&](MatrixPattern& p) { return on != 0 ? p.Play() : p.Stop(); });
}

int ExportGenerator(MatrixPattern* g, const char* path) {
    // Refused before the generator is looked at, so an empty path gives -1 whatever state the
    // generator is in.
    if (path == nullptr || *path == '\0') return -1;
    return OnGenerator(g, -1, [&](MatrixPattern& p) { return p.ExportClip(path, -1.0); });
}

int PreviewGenerator(MatrixPattern* g) {
    return OnGenerator(g, -1, [&](MatrixPattern& p) {
        // A generator without a current clip has nothing to preview; that counts as success, and
        // the document is not called.
        if (p.currentClip == nullptr) return 0;
        CurrentDoc().Preview(p.track, p.currentClip->clip);
        return 0;
    });
}

int CreateGeneratorClip(MatrixPattern* g, float position, const char* name, const char* path, int isFile, int colour,
                        int leftOffset, int leftLength, int rightOffset, int rightLength) {
    return OnGenerator(g, -1, [&](MatrixPattern& p) {
        // Both tests are needed: a NaN compares false with `< 0.0f`, and an infinity passes it.
        // They stand before the scope, so a refused position opens no undo step.
        if (!std::isfinite(position) || position < 0.0f) return -1;
        DocEditScope scope(true);
        // Null texts become empty ones. The four numbers at the end go in as offset, length,
        // offset, length; all are ints, so the compiler would not notice two of them swapped.
        ClipRecord* made = p.CreateClip(position, 4.0, 0.0, name != nullptr ? name : "", path != nullptr ? path : "",
                                        isFile != 0, colour, leftOffset, leftLength, rightOffset, rightLength, -1);
        // A clip that could not be made ends the call here, before Rebuild.
        if (made == nullptr) return -1;
        // Still within the scope, so whatever Rebuild changes in the document falls into the same
        // undo step as the new clip.
        p.Rebuild();
        return 0;
    });
}

// The step of the bar the engine plays: the place in the bar cut to two
// decimals of a beat and then down to a quarter beat.
// -1 without an engine or a position.
int PlayedStep() {
    // The player is asked for at each call, since there may be none; the -1 then reaches
    // GroovePadInMatrixToggle, which refuses the edit.
    IPlayer* player = EnginePlayer();
    if (player == nullptr) return -1;
    const double p = player->GetPosition();
    if (!std::isfinite(p)) return -1;
    // The place in a bar of four beats. Rounding down, not toward zero, keeps it from going
    // negative before the song's start: p = -1 gives -1 + 4 = 3. For p = 9.3 it is 9.3 - 8 = 1.3.
    const double f = p - std::floor(p / 4.0) * 4.0;
    const double whole = std::floor(f);
    // The 1e-9 makes up for products that fall just short of a whole number: 0.29 * 100 is
    // 28.999999999999996 in doubles and would be cut to 28 without it. For 1.3 this gives 0.30.
    const double hundredths = std::floor((f - whole) * 100.0 + 1e-9) / 100.0;
    // Continuing with 1.3: 0.30 * 4 = 1.2, cut to 1, which is a quarter beat, so q = 1.25.
    const double q = whole + std::floor(hundredths * 4.0 + 1e-9) * 0.25;
    // Four steps to a beat: 1.25 * 4 gives step 5. The clamp matters at the bar's edge: for p =
    // -1e-20 the sum above rounds to exactly 4.0, which would be step 16, one past the last.
    return std::clamp(static_cast<int>(q * 4.0 + 1e-9), 0, 15);
}
}  // namespace

// ---- hyper
int HyperKeyToggle(int row, int column, int on) { return KeyToggle(HyperGenerator(), row, column, on); }
int HyperKeyConnect(int row, int column, int connect) { return KeyConnect(HyperGenerator(), row, column, connect); }
int HyperKeyAccentToggle(int row, int column) { return AccentToggle(HyperGenerator(), row, column); }
int HyperGetKeyAccent(int row, int column, std::int32_t* accent) {
    return StrokeValue(HyperGenerator(), row, column, StrokeParam::Accent, accent);
}
int HyperClearMatrix() { return ClearMatrix(HyperGenerator()); }
int HyperGetMatrixState(std::int32_t* destination, int rows, int columns) {
    return MatrixState(HyperGenerator(), destination, rows, columns);
}
int HyperPlay(int on) { return PlayGenerator(HyperGenerator(), on); }
// The same as HyperPlay with 0.
int HyperStop() { return PlayGenerator(HyperGenerator(), 0); }
int HyperPreview() { return PreviewGenerator(HyperGenerator()); }
int HyperExportClip(const char* path) { return ExportGenerator(HyperGenerator(), path); }
int HyperPlayKey(int key) {
    // Playing a key needs a generator with its track but opens no undo step. The hyper generator
    // is also given the engine, which the bass one is not.
    return OnGenerator(HyperGenerator(), -1, [&](auto& p) { return p.HyperPlayKey(key, Engine()); });
}
int HyperCreateNewClip(float position, const char* name, const char* path, int isFile, int colour, int leftOffset,
                       int leftLength, int rightOffset, int rightLength) {
    return CreateGeneratorClip(HyperGenerator(), position, name, path, isFile, colour, leftOffset, leftLength,
                               rightOffset, rightLength);
}

// ---- bass
int BassKeyToggle(int row, int column, int on) { return KeyToggle(BassGenerator(), row, column, on); }
int BassKeyConnect(int row, int column, int connect) { return KeyConnect(BassGenerator(), row, column, connect); }
int BassKeyAccentToggle(int row, int column) {
    const int r = AccentToggle(BassGenerator(), row, column);
    // Positive answers are folded to 0 here, while HyperKeyAccentToggle passes them on, so the two
    // exports may answer differently for the same kind of edit. BassClearMatrix and
    // HyperClearMatrix differ in the same way.
    return r < 0 ? -1 : 0;
}
int BassGetKeyAccent(int row, int column, std::int32_t* accent) {
    return StrokeValue(BassGenerator(), row, column, StrokeParam::Accent, accent);
}
int BassGetKeySlide(int row, int column, std::int32_t* slide) {
    // The same reading as the accent, with another stroke parameter: 0 with the value, 1 when the
    // stroke has none, -1 when refused.
    return StrokeValue(BassGenerator(), row, column, StrokeParam::Slide, slide);
}
int BassKeySlideUpToggle(int row, int column) { return SlideToggle(BassGenerator(), row, column, 1); }
int BassKeySlideDownToggle(int row, int column) { return SlideToggle(BassGenerator(), row, column, -1); }
int BassClearMatrix() {
    const int r = ClearMatrix(BassGenerator());
    return r < 0 ? -1 : 0;
}
int BassGetMatrixState(std::int32_t* destination, int rows, int columns) {
    return MatrixState(BassGenerator(), destination, rows, columns);
}
int BassSetCurrentSample(int position) {
    return OnGenerator(BassGenerator(), -1, [&](KeyMatrixPattern& p) {
        // Only a negative position is refused here; an upper limit is left to SetCurrentPosition.
        if (position < 0) return -1;
        return p.SetCurrentPosition(position);
    });
}
int BassPlay(int on) { return PlayGenerator(BassGenerator(), on); }
int BassPreview() { return PreviewGenerator(BassGenerator()); }
int BassExportClip(const char* path) { return ExportGenerator(BassGenerator(), path); }
int BassPlayKey(int key) {
    return OnGenerator(BassGenerator(), -1, [&](auto& p) { return p.BassPlayKey(key); });
}
int BassCreateNewClip(float position, const char* name, const char* path, int isFile, int colour, int leftOffset,
                      int leftLength, int rightOffset, int rightLength) {
    return CreateGeneratorClip(BassGenerator(), position, name, path, isFile, colour, leftOffset, leftLength,
                               rightOffset, rightLength);
}

// ---- groove
int GroovePadInMatrixToggle(int row, int column, int on) {
    return OnGenerator(GrooveGenerator(), -1, [&](GroovePattern& p) {
        // A negative column stands for the step being played now; GroovePlayPad uses this to
        // record.
        const int step = column < 0 ? PlayedStep() : column;
        // PlayedStep found no engine or no usable position, so there is no cell to write.
        if (step < 0) return -1;
        // The row has to be a row of the grid and also the number of an existing pad. GridEdit is
        // not used because of this second condition and the step worked out above; as there, the
        // tests come before the scope.
        if (!p.InGrid(row, step) || row >= p.PadCount()) return -1;
        DocEditScope scope(true);
        return p.PadToggle(row, step, on != 0);
    });
}
int GrooveClearMatrix() { return ClearMatrix(GrooveGenerator()); }
int GrooveGetMatrixState(std::int32_t* destination, int rows, int columns) {
    return MatrixState(GrooveGenerator(), destination, rows, columns);
}
int GroovePlay(int on) { return PlayGenerator(GrooveGenerator(), on); }
int GrooveStop() { return PlayGenerator(GrooveGenerator(), 0); }
int GroovePreview() { return PreviewGenerator(GrooveGenerator()); }
int GrooveExportClip(const char* path) { return ExportGenerator(GrooveGenerator(), path); }
int GrooveCreateNewClip(float position, int colour) {
    // The groove clip gets no name or path of its own and zero for all offsets and lengths; the
    // caller chooses only place and colour.
    return CreateGeneratorClip(GrooveGenerator(), position, "", "", 1, colour, 0, 0, 0, 0);
}

// ---- generator defaults and flags
// Other numbers and generators that do not exist take nothing.
int SetMatrixDefaultColor(int generator, int colourIndex) {
    return Guarded(-1, [&] {
        // Guarded is used directly, so the generator needs no track: the colour is only stored in
        // it, without an undo step.
        if (MatrixPattern* g = GeneratorByNumber(generator)) g->colourIndex = colourIndex;
        return 0;
    });
}

int SetMatrixDefaultSound(int generator, const char* name, const char* path, int isWave, int leftOffset, int leftLength,
                          int rightOffset, int rightLength, double length, int blockId) {
    if (!AllFinite(length)) return -1;
    return Guarded(-1, [&] {
        // Only 1 and 2 have a default sound here. Any other number, or a generator that does not
        // exist, answers 0 and changes nothing.
        KeyMatrixPattern* g = generator == 1 ? HyperGenerator() : generator == 2 ? BassGenerator() : nullptr;
        if (g == nullptr) return 0;
        // A length below 4 counts bars.
        const double beats = length >= 0.0 && length < 4.0 ? length * 4.0 : length;
        // With the conversion above a length of 2 becomes 8 beats and 3.5 becomes 14, while 4
        // stays 4 beats and a negative length is passed on as it is. Mind the order:
        // SetDefaultSound takes both offsets first and then both lengths, whereas SetSound takes
        // offset and length side by side.
        return g->SetDefaultSound(name != nullptr ? name : "", path != nullptr ? path : "", isWave != 0, leftOffset,
                                  rightOffset, leftLength, rightLength, beats, blockId);
    });
}

namespace {
int SetGeneratorSound(KeyMatrixPattern* g, const char* name, const char* path, int isFile, int leftOffset,
                      int leftLength, int rightOffset, int rightLength, int blockId) {
    return OnGenerator(g, -1, [&](KeyMatrixPattern& p) {
        // Setting the sound is an undo step, unlike setting the default sound above.
        DocEditScope scope(true);
        p.SetSound(name != nullptr ? name : "", path != nullptr ? path : "", isFile != 0, leftOffset, leftLength,
                   rightOffset, rightLength, blockId);
        return 0;
    });
}
}  // namespace

int HyperSetSound(const char* name, const char* path, int isFile, int leftOffset, int leftLength, int rightOffset,
                  int rightLength, int blockId) {
    return SetGeneratorSound(HyperGenerator(), name, path, isFile, leftOffset, leftLength, rightOffset, rightLength,
                             blockId);
}
int BassSetSound(const char* name, const char* path, int isFile, int leftOffset, int leftLength, int rightOffset,
                 int rightLength, int blockId) {
    return SetGeneratorSound(BassGenerator(), name, path, isFile, leftOffset, leftLength, rightOffset, rightLength,
                             blockId);
}

int SetSceneClipFlags(std::int32_t* hyperFlag, std::int32_t* bassFlag, std::int32_t* grooveFlag) {
    // A generator that does not exist is passed over and its flag is not used; the answer is 0 all
    // the same. Having a track is not required.
    if (HyperGenerator() != nullptr) HyperGenerator()->SetChangeFlag(hyperFlag);
    if (BassGenerator() != nullptr) BassGenerator()->SetChangeFlag(bassFlag);
    if (GrooveGenerator() != nullptr) GrooveGenerator()->SetChangeFlag(grooveFlag);
    return 0;
}

// ---- groove pads (0-15; the settings are the song's, not undo steps)
namespace {
constexpr int kPads = GroovePattern::kPads;

template <class Body>
int PadSetting(int index, Body body) {
    return OnGenerator(GrooveGenerator(), -1, [&](GroovePattern& p) {
        // The index is tested against the fixed number of pads and against the pads there are at
        // present, so the bodies below can use it as it stands. No scope is opened, which keeps
        // pad settings out of the undo steps.
        if (index < 0 || index >= kPads || index >= p.PadCount()) return -1;
        return body(p);
    });
}

// Serves the three getters that answer a double; `id` picks the setting. Refusal is -1.0.
double PadDouble(int index, const KVGUID& id) {
    return OnGenerator(GrooveGenerator(), -1.0, [&](GroovePattern& p) {
        if (index < 0 || index >= kPads) return -1.0;
        return p.PadSoundDouble(index, id);
    });
}
}  // namespace

int GrooveSetPadSound(int index, const char* name, const char* path, int isFile, int length, int leftOffset,
                      int leftLength, int rightOffset, int rightLength, int blockId) {
    return PadSetting(index, [&](GroovePattern& p) {
        return p.SetPadSound(index, name != nullptr ? name : "", path != nullptr ? path : "", isFile != 0, length,
                             leftOffset, leftLength, rightOffset, rightLength, blockId);
    });
}
int GroovePadFx(int index, int on) {
    return PadSetting(index, [&](GroovePattern& p) { return p.SetPadEffect(index, on != 0); });
}
int GrooveGetPadFX(int index) {
    return PadSetting(index, [&](GroovePattern& p) { return p.PadSoundInt(index, KvId::PadUseFX); });
}
int GrooveSetPadVolume(int index, double volume) {
    // Tested before the groove generator is looked at, so a NaN never reaches the pad.
    if (!AllFinite(volume)) return -1;
    return PadSetting(index, [&](GroovePattern& p) { return p.SetPadVolume(index, volume); });
}
double GrooveGetPadVolume(int index) { return PadDouble(index, KvId::PadVolume); }
int GrooveSetPadPitch(int index, double x) {
    if (!AllFinite(x)) return -1;
    return PadSetting(index, [&](GroovePattern& p) { return p.SetPadPitch(index, x); });
}
double GrooveGetPadPitch(int index) { return PadDouble(index, KvId::PadPitch); }
int GrooveSetPadPanorama(int index, double x) {
    if (!AllFinite(x)) return -1;
    return PadSetting(index, [&](GroovePattern& p) { return p.SetPadPanorama(index, x); });
}
double GrooveGetPadPanorama(int index) { return PadDouble(index, KvId::PadPanorama); }
int GroovePadReverse(int index, int on) {
    return PadSetting(index, [&](GroovePattern& p) { return p.SetPadReverse(index, on != 0); });
}
int GrooveGetPadReverse(int index) {
    return PadSetting(index, [&](GroovePattern& p) { return p.PadReverse(index); });
}
int RecordPads(int on) {
    return OnGenerator(GrooveGenerator(), -1, [&](GroovePattern& p) {
        // Only a flag is set: nothing is written to the grid until GroovePlayPad finds it raised.
        p.recording = on != 0;
        return 0;
    });
}
int GroovePlayPad(int index) {
    return PadSetting(index, [&](GroovePattern& p) {
        // The pad sounds whether or not recording is on.
        p.PlayPad(index);
        // While recording, the pad is written into the grid at the step the song plays.
        if (p.recording) GroovePadInMatrixToggle(index, -1, 1);
        // The result of writing into the grid is dropped: a pad played while the engine gives no
        // position is not recorded, yet the call answers 0. Each recorded hit opens its own scope
        // in GroovePadInMatrixToggle and is an undo step by itself.
        return 0;
    });
}
