#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "database/sql/connection.h"
#include "model/streams/stream_editor.h"
#include "model_update_test_support.h"

namespace orlune::testing {

inline constexpr std::int64_t kEditorDay1 = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
inline constexpr std::int64_t kEditorDayMs = 86'400'000;
inline constexpr std::int64_t kEditorMinuteMs = 60'000;

// A real database, a real linker and an editor whose clock moves one second
// per reading.
class StreamEditorFixture : public ::testing::Test {
 protected:
  StreamEditorFixture()
      : scheduler(db.queue(), Calendar::utc(), 2, [this] { return clockMs; }, {rollups, holds, taskGroups}),
        linker(db.queue(), Calendar::utc(), [this] { return clockMs; }, {merges, profileDays, scheduler}),
        editor(db.queue(), linker, Calendar::utc(), [this] { return clockMs += 1000; }) {}

  // A thing carrying `anchor`, worked 20 minutes on each of two days from
  // `firstDay` (0 is 2024-03-04): enough for a stream of its own.
  std::int64_t addAnchoredWork(const std::string& label, const std::string& anchor, int firstDay) {
    const std::int64_t thing = db.addThing(label, {anchor});
    for (int d = firstDay; d < firstDay + 2; ++d) {
      const std::int64_t start = kEditorDay1 + d * kEditorDayMs + 9 * 60 * kEditorMinuteMs;
      db.addThingBlock(thing, start, start + 20 * kEditorMinuteMs, dayKey(d));
    }
    return thing;
  }
  static std::string dayKey(int d) {
    return "2024-03-" + std::string(d + 4 < 10 ? "0" : "") + std::to_string(d + 4);
  }

  void relink() {
    db.queue().write([&](Connection& c) { editor.relinkAfterEdit(c, clockMs); });
  }
  std::optional<std::int64_t> streamWithAnchor(const std::string& anchor) {
    return db.queue().read([&](Connection& c) {
      return c.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(anchor));
    });
  }
  std::optional<std::string> nameOf(std::int64_t stream) {
    return db.queue().read([&](Connection& c) {
      return c.queryText("SELECT name FROM streams WHERE id = ?", sqlArguments(stream));
    });
  }
  bool isMember(std::int64_t thing, std::int64_t stream) {
    return db.queue().read([&](Connection& c) {
      return c.queryExists("SELECT 1 FROM stream_membership WHERE stream_id = ? AND thing_id = ?",
                           sqlArguments(stream, thing));
    });
  }
  // Every row the editor may write, to show that nothing changed.
  std::string editorState() {
    return db.dump({"pins", "stream_edits", "streams", "stream_membership", "meta"});
  }

  std::int64_t clockMs = kEditorDay1 + 20 * kEditorDayMs;
  ModelTestDatabase db;
  RecordingRollups rollups;
  RecordingHolds holds;
  RecordingTaskGroups taskGroups;
  RecordingProfileDays profileDays;
  NoAttributionMerges merges;
  ModelUpdateScheduler scheduler;
  StreamLinker linker;
  StreamEditor editor;
};

}  // namespace orlune::testing
