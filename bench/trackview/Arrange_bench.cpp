// Rubber-band selection of every clip of 48 tracks x 200 clips, then the
// evaluation of their drop one bar to the right: the work a release after
// selecting and dragging the whole song does (goal: under 10 ms together).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackArea.h"
#include "modules/trackview/arrange/Tracks.h"

namespace {

using namespace kv::trackview;

// Builds a song whose clips the tracks and the selection group only point to, then times rounds of
// selecting, dragging and evaluating on it. The selection stays in the area's group, which the
// drop tracker, the untimed reset and the closing counters work from.
constexpr int kTracks = 48;
constexpr int kClipsPerTrack = 200;

struct Song {
    CSkinSettings look;
    CTrackStack stack{&look};
    CTrackArea area{&look};
    std::vector<std::unique_ptr<CTrack>> tracks;
    std::vector<std::unique_ptr<CGeneratorClip>> clips;
    DropLists result;

    Song() {
        area.viewRect = {-10, -10, 5000, 500};
        area.SetStack(&stack);
        area.Tracker()->SetSink([this](const DropLists& l) { result = l; });
        for (int t = 0; t < kTracks; ++t) {
            tracks.emplace_back(new CTrack(TrackType::Audio));
            stack.InsertTrack(tracks.back().get(), -1);
            for (int c = 0; c < kClipsPerTrack; ++c) {
                clips.emplace_back(CreateClip(ClipType::Audio));
                // Clip c covers 8c to 8c + 4, leaving a gap of 4 before the next one.
                tracks.back()->InsertArrangeObj(clips.back().get(), 8.0 * c, 4.0, 0.0);
            }
        }
    }
    // Unhooks group, clips and tracks first, because members die in reverse order: clips and
    // tracks are freed before the area and the stack that refer to them.
    ~Song() {
        area.group->ClearMembers();
        for (auto& t : tracks) {
            t->RemoveAllChildren();
            stack.RemoveTrack(CArrangeObj::EntryOf(t.get()));
        }
    }
};

void BM_SelectAllAndEvaluateDrop(benchmark::State& state) {
    Song song;
    // Reaches one unit past the content: the last clip ends at 8 * 199 + 4 = 1596, the band at
    // 1601. The height is read after the tracks are in.
    const CRectF all = {-1, -1, 8.0f * kClipsPerTrack + 1, song.stack.rect.y1 + 1};
    for (auto _ : state) {
        song.area.UpdateRubberBand(all, true);
        CDropTracker* tracker = song.area.Tracker();
        tracker->BeginDrag(true);
        // Moves clip 0 from 0..4 to 4..8, exactly into its gap; the zero below keeps the track.
        tracker->offsetX = 4;
        tracker->offsetY = 0;
        tracker->Update();
        benchmark::DoNotOptimize(tracker->Lists().changes.data());
        state.PauseTiming();
        // Sets the flag back untimed, so each round starts with the selected clips shown.
        for (CScreenObj* c : song.area.group->Members()) c->shown = true;
        state.ResumeTiming();
    }
    // 48 * 200 = 9600 if the band caught every clip.
    state.counters["clips"] = double(song.area.group->Members().size());
    state.counters["records"] = double(song.area.Tracker()->Lists().changes.size());
}
BENCHMARK(BM_SelectAllAndEvaluateDrop)->Unit(benchmark::kMillisecond);

}  // namespace
