#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/stream_model_maintenance.h"
#include "database/upkeep/stream_ownership.h"

namespace orlune::testing {

class RecordingRollupWriter final : public DayRollupWriter {
 public:
  std::vector<std::string> calls;
  bool writeRollup(Connection&, const std::string& day, const std::vector<Block>& blocks, std::int64_t nowMs,
                   const Calendar&, const StreamOwnership* ownership) override {
    calls.push_back("rollup " + day + " blocks=" + std::to_string(blocks.size()) +
                    " now=" + std::to_string(nowMs) + (ownership ? " owned" : ""));
    return true;
  }
  void updateCreditedMs(Connection& connection, const std::string& day, const StreamOwnership&) override;
};

class RecordingDayFactWriter final : public YouProfileDayFactWriter {
 public:
  std::vector<std::string> calls;
  void deriveAndSave(Connection&, const std::string& day, std::int64_t, const Calendar&,
                     const StreamOwnership* ownership) override {
    calls.push_back("derive " + day + (ownership ? " owned" : ""));
  }
};

// An ownership snapshot that knows its generation.
struct FakeOwnership final : StreamOwnership {
  explicit FakeOwnership(int generation) : generation(generation) {}
  int generation;
};

class FakeStreamModel final : public StreamModelMaintenance {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> changedDays;  // what daysWithChangedOwnership answers
  int loads = 0;

  std::shared_ptr<const StreamOwnership> loadOwnership(Connection&) override {
    calls.push_back("load");
    return std::make_shared<FakeOwnership>(++loads);
  }
  std::set<std::int64_t> thingsWithEvidenceBefore(std::int64_t instantMs, Connection& connection) override;
  std::vector<std::string> daysWithChangedOwnership(const std::set<std::int64_t>& things,
                                                    const StreamOwnership&, const StreamOwnership&,
                                                    Connection&) override {
    calls.push_back("changed things=" + std::to_string(things.size()));
    return changedDays;
  }
  void recomputeDays(const std::vector<std::string>& days, const StreamOwnership&, std::int64_t,
                     const Calendar&, bool rebuildProfiles, Connection&) override {
    std::string call = "recompute";
    for (const auto& d : days) call += " " + d;
    calls.push_back(call + (rebuildProfiles ? " profiles" : ""));
  }
};

}  // namespace orlune::testing
