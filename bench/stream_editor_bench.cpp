// The stream editor's topology edits over a heavy user's year (the shared
// year-sized fixture): one merge of two busy streams and its undoing, one
// item removal and its restore,
// each a whole write with its relink, the recomputation of the days whose
// ownership changed and the stored fingerprint, over a year whose task
// groups are all derived, as the application keeps them. Each write is rolled back
// so that every iteration starts from the same model.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "model/streams/stream_editor.h"
#include "model/taskgroups/snapshot_task_group_owners.h"
#include "model/taskgroups/task_group_rederivation.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

struct EditedYear {
  testing::YearHistoryCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  Calendar calendar = testing::yearHistoryCalendar();
  std::int64_t now = 0;
  std::unique_ptr<testing::StreamModelWiring> wiring;
  std::unique_ptr<StreamEditor> editor;
  std::vector<std::int64_t> busiest;   // active streams, most members first
  std::vector<std::int64_t> quietest;  // active streams, fewest members first
  std::int64_t memberThing = 0;        // a member of the busiest stream

  EditedYear() {
    const auto& last = copy.summary().lastDay;
    now = static_cast<std::int64_t>(calendar.instantOf(
        std::stoi(last.substr(0, 4)), std::stoi(last.substr(5, 2)), std::stoi(last.substr(8, 2)), 21));
    wiring = std::make_unique<testing::StreamModelWiring>(*queue, calendar, [this] { return now; });
    editor = std::make_unique<StreamEditor>(*queue, wiring->linker, calendar, [this] { return now; });
    wiring->linker.relinkIfInputsChanged();
    // The application derives every day's task groups at launch: an edit
    // meets them all stored, and rewrites only those it changes.
    queue->write([&](Connection& c) {
      std::vector<std::string> days;
      c.forEach("SELECT DISTINCT day FROM blocks ORDER BY day", {},
                [&](const Row& row) { days.push_back(row.text("day")); });
      TaskGroupRederivation::rederiveDays(days, c, now, snapshotTaskGroupStreamOwnersLoader());
    });
    queue->read([&](Connection& c) {
      c.forEach(
          "SELECT s.id FROM streams AS s JOIN stream_membership AS m ON m.stream_id = s.id\n"
          "WHERE s.status = 'active' GROUP BY s.id ORDER BY COUNT(*) DESC, s.id LIMIT 8",
          {}, [&](const Row& row) { busiest.push_back(row.int64("id")); });
      c.forEach(
          "SELECT s.id FROM streams AS s JOIN stream_membership AS m ON m.stream_id = s.id\n"
          "WHERE s.status = 'active' GROUP BY s.id ORDER BY COUNT(*) ASC, s.id LIMIT 8",
          {}, [&](const Row& row) { quietest.push_back(row.int64("id")); });
      if (!busiest.empty())
        memberThing = c.queryInt64("SELECT thing_id FROM stream_membership WHERE stream_id = ? LIMIT 1",
                                   sqlArguments(busiest.front()))
                          .value_or(0);
    });
  }
};

EditedYear& editedYear() {
  static EditedYear year;
  return year;
}

struct EditRollBack {};

// Merges streams[1] into streams[0] of the year's list the argument picks:
// 0 the two busiest streams, 1 the two quietest.
void BM_MergeYear(benchmark::State& state) {
  auto& year = editedYear();
  const auto& streams = state.range(0) == 0 ? year.busiest : year.quietest;
  if (streams.size() < 2) {
    state.SkipWithError("the year has fewer than two active streams");
    return;
  }
  std::optional<std::int64_t> survivor;
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        survivor = year.editor->merge(c, streams[1], streams[0]);
        throw EditRollBack{};
      });
    } catch (const EditRollBack&) {
    }
  }
  state.counters["merged"] = survivor ? 1 : 0;
}
BENCHMARK(BM_MergeYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveItemYear(benchmark::State& state) {
  auto& year = editedYear();
  if (year.busiest.empty()) {
    state.SkipWithError("the year has no active stream");
    return;
  }
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        benchmark::DoNotOptimize(year.editor->removeItem(c, year.busiest[0], year.memberThing));
        throw EditRollBack{};
      });
    } catch (const EditRollBack&) {
    }
  }
}
BENCHMARK(BM_RemoveItemYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undoes a merge of the two busiest streams: the merge runs untimed in the
// same write, then the unmerge with its relink is timed.
void BM_UnmergeYear(benchmark::State& state) {
  auto& year = editedYear();
  if (year.busiest.size() < 2) {
    state.SkipWithError("the year has fewer than two active streams");
    return;
  }
  bool undone = false;
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        state.PauseTiming();
        const auto absorbedAnchor =
            c.queryText("SELECT anchor_key FROM streams WHERE id = ?", sqlArguments(year.busiest[1]));
        year.editor->merge(c, year.busiest[1], year.busiest[0]);
        const auto mergeEdit =
            c.queryInt64("SELECT MAX(id) FROM stream_edits WHERE kind = 'merge'").value_or(0);
        state.ResumeTiming();
        undone = year.editor->split(c, mergeEdit, absorbedAnchor.value_or("")).undone;
        throw EditRollBack{};
      });
    } catch (const EditRollBack&) {
    }
  }
  state.counters["unmerged"] = undone ? 1 : 0;
}
BENCHMARK(BM_UnmergeYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// Puts back a thing taken out of the busiest stream: the removal runs
// untimed in the same write, then the restore with its relink is timed.
void BM_RestoreItemYear(benchmark::State& state) {
  auto& year = editedYear();
  if (year.busiest.empty()) {
    state.SkipWithError("the year has no active stream");
    return;
  }
  bool restored = false;
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        state.PauseTiming();
        const auto pin = year.editor->removeItem(c, year.busiest[0], year.memberThing);
        state.ResumeTiming();
        restored = pin && year.editor->restoreItem(c, *pin);
        throw EditRollBack{};
      });
    } catch (const EditRollBack&) {
    }
  }
  state.counters["restored"] = restored ? 1 : 0;
}
BENCHMARK(BM_RestoreItemYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orlune
