#include "ui/worksummary/work_history_rows.h"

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

void WorkHistoryRows::add(const Block& block) {
  WorkHistoryRow& row = rows_.emplace_back();
  row.id = block.id;
  row.start = block.start;
  row.end = block.end;
  row.durationMs = block.durationMs;
  row.hasThing = block.thingID.has_value();
  row.thingID = block.thingID.value_or(0);
  row.day = internOptionalColumn(lastDay_, block.day);
  row.appName = internColumn(lastAppName_, block.appName);
  row.sourceAppName = internOptionalColumn(lastSourceAppName_, block.sourceAppName);
  row.bundleID = internColumn(lastBundleID_, block.bundleID);
  row.siteDomain = internOptionalColumn(lastSiteDomain_, block.siteDomain);
  row.url = internOptionalColumn(lastUrl_, block.url);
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
