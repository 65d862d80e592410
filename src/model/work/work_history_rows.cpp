#include "model/work/work_history_rows.h"

#include <algorithm>

#include "database/records/block.h"

namespace orlune {

WorkHistoryTexts::WorkHistoryTexts(const WorkHistoryTexts& other) { *this = other; }

WorkHistoryTexts& WorkHistoryTexts::operator=(const WorkHistoryTexts& other) {
  if (this == &other) return *this;
  texts_.clear();
  ids_.clear();
  for (const std::string& text : other.texts_) {
    texts_.push_back(text);
    ids_.emplace(texts_.back(), static_cast<std::uint32_t>(texts_.size() - 1));
  }
  return *this;
}

std::uint32_t WorkHistoryTexts::intern(std::string_view text) {
  if (const auto found = ids_.find(text); found != ids_.end()) return found->second;
  texts_.emplace_back(text);
  const auto id = static_cast<std::uint32_t>(texts_.size() - 1);
  ids_.emplace(texts_.back(), id);
  return id;
}

std::uint32_t WorkHistoryRows::internColumn(LastText& last, std::string_view text) {
  if (last.id != WorkHistoryTexts::kNone && last.text == text) return last.id;
  last.id = texts_.intern(text);
  last.text.assign(text);
  return last.id;
}

WorkHistoryRows WorkHistoryRows::of(const std::vector<Block>& blocks) {
  WorkHistoryRows rows;
  rows.reserve(blocks.size());
  for (const Block& block : blocks) rows.add(block);
  return rows;
}

void WorkHistoryRows::add(const Block& block) { add(valuesOf(block)); }

WorkHistoryRows::Values WorkHistoryRows::valuesOf(const Block& block) {
  Values values;
  values.id = block.id;
  values.start = block.start;
  values.end = block.end;
  values.durationMs = block.durationMs;
  values.thingID = block.thingID;
  values.day = block.day;
  values.appName = block.appName;
  values.sourceAppName = block.sourceAppName;
  values.bundleID = block.bundleID;
  values.siteDomain = block.siteDomain;
  values.url = block.url;
  return values;
}

void WorkHistoryRows::add(const Values& values) {
  WorkHistoryRow& row = rows_.emplace_back();
  row.id = values.id;
  row.start = values.start;
  row.end = values.end;
  row.durationMs = values.durationMs;
  row.hasThing = values.thingID.has_value();
  row.thingID = values.thingID.value_or(0);
  row.day = internOptionalColumn(lastDay_, values.day);
  row.appName = internColumn(lastAppName_, values.appName);
  row.sourceAppName = internOptionalColumn(lastSourceAppName_, values.sourceAppName);
  row.bundleID = internColumn(lastBundleID_, values.bundleID);
  row.siteDomain = internOptionalColumn(lastSiteDomain_, values.siteDomain);
  row.url = internOptionalColumn(lastUrl_, values.url);
}

void WorkHistoryRows::append(const WorkHistoryRows& other) {
  std::vector<std::uint32_t> ids(other.texts_.size());
  for (std::size_t id = 0; id < ids.size(); ++id) {
    ids[id] = texts_.intern(other.texts_.view(static_cast<std::uint32_t>(id)));
  }
  const auto renamed = [&](std::uint32_t id) { return id == WorkHistoryTexts::kNone ? id : ids[id]; };
  rows_.reserve(rows_.size() + other.rows_.size());
  for (WorkHistoryRow row : other.rows_) {
    row.day = renamed(row.day);
    row.appName = renamed(row.appName);
    row.sourceAppName = renamed(row.sourceAppName);
    row.bundleID = renamed(row.bundleID);
    row.siteDomain = renamed(row.siteDomain);
    row.url = renamed(row.url);
    rows_.push_back(row);
  }
}

void WorkHistoryRows::sortByStart() {
  const auto inStartOrder = [](const WorkHistoryRow& a, const WorkHistoryRow& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.id < b.id;
  };
  if (!std::is_sorted(rows_.begin(), rows_.end(), inStartOrder)) {
    std::stable_sort(rows_.begin(), rows_.end(), inStartOrder);
  }
}

}  // namespace orlune
