/*
 * Checks the document's editing commands against a deliberately simple model that holds every
 * sample in one vector. The random test sends the same command to both sides and, after each step,
 * compares the answer, the samples, the selection and the depth of undo and redo. The model
 * therefore spells out the exact arithmetic and the refusals expected of the document, and a
 * change to either side must be matched in the other. Two fixed tests then walk through history
 * depth, loading, closing, trimming and channel mismatch with known numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

#include "activex/waveeditor/wave/tests/EditFixture.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using test::IsContiguous;
using test::Ramp;
using Samples = std::vector<std::int16_t>;

// The document's commands on a flat vector of mono samples.
class FlatModel {
public:
    // One undo step: samples and selection travel together, so undo brings back both. The
    // clipboard is left out and survives undo and redo.
    struct State {
        Samples s;
        CSampleRange sel{0, -1};
    };
    State now;
    Samples clip;

    std::int64_t Length() const { return static_cast<std::int64_t>(now.s.size()); }
    // Ranges are half-open, so an end equal to Length() is still valid: {60, 100} fits 100
    // samples, {60, 101} does not.
    bool Valid(const CSampleRange& r) const { return r.IsRange() && r.start >= 0 && r.end <= Length(); }

    // A bad range leaves the earlier clipboard as it was instead of emptying it.
    void Copy(const CSampleRange& r) {
        if (Valid(r)) clip.assign(now.s.begin() + r.start, now.s.begin() + r.end);
    }
    bool Cut(const CSampleRange& r) {
        if (!Valid(r)) return false;
        Push();
        now.s.erase(now.s.begin() + r.start, now.s.begin() + r.end);
        // Length() is already the shortened one here. Cutting {10, 20} from 100 samples puts the
        // cursor at 10; cutting {60, 100} leaves 60 samples, and as 60 is no longer below the
        // length the cursor goes to 0. An end of -1 marks a cursor.
        now.sel = {r.start >= Length() ? 0 : r.start, -1};
        return true;
    }
    // Replaces a valid range or inserts at a cursor, which may stand at Length() to append. The
    // refusals come before Push, so a refused command adds no undo step and keeps redo. Paste,
    // silence, normalise and fade all go through here and so cost one undo step each.
    bool Insert(const Samples& other, const CSampleRange& r) {
        if (other.empty()) return false;
        const bool range = Valid(r);
        const bool cursor = !r.IsRange() && r.start >= 0 && r.start <= Length();
        if (!range && !cursor) return false;
        Push();
        if (range) now.s.erase(now.s.begin() + r.start, now.s.begin() + r.end);
        now.s.insert(now.s.begin() + r.start, other.begin(), other.end());
        // The new material ends up selected, whatever it replaced: 5 samples put over {10, 30}
        // give the selection {10, 15}.
        now.sel = {r.start, r.start + static_cast<std::int64_t>(other.size())};
        return true;
    }
    bool Paste(const CSampleRange& r) { return Insert(clip, r); }
    bool Trim(const CSampleRange& r) {
        // Trimming to the whole wave would change nothing, so it is refused and leaves no undo
        // step.
        if (!Valid(r) || (r.start == 0 && r.end >= Length())) return false;
        Push();
        now.s = Samples(now.s.begin() + r.start, now.s.begin() + r.end);
        now.sel = {0, Length()};
        return true;
    }
    bool SetSilence(const CSampleRange& r) {
        // The new vector is all zeros and as long as the range it replaces, so the length stays
        // the same.
        return Valid(r) && Insert(Samples(static_cast<std::size_t>(r.Length())), r);
    }
    bool InsertSilence(const CSampleRange& r) {
        // Here the range only says how much silence: a cursor at its start is passed on, so
        // nothing is erased and the wave grows by r.Length().
        return Valid(r) && Insert(Samples(static_cast<std::size_t>(r.Length())), {r.start, -1});
    }
    bool Normalize(const CSampleRange& r) {
        if (!Valid(r)) return false;
        int peak = 0;
        for (auto i = r.start; i < r.end; ++i) peak = std::max(peak, std::abs(int{now.s[static_cast<std::size_t>(i)]}));
        // Pure silence has no usable gain and a peak at full scale needs none; both are refused
        // without an undo step.
        if (peak <= 0 || peak >= 32767) return false;
        const auto gain = static_cast<float>(32767.0 / peak);
        // The gain is cut to whole 1/256ths, so the peak can land just below full scale. For a
        // peak of 10000 the gain 3.2767 becomes 838, and 10000 * 838 >> 8 is 32734.
        const int g = static_cast<int>(gain * 256.0f);
        Samples out;
        for (auto i = r.start; i < r.end; ++i)
            out.push_back(static_cast<std::int16_t>(
                std::clamp<std::int64_t>((std::int64_t{now.s[static_cast<std::size_t>(i)]} * g) >> 8, -32768, 32767)));
        return Insert(out, r);
    }
    bool Fade(const CSampleRange& r, bool in) {
        if (!Valid(r)) return false;
        // The level is summed step by step, not computed from the index, so its rounding is part
        // of the expected result. Over 4 samples a fade in uses 0, 0.25, 0.5 and 0.75 and never
        // reaches 1, while a fade out starts at 1 and ends at 0.25. Products are cut toward zero,
        // so -1.5 becomes -1.
        const double step = 1.0 / static_cast<double>(r.Length());
        double x = 0;
        Samples out;
        for (auto i = r.start; i < r.end; ++i, x += step)
            out.push_back(
                static_cast<std::int16_t>(std::trunc((in ? x : 1.0 - x) * now.s[static_cast<std::size_t>(i)])));
        return Insert(out, r);
    }
    bool Undo() { return Move(undo, redo); }
    bool Redo() { return Move(redo, undo); }
    bool Close() {
        if (now.s.empty()) return false;
        Push();
        // Only the samples go; the selection stays as it was, and the test expects the same of the
        // list.
        now.s.clear();
        return true;
    }

    std::deque<State> undo, redo;

private:
    // Must run before a command touches now, since it stores the state to return to. The limit of
    // 11 matches the depth the fixture gives the document's history; the oldest step falls out
    // first.
    void Push() {
        if (undo.size() >= 11) undo.pop_front();
        undo.push_back(now);
        redo.clear();
    }
    // Undo and redo are the same move with the stacks exchanged: the present state goes onto one
    // and the newest state of the other takes its place.
    bool Move(std::deque<State>& from, std::deque<State>& to) {
        if (from.empty()) return false;
        to.push_back(now);
        now = from.back();
        from.pop_back();
        return true;
    }
};

class DocumentPropertyTest : public EditFixture {};

// Random command sequences against the flat model: the list stays gapless,
// its samples, selection and answers follow the model, and undo and redo
// walk the same states.
TEST_F(DocumentPropertyTest, RandomCommandsFollowTheFlatModel) {
    // The fixed seed repeats the same commands on each run, so a sequence and step named in a
    // failure can be found again.
    std::mt19937 rng(20261218);
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    const std::string a = Wave("a.wav", Ramp(700, 1));
    const std::string b = Wave("b.wav", Ramp(300, 5000));
    for (int sequence = 0; sequence < 400; ++sequence) {
        // The list has to be empty before Load, because loading into an empty editor records no
        // undo step and the new model starts with none either.
        doc_.ClearHistory();
        doc_.ClearClipboard();
        list_.Init();
        FlatModel model;
        ASSERT_TRUE(doc_.Load(sequence % 2 ? a : b));
        model.now.s = Flatten(list_);
        model.now.sel = {0, 0};
        for (int step = 0; step < 40; ++step) {
            const std::int64_t len = model.Length();
            CSampleRange sel;
            // One draw in six gives two loose numbers that may be reversed or out of bounds, one
            // gives a cursor, and the other four give a range with its end after its start.
            switch (pick(0, 5)) {
                case 0:
                    sel = {pick(-2, len + 2), pick(-2, len + 2)};
                    break;
                case 1:
                    sel = {pick(0, len), -1};
                    break;
                default: {
                    const auto s = pick(0, std::max<std::int64_t>(len - 1, 0));
                    // The inner max keeps the bounds in order for short waves. With len 0 this
                    // yields {0, 1}, which both sides must refuse.
                    sel = {s, pick(s + 1, std::max(s + 1, len))};
                }
            }
            const int op = static_cast<int>(pick(0, 13));
            bool got = false, want = false;
            switch (op) {
                case 0:
                    doc_.Copy(sel);
                    model.Copy(sel);
                    // Copy's answer is not compared; a wrong clipboard shows up at a later paste.
                    got = want = true;
                    break;
                case 1:
                    got = doc_.Cut(sel, true);
                    want = model.Cut(sel);
                    break;
                case 2:
                    doc_.Copy(sel);
                    model.Copy(sel);
                    got = doc_.Cut(sel, true);
                    want = model.Cut(sel);
                    break;
                case 3:
                case 4:
                    got = doc_.Paste(sel);
                    want = model.Paste(sel);
                    break;
                case 5:
                    got = doc_.Trim(sel);
                    want = model.Trim(sel);
                    break;
                case 6:
                    got = doc_.SetSilence(sel);
                    want = model.SetSilence(sel);
                    break;
                case 7:
                    got = doc_.InsertSilence(sel);
                    want = model.InsertSilence(sel);
                    break;
                case 8:
                    got = doc_.Undo();
                    want = model.Undo();
                    break;
                case 9:
                    got = doc_.Redo();
                    want = model.Redo();
                    break;
                case 10:
                    if (pick(0, 3) == 0) {
                        got = doc_.Normalize(sel, 1.0);
                        want = model.Normalize(sel);
                    } else {
                        // The model takes no counterpart to the second argument, so the samples
                        // must come out the same for each value from 0 to 3.
                        got = doc_.FadeIn(sel, static_cast<int>(pick(0, 3)));
                        want = model.Fade(sel, true);
                    }
                    break;
                case 11:
                    got = doc_.FadeOut(sel, 0);
                    want = model.Fade(sel, false);
                    break;
                case 12: {
                    const bool useA = pick(0, 1) == 1;
                    got = doc_.InsertWave(sel, useA ? a : b);
                    const Samples file = useA ? Ramp(700, 1) : Ramp(300, 5000);
                    if (model.now.s.empty()) {
                        // Into an empty editor a file is loaded: no undo step.
                        want = true;
                        model.now.s = file;
                        model.now.sel = {0, 0};
                    } else {
                        want = model.Insert(file, sel);
                    }
                    break;
                }
                case 13:
                    got = doc_.CloseAndEmpty();
                    want = model.Close();
                    break;
            }
            // ASSERT ends the test at the first difference, since every later step would start
            // from states that already disagree.
            ASSERT_EQ(got, want) << "sequence " << sequence << " step " << step << " op " << op << " sel " << sel.start
                                 << "," << sel.end;
            ASSERT_TRUE(IsContiguous(list_)) << "sequence " << sequence << " step " << step << " op " << op;
            ASSERT_EQ(Flatten(list_), model.now.s) << "sequence " << sequence << " step " << step << " op " << op;
            ASSERT_EQ(list_.Selection(), model.now.sel) << "sequence " << sequence << " step " << step << " op " << op;
            // Equal depths also prove that a refused command pushed nothing and that an edit
            // cleared redo.
            ASSERT_EQ(doc_.History().UndoCount(), static_cast<int>(model.undo.size()));
            ASSERT_EQ(doc_.History().RedoCount(), static_cast<int>(model.redo.size()));
        }
    }
}

class DocumentTest : public EditFixture {};

TEST_F(DocumentTest, ElevenStepsAreKeptAndANewEditClearsRedo) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(1000, 1))));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(doc_.Cut({0, 10}, true));
    EXPECT_EQ(list_.Length(), 880);
    int undone = 0;
    while (doc_.Undo()) ++undone;
    // Twelve cuts of 10 take 1000 samples to 880, but only eleven can be undone, which gives 990
    // and not 1000. One redo then returns to 980.
    EXPECT_EQ(undone, 11);
    EXPECT_EQ(list_.Length(), 990);
    ASSERT_TRUE(doc_.Redo());
    EXPECT_EQ(list_.Length(), 980);
    ASSERT_TRUE(doc_.Cut({0, 5}, true));
    EXPECT_FALSE(doc_.Redo());
}

TEST_F(DocumentTest, LoadCloseTrimAndChannels) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(100, 1))));
    EXPECT_EQ(doc_.History().UndoCount(), 0);  // into an empty editor
    ASSERT_TRUE(doc_.Load(Wave("b.wav", Ramp(50, 7))));
    EXPECT_EQ(doc_.FileName(), dir_.File("b.wav"));
    EXPECT_EQ(list_.Selection(), (CSampleRange{0, 0}));
    // Loading over a wave that is already there is an undoable step, so this brings back the 100
    // samples of a.wav.
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(list_.Length(), 100);
    EXPECT_FALSE(doc_.Load(dir_.File("missing.wav")));
    EXPECT_EQ(list_.Length(), 100);
    EXPECT_FALSE(doc_.Trim({0, 100}));
    ASSERT_TRUE(doc_.Cut({60, 100}, true));
    EXPECT_EQ(list_.Selection(), (CSampleRange{0, -1}));  // cut of the tail: cursor at 0
    ASSERT_TRUE(doc_.CloseAndEmpty());
    EXPECT_TRUE(list_.IsEmpty());
    EXPECT_FALSE(doc_.CloseAndEmpty());
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(list_.Length(), 60);
    // Stereo material does not go into a mono wave.
    ASSERT_TRUE(doc_.InsertWave({0, -1}, dir_.File("a.wav")));
    EXPECT_FALSE(doc_.InsertWave({0, -1}, Wave("s.wav", Ramp(20, 1), 2)));
    ASSERT_TRUE(doc_.Trim({10, 20}));
    // The insert at 0 put the 100 samples of a.wav in front of the 60. Their values count up from
    // 1, so position 10 holds 11 and the trimmed part runs from 11 to 20.
    EXPECT_EQ(Flatten(list_), Ramp(10, 11));
    EXPECT_EQ(list_.Selection(), (CSampleRange{0, 10}));
}

}  // namespace
}  // namespace kv::waveeditor
