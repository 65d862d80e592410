#include "stores/thing_summaries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/days/day_key.h"
#include "stores/excluded_things.h"
#include "stores/thing_sessions.h"

namespace orlune {

namespace {

// Milliseconds per key, keys in first-appearance order.
struct ThingKeyedTimes {
  std::vector<std::string> keys;
  std::vector<std::int64_t> ms;
  std::unordered_map<std::string, std::size_t> indexOf;

  std::size_t add(const std::string& key, std::int64_t value) {
    auto [found, inserted] = indexOf.try_emplace(key, keys.size());
    if (inserted) {
      keys.push_back(key);
      ms.push_back(0);
    }
    ms[found->second] += value;
    return found->second;
  }
  // The first key whose time is strictly greater than every earlier key's.
  std::optional<std::size_t> dominant() const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (!best || ms[i] > ms[*best]) best = i;
    return best;
  }
};

// `rows` sorted by start (stable).
ThingSummary summarizeSortedThingRows(std::int64_t thingID, const std::vector<const ThingBlockRow*>& rows,
                                      const EntityResolver::SiteNames& siteNames, const Calendar& calendar) {
  ThingSummary summary;
  summary.thingID = thingID;
  std::unordered_set<std::string> days;
  ThingSessionCounter sessions;
  ThingKeyedTimes bundles;
  std::vector<std::string> lastAppName;
  std::vector<std::optional<std::string>> lastAppPath;
  ThingKeyedTimes categories;
  const ThingBlockRow* firstSiteRow = nullptr;
  for (const ThingBlockRow* row : rows) {
    const std::int64_t ms = std::max<std::int64_t>(row->end - row->start, 0);
    summary.totalMs += ms;
    days.insert(dayKey(row->start, calendar));
    sessions.add(row->start, row->end);
    const std::size_t bundle = bundles.add(row->bundleID, ms);
    if (bundle == lastAppName.size()) {
      lastAppName.emplace_back();
      lastAppPath.emplace_back();
    }
    lastAppName[bundle] = row->appName;
    if (row->appPath) lastAppPath[bundle] = row->appPath;
    categories.add(row->category, ms);
    if (!firstSiteRow && row->siteDomain) firstSiteRow = row;
  }
  const auto dominantBundle = bundles.dominant();
  const auto dominantCategory = categories.dominant();
  summary.bundleID = dominantBundle ? bundles.keys[*dominantBundle] : std::string();
  summary.category = dominantCategory ? categories.keys[*dominantCategory] : std::string("Other");
  if (firstSiteRow) {
    summary.siteDomain = firstSiteRow->siteDomain;
    summary.appName = EntityResolver::siteDisplayName(*firstSiteRow->siteDomain, siteNames);
  } else {
    summary.appName = dominantBundle ? lastAppName[*dominantBundle] : summary.bundleID;
  }
  if (rows.empty()) {
    summary.label = "Untitled";
    summary.kind = "app";
  } else {
    summary.label = rows.front()->thingLabel;
    summary.kind = rows.front()->thingKind;
    summary.identityKey = rows.front()->thingIdentityKey;
    summary.firstStart = rows.front()->start;
    summary.lastEnd = rows.front()->end;
    for (const ThingBlockRow* row : rows) summary.lastEnd = std::max(summary.lastEnd, row->end);
  }
  if (dominantBundle) summary.appPath = lastAppPath[*dominantBundle];
  summary.days = static_cast<std::int64_t>(days.size());
  summary.sessions = std::max<std::int64_t>(sessions.count(), 1);
  return summary;
}

void sortThingRowsByStart(std::vector<const ThingBlockRow*>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ThingBlockRow* a, const ThingBlockRow* b) { return a->start < b->start; });
}

}  // namespace

ThingSummary summarizeThing(std::int64_t thingID, const std::vector<ThingBlockRow>& rows,
                            const EntityResolver::SiteNames& siteNames, const Calendar& calendar) {
  std::vector<const ThingBlockRow*> sorted;
  sorted.reserve(rows.size());
  for (const ThingBlockRow& row : rows) sorted.push_back(&row);
  sortThingRowsByStart(sorted);
  return summarizeSortedThingRows(thingID, sorted, siteNames, calendar);
}

std::vector<ThingSummary> summarizeThings(const std::vector<ThingBlockRow>& rows, std::int64_t limit,
                                          const EntityResolver::SiteNames& siteNames,
                                          const Calendar& calendar) {
  std::vector<std::int64_t> order;
  std::vector<std::vector<const ThingBlockRow*>> groups;
  std::unordered_map<std::int64_t, std::size_t> groupOf;
  for (const ThingBlockRow& row : rows) {
    if (!row.thingID) continue;
    auto [found, inserted] = groupOf.try_emplace(*row.thingID, groups.size());
    if (inserted) {
      order.push_back(*row.thingID);
      groups.emplace_back();
    }
    groups[found->second].push_back(&row);
  }
  std::vector<ThingSummary> summaries;
  summaries.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    sortThingRowsByStart(groups[i]);
    ThingSummary summary = summarizeSortedThingRows(order[i], groups[i], siteNames, calendar);
    if (isExcludedThing(summary.bundleID, summary.appName, summary.kind, summary.label)) continue;
    summaries.push_back(std::move(summary));
  }
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const ThingSummary& a, const ThingSummary& b) { return a.totalMs > b.totalMs; });
  const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
  if (summaries.size() > kept) summaries.resize(kept);
  return summaries;
}

}  // namespace orlune
