#pragma once

// A year-sized Streams roster for the widget tests, grabs and benchmarks:
// streams with a name, some with a summary and merged streams, card facts
// whose days spread over the year, activities, and items to search.
// Deterministic.
#include <cstdint>
#include <string>
#include <vector>

#include "model/work/search_folding.h"
#include "model/work/work_roster_snapshot.h"
#include "ui/work/stream_participation_calendar.h"

namespace orlune::work_testing {

struct YearRosterShape {
  int streams = 300;
  int stopped = 60;  // of them
  int itemsPerStream = 40;
  std::string lastDay = "2026-12-15";
};

inline WorkRosterSnapshot yearRosterSnapshot(const YearRosterShape& shape = {}) {
  static const char* kWords[] = {"Atlas",   "Budget", "Cedar",   "Delta",   "Ember",  "Falcon",   "Garnet",
                                 "Harbor",  "Iris",   "Juniper", "Kestrel", "Lumen",  "Meridian", "Nimbus",
                                 "Orchard", "Prism",  "Quarry",  "Raven",   "Summit", "Tundra"};
  static const char* kKinds[] = {"review", "migration", "launch",   "notes",
                                 "design", "api",       "research", "hiring"};
  static const char* kActivities[] = {"Coding", "Writing", "Reading", "Meetings", "Communicating", "Design"};
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  const auto next = [&state](std::uint64_t bound) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % bound;
  };
  const RecurringDate last = *recurringDate(shape.lastDay);
  WorkRosterSnapshot snapshot;
  for (int i = 0; i < shape.streams; ++i) {
    StreamSummary s;
    s.id = i + 1;
    s.anchorKey = "repo:stream-" + std::to_string(i + 1);
    s.name =
        std::string(kWords[i % 20]) + " " + kKinds[(i / 20) % 8] + (i >= 160 ? " " + std::to_string(i) : "");
    s.status = i >= shape.streams - shape.stopped ? "dormant" : "active";
    if (i % 3 == 0) {
      s.summaryOverride =
          "Work on the " + std::string(kWords[(i + 7) % 20]) +
          " pipeline, its reviews and the notes that go with them, across the team's repositories "
          "and the shared documents.";
    }
    StreamCardFacts facts;
    const int span = 20 + static_cast<int>(next(330));
    const int dayCount = 2 + static_cast<int>(next(60));
    const RecurringDate end =
        s.status == "dormant" ? last - 60 - static_cast<int>(next(100)) : last - static_cast<int>(next(10));
    std::vector<std::string> days;
    for (int d = 0; d < dayCount; ++d) days.push_back(recurringDayKey(end - static_cast<int>(next(span))));
    days.push_back(recurringDayKey(end));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    facts.allObservationDays = days;
    for (const std::string& day : days) {
      if (day > recurringDayKey(last - 14)) facts.observationDays.push_back(day);
    }
    facts.firstDay = days.front();
    if (!facts.observationDays.empty()) facts.lastDay = facts.observationDays.back();
    facts.totalMs = static_cast<std::int64_t>(60'000 * (5 + next(3000)));
    facts.appCount = static_cast<int>(next(6));
    facts.siteCount = static_cast<int>(next(4));
    int remaining = 100;
    for (int a = 0; a < 5 && remaining > 0; ++a) {
      const int pct = a == 4 ? remaining : std::min(remaining, 5 + static_cast<int>(next(45)));
      facts.activities.push_back({kActivities[(i + a) % 6], facts.totalMs * pct / 100, pct});
      remaining -= pct;
    }
    std::vector<WorkRosterActivity> items;
    for (int t = 0; t < shape.itemsPerStream; ++t) {
      WorkRosterActivity item;
      item.thingID = static_cast<std::int64_t>(i) * 1000 + t;
      item.label = std::string(kKinds[(i + t) % 8]) + " " + kWords[(t * 7 + i) % 20] + ".md";
      item.searchText = foldedForSearch(item.label + "\nCode\ngithub.com\n/org/" + kWords[t % 20] + "/pull/" +
                                        std::to_string(t));
      item.durationMs = static_cast<std::int64_t>(60'000 * (1 + next(120)));
      facts.itemMs[item.thingID] = item.durationMs;
      items.push_back(std::move(item));
    }
    snapshot.facts[s.id] = std::move(facts);
    snapshot.activity[s.id] = std::move(items);
    snapshot.everyStream[s.anchorKey] = s;
    (s.status == "dormant" ? snapshot.roster.dormant : snapshot.roster.active).push_back(s);
  }
  // A few merges, named through every stream known (one by a gone stream).
  for (int i = 0; i < 10; ++i) {
    StreamSummary absorbed;
    absorbed.id = 10'000 + i;
    absorbed.anchorKey = "repo:merged-" + std::to_string(i);
    absorbed.name = std::string(kWords[(i + 3) % 20]) + " sketches";
    snapshot.everyStream[absorbed.anchorKey] = absorbed;
    auto& list = snapshot.roster.absorbed[snapshot.roster.active[static_cast<std::size_t>(i * 7)].anchorKey];
    list.push_back(absorbed.anchorKey);
    if (i % 4 == 0) list.push_back("repo:gone-" + std::to_string(i));
  }
  return snapshot;
}

}  // namespace orlune::work_testing
