#pragma once

// Small builders for the Work read model's tests: blocks with only the
// fields a case cares about, and stream ownership from plain candidate
// lists.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"

namespace orlune::work_test {

inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 3'600'000;
inline constexpr std::int64_t kMarch4 = 1'709'510'400'000;  // 2024-03-04T00:00Z

inline const Calendar& utc() {
  static const Calendar calendar = Calendar::utc();
  return calendar;
}

struct BlockSpec {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::int64_t> thing;
  std::optional<std::string> day;
  std::string app = "Editor";
  std::string bundle = "org.example.editor";
  std::optional<std::string> site;
  std::string category = "Development";
  std::string activity = "app";
  std::optional<std::string> workType = std::string("Coding");
  std::optional<std::string> entity;
  std::optional<std::string> url;
  std::optional<std::string> sourceApp;
  std::optional<TerminalAgent> agent;
};

inline Block block(const BlockSpec& spec) {
  Block b;
  b.id = spec.id;
  b.start = spec.start;
  b.end = spec.end;
  b.durationMs = spec.end - spec.start;
  b.thingID = spec.thing;
  b.day = spec.day;
  b.appName = spec.app;
  b.bundleID = spec.bundle;
  b.siteDomain = spec.site;
  b.category = spec.category;
  b.activityType = spec.activity;
  b.workType = spec.workType;
  b.entity = spec.entity;
  b.url = spec.url;
  b.sourceAppName = spec.sourceApp;
  b.terminalAgent = spec.agent;
  return b;
}

// A thing owned by one stream whatever the time.
struct Owned {
  std::int64_t thing = 0;
  std::int64_t stream = 0;
};
// A thing owned by a stream over [from, to] only.
struct OwnedDuring {
  std::int64_t thing = 0;
  std::int64_t stream = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// Things listed in `withoutFallback` have no owner outside their intervals.
inline StreamOwnershipSnapshot ownership(const std::vector<Owned>& owned,
                                         const std::vector<OwnedDuring>& during = {},
                                         const std::unordered_set<std::int64_t>& withoutFallback = {}) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (const Owned& o : owned) {
    candidates[o.thing].push_back(
        {o.stream, MembershipEvidenceMethod::anchor, std::nullopt, std::nullopt, 0});
  }
  for (const OwnedDuring& o : during) {
    candidates[o.thing].push_back({o.stream, MembershipEvidenceMethod::coOccurrence, o.from, o.to, o.from});
  }
  return StreamOwnershipSnapshot(std::move(candidates), {}, withoutFallback, {});
}

}  // namespace orlune::work_test
