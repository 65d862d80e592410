#include "model/day/day_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "model/day/saturating_ms.h"
#include "things/browser_bundle_ids.h"

namespace orlune {
namespace {

constexpr std::string_view kPrivateModeSuffix = " (Private Mode)";

// Key → ms and key → first-seen position.
struct DaySummaryBreakdown {
  std::unordered_map<std::string, std::size_t> position;
  std::vector<Total> totals;  // in order of first appearance

  void add(const std::string& key, std::int64_t ms) {
    auto [it, inserted] = position.try_emplace(key, totals.size());
    if (inserted) totals.push_back({key, 0});
    totals[it->second].ms = saturatingAddMs(totals[it->second].ms, ms);
  }

  // By ms descending; equal ms keep the order of first appearance.
  std::vector<Total> ordered() && {
    std::stable_sort(totals.begin(), totals.end(),
                     [](const Total& a, const Total& b) { return a.ms > b.ms; });
    return std::move(totals);
  }
};

bool hasDaySummarySite(const std::optional<std::string>& site) { return site && !site->empty(); }

// The app key of DaySummary::appKey, made in `out`.
void appKeyInto(const Block& block, std::string& out);

struct DaySummaryAppAccumulator {
  // Each entry's texts come from the latest blocks counted under it: they
  // are copied once, when the entries are ordered, from the blocks noted
  // here.
  struct Entry {
    std::int64_t ms = 0;
    const Block* latest = nullptr;
    const Block* latestWithAppPath = nullptr;
    const Block* latestWithSite = nullptr;
  };
  std::unordered_map<std::string, std::size_t> position;
  std::vector<Entry> entries;  // in order of first appearance of the app key
  std::string key;             // the key of the block being added

  void add(const Block& block) {
    appKeyInto(block, key);
    auto at = position.find(key);
    if (at == position.end()) {
      at = position.emplace(key, entries.size()).first;
      entries.emplace_back();
    }
    Entry& entry = entries[at->second];
    entry.ms = saturatingAddMs(entry.ms, block.durationMs);
    entry.latest = &block;
    if (block.appPath) entry.latestWithAppPath = &block;
    if (hasDaySummarySite(block.siteDomain)) entry.latestWithSite = &block;
  }

  std::vector<AppTotal> ordered() && {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.ms > b.ms; });
    std::vector<AppTotal> out;
    out.reserve(entries.size());
    for (const Entry& entry : entries) {
      AppTotal& total = out.emplace_back();
      total.ms = entry.ms;
      total.category = entry.latest->category;
      total.key = entry.latest->appName;
      total.bundleID = entry.latest->bundleID;
      if (entry.latestWithAppPath != nullptr) total.appPath = entry.latestWithAppPath->appPath;
      if (entry.latestWithSite != nullptr) total.siteDomain = entry.latestWithSite->siteDomain;
    }
    return out;
  }
};

void appKeyInto(const Block& block, std::string& out) {
  if (hasDaySummarySite(block.siteDomain)) {
    out.assign("site:");
    out.append(*block.siteDomain);
  } else if (isBrowserBundleID(block.bundleID) && block.appName.ends_with(kPrivateModeSuffix)) {
    out.assign("private-app:");
    out.append(block.bundleID);
  } else {
    out.assign(block.bundleID);
  }
}

template <class T>
void putOptionalJson(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

template <class T>
std::optional<T> getOptionalJson(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  return found->get<T>();
}

}  // namespace

std::string DaySummary::appKey(const Block& block) {
  std::string key;
  appKeyInto(block, key);
  return key;
}

