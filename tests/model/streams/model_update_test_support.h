#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/sql/connection.h"
#include "database/upkeep/derived_day_services.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_linker.h"
#include "streams_test_database.h"

namespace orlune::testing {

// Records what the scheduler and the linker hand their neighbours.
struct RecordingRollups final : DayRollupWriter {
  bool writeRollup(Connection&, const std::string& day, const std::vector<Block>& blocks, std::int64_t,
                   const Calendar&, const StreamOwnership* ownership) override {
    days.push_back(day);
    blockCounts.push_back(blocks.size());
    sharedOwnership = sharedOwnership && ownership != nullptr;
    return true;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
  std::vector<std::string> days;
  std::vector<std::size_t> blockCounts;
  bool sharedOwnership = true;
};

struct RecordingHolds final : HoldAttainmentDayUpdater {
  void updateDays(const std::vector<std::string>& days, std::int64_t, Connection&) override {
    calls.push_back(days);
  }
  std::vector<std::vector<std::string>> calls;
};

struct RecordingTaskGroups final : TaskGroupDayRederiver {
  void rederiveDays(const std::vector<std::string>& days, const StreamOwnershipSnapshot&, std::int64_t,
                    Connection&) override {
    calls.push_back(days);
  }
  std::vector<std::vector<std::string>> calls;
};

struct RecordingProfileDays final : ProfileDayRefresh {
  void refreshDays(const std::vector<std::string>& days, std::int64_t, const Calendar&,
                   const StreamOwnershipSnapshot&, Connection&) override {
    calls.push_back(days);
  }
  std::vector<std::vector<std::string>> calls;
};

struct NoAttributionMerges final : StreamAttributionMerger {
  void mergeStream(std::int64_t, std::int64_t, Connection&) override {}
};

// A database with helpers for things, blocks and ownership on named days.
class ModelTestDatabase : public StreamsTestDatabase {
 public:
  std::int64_t addThing(const std::string& label, const std::vector<std::string>& anchors = {},
                        std::optional<std::string> projectRoot = std::nullopt) {
    std::string json = "[";
    for (std::size_t i = 0; i < anchors.size(); ++i) json += (i ? ",\"" : "\"") + anchors[i] + "\"";
    json += "]";
    return queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, 'document', "
          "?, ?)",
          "doc:" + label, label, anchors.empty() ? std::optional<std::string>() : std::optional(json),
          projectRoot);
      return c.lastInsertRowId();
    });
  }
  std::int64_t addThingBlock(std::optional<std::int64_t> thing, std::int64_t start, std::int64_t end,
                             const std::string& day, const std::string& app = "Code") {
    return queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id)\n"
          "VALUES (?, ?, ?, ?, 'Development', 'other', ?, ?)",
          start, end, app, "b." + app, day, thing);
      return c.lastInsertRowId();
    });
  }
  void own(std::int64_t thing, std::int64_t stream) {
    queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (?, ?, "
          "'anchor', 0)",
          stream, thing);
    });
  }
  StreamOwnershipSnapshot ownership() {
    return queue().read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  }
};

}  // namespace orlune::testing