DaySummary DaySummary::init(std::string day, const std::vector<Block>& blocks) {
  DaySummary out;
  out.day = std::move(day);
  DaySummaryBreakdown categories, activities, workTypes;
  DaySummaryAppAccumulator apps;
  for (const auto& block : blocks) {
    out.totalActiveMs = saturatingAddMs(out.totalActiveMs, block.durationMs);
    out.longestFocusMs = std::max(out.longestFocusMs, block.durationMs);
    out.firstStart = out.firstStart ? std::min(*out.firstStart, block.start) : block.start;
    out.lastEnd = out.lastEnd ? std::max(*out.lastEnd, block.end) : block.end;
    categories.add(block.category, block.durationMs);
    activities.add(block.activityType, block.durationMs);
    if (block.workType && !block.workType->empty()) workTypes.add(*block.workType, block.durationMs);
    apps.add(block);
  }
  out.blockCount = static_cast<std::int64_t>(blocks.size());

  std::vector<const Block*> byStart;
  byStart.reserve(blocks.size());
  for (const auto& block : blocks) byStart.push_back(&block);
  std::stable_sort(byStart.begin(), byStart.end(),
                   [](const Block* a, const Block* b) { return a->start < b->start; });
  for (std::size_t i = 1; i < byStart.size(); ++i) {
    const Block& previous = *byStart[i - 1];
    const Block& next = *byStart[i];
    const bool changes = previous.bundleID != next.bundleID ||
                         (hasDaySummarySite(previous.siteDomain) && hasDaySummarySite(next.siteDomain) &&
                          *previous.siteDomain != *next.siteDomain);
    ++(changes ? out.contextSwitches : out.withinAppSwitches);
  }

  out.byCategory = std::move(categories).ordered();
  out.byActivity = std::move(activities).ordered();
  out.byWorkType = std::move(workTypes).ordered();
  out.byApp = std::move(apps).ordered();
  return out;
}

void to_json(nlohmann::json& json, const Total& total) { json = {{"key", total.key}, {"ms", total.ms}}; }

void from_json(const nlohmann::json& json, Total& total) {
  total.key = json.at("key").get<std::string>();
  total.ms = json.at("ms").get<std::int64_t>();
}

void to_json(nlohmann::json& json, const AppTotal& total) {
  json = {{"key", total.key}, {"ms", total.ms}, {"category", total.category}, {"bundleID", total.bundleID}};
  putOptionalJson(json, "appPath", total.appPath);
  putOptionalJson(json, "siteDomain", total.siteDomain);
}

void from_json(const nlohmann::json& json, AppTotal& total) {
  total.key = json.at("key").get<std::string>();
  total.ms = json.at("ms").get<std::int64_t>();
  total.category = json.at("category").get<std::string>();
  total.bundleID = json.at("bundleID").get<std::string>();
  total.appPath = getOptionalJson<std::string>(json, "appPath");
  total.siteDomain = getOptionalJson<std::string>(json, "siteDomain");
}

void to_json(nlohmann::json& json, const DaySummary& summary) {
  json = {{"day", summary.day},
          {"totalActiveMs", summary.totalActiveMs},
          {"blockCount", summary.blockCount},
          {"contextSwitches", summary.contextSwitches},
          {"withinAppSwitches", summary.withinAppSwitches},
          {"longestFocusMs", summary.longestFocusMs}};
  putOptionalJson(json, "firstStart", summary.firstStart);
  putOptionalJson(json, "lastEnd", summary.lastEnd);
  json["byCategory"] = summary.byCategory;
  json["byApp"] = summary.byApp;
  json["byActivity"] = summary.byActivity;
  json["byWorkType"] = summary.byWorkType;
}

void from_json(const nlohmann::json& json, DaySummary& summary) {
  summary.day = json.at("day").get<std::string>();
  summary.totalActiveMs = json.at("totalActiveMs").get<std::int64_t>();
  summary.blockCount = json.at("blockCount").get<std::int64_t>();
  summary.contextSwitches = json.at("contextSwitches").get<std::int64_t>();
  summary.withinAppSwitches = json.at("withinAppSwitches").get<std::int64_t>();
  summary.longestFocusMs = json.at("longestFocusMs").get<std::int64_t>();
  summary.firstStart = getOptionalJson<std::int64_t>(json, "firstStart");
  summary.lastEnd = getOptionalJson<std::int64_t>(json, "lastEnd");
  summary.byCategory = json.at("byCategory").get<std::vector<Total>>();
  summary.byApp = json.at("byApp").get<std::vector<AppTotal>>();
  summary.byActivity = json.at("byActivity").get<std::vector<Total>>();
  summary.byWorkType = json.at("byWorkType").get<std::vector<Total>>();
}

}  // namespace orlune
