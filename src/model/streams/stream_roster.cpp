#include "model/streams/stream_roster.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/sql/connection.h"

namespace orlune {

namespace {

std::optional<std::int64_t> rosterInteger(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  return std::nullopt;
}

std::optional<std::string> rosterText(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return std::nullopt;
}

// One merge edit during the replay, with whether a split has undone it.
struct ReplayedMerge {
  const StreamEdit* edit = nullptr;
  bool active = true;
};

}  // namespace

std::string_view streamRosterPeriodRawValue(StreamRosterPeriod period) {
  switch (period) {
    case StreamRosterPeriod::thisWeek:
      return "thisWeek";
    case StreamRosterPeriod::twoWeeks:
      return "twoWeeks";
    case StreamRosterPeriod::month:
      return "month";
    case StreamRosterPeriod::threeMonths:
      return "threeMonths";
    case StreamRosterPeriod::all:
      return "all";
  }
  return {};
}

std::optional<StreamRosterPeriod> streamRosterPeriodFromRawValue(std::string_view raw) {
  for (StreamRosterPeriod period : kAllStreamRosterPeriods) {
    if (streamRosterPeriodRawValue(period) == raw) return period;
  }
  return std::nullopt;
}

std::string streamRosterPeriodStartDay(std::string_view today, StreamRosterPeriod period) {
  int daysBack = 0;
  switch (period) {
    case StreamRosterPeriod::all:
      return "0000-01-01";
    case StreamRosterPeriod::thisWeek: {
      // 1 = Sunday … 7 = Saturday; the week starts on Monday.
      auto weekday = weekdayOfDayKey(today);
      if (!weekday) return std::string(today);
      daysBack = (*weekday + 5) % 7;
      break;
    }
    case StreamRosterPeriod::twoWeeks:
      daysBack = 13;
      break;
    case StreamRosterPeriod::month:
      daysBack = 29;
      break;
    case StreamRosterPeriod::threeMonths:
      daysBack = 89;
      break;
  }
  auto noon = dayLabelDate(today);
  if (!noon) return std::string(today);
  return dayKeyOfDate(dayLabelDateAddingDays(*noon, -daysBack), labelCalendar());
}

std::vector<StreamMember> loadStreamMembers(Connection& db, std::int64_t streamID) {
  std::vector<StreamMember> out;
  db.forEach(
      "SELECT t.id, t.label, t.kind, m.last_supported_ts\n"
      "FROM stream_membership m\n"
      "JOIN things t ON t.id = m.thing_id\n"
      "WHERE m.stream_id = ?\n"
      "ORDER BY m.last_supported_ts DESC, t.label COLLATE NOCASE",
      sqlArguments(streamID), [&](const Row& row) {
        auto id = rosterInteger(row, 0);
        auto label = rosterText(row, 1);
        auto kind = rosterText(row, 2);
        if (id && label && kind) out.push_back(StreamMember{*id, std::move(*label), std::move(*kind)});
      });
  return out;
}

StreamRoster::StreamRoster(const std::vector<StreamSummary>& summaries) {
  for (const StreamSummary& summary : summaries) {
    (summary.status == "dormant" ? dormant : active).push_back(summary);
  }
}

std::map<std::string, std::vector<StreamMergeHistoryEntry>> StreamRoster::loadMergeHistory(Connection& db) {
  const std::vector<StreamEdit> edits = StreamEdit::fetchMergesAndSplits(db);
  std::vector<std::string> anchors;
  db.forEach("SELECT anchor_key FROM streams ORDER BY anchor_key", {}, [&](const Row& row) {
    if (auto anchor = rosterText(row, 0)) anchors.push_back(std::move(*anchor));
  });
  return mergeHistoryFromEdits(edits, anchors);
}

std::map<std::string, std::vector<StreamMergeHistoryEntry>> StreamRoster::mergeHistoryFromEdits(
    const std::vector<StreamEdit>& edits, const std::vector<std::string>& currentAnchors) {
  const std::unordered_set<std::string> current(currentAnchors.begin(), currentAnchors.end());

  // Replay: a merge is active until a split of its absorbed anchor undoes
  // the most recent active merge of that anchor.
  std::vector<ReplayedMerge> merges;
  std::unordered_map<std::string, std::vector<std::size_t>> activeByAbsorbed;
  for (const StreamEdit& edit : edits) {
    if (!edit.counterpartAnchorKey) continue;
    const std::string& counterpart = *edit.counterpartAnchorKey;
    if (edit.kind == StreamEditKind::merge) {
      activeByAbsorbed[counterpart].push_back(merges.size());
      merges.push_back(ReplayedMerge{&edit, true});
    } else if (edit.kind == StreamEditKind::split) {
      auto stack = activeByAbsorbed.find(counterpart);
      if (stack == activeByAbsorbed.end()) continue;
      merges[stack->second.back()].active = false;
      stack->second.pop_back();
      if (stack->second.empty()) activeByAbsorbed.erase(stack);
    }
  }

  // The active merges as an undirected graph of anchors, and the position
  // of the latest active merge into each survivor.
  std::unordered_map<std::string, std::vector<std::string>> links;
  std::unordered_map<std::string, std::size_t> latestMergeInto;
  for (std::size_t position = 0; position < merges.size(); ++position) {
    if (!merges[position].active) continue;
    const StreamEdit& edit = *merges[position].edit;
    links[edit.anchorKey].push_back(*edit.counterpartAnchorKey);
    links[*edit.counterpartAnchorKey].push_back(edit.anchorKey);
    latestMergeInto[edit.anchorKey] = position;
  }

  // Each merge is filed under the current anchor of its survivor's
  // component: the smallest current anchor in it, else the survivor of the
  // component's latest active merge, else the survivor itself.
  std::unordered_map<std::string, std::string> filedUnder;
  std::map<std::string, std::vector<StreamMergeHistoryEntry>> history;
  for (const ReplayedMerge& merge : merges) {
    const StreamEdit& edit = *merge.edit;
    auto resolved = filedUnder.find(edit.anchorKey);
    if (resolved == filedUnder.end()) {
      std::vector<std::string> component{edit.anchorKey};
      std::unordered_set<std::string> reached{edit.anchorKey};
      for (std::size_t next = 0; next < component.size(); ++next) {
        auto neighbours = links.find(component[next]);
        if (neighbours == links.end()) continue;
        for (const std::string& neighbour : neighbours->second) {
          if (reached.insert(neighbour).second) component.push_back(neighbour);
        }
      }
      const std::string* target = nullptr;
      for (const std::string& anchor : component) {
        if (current.contains(anchor) && (target == nullptr || anchor < *target)) target = &anchor;
      }
      if (target == nullptr) {
        std::optional<std::size_t> latest;
        for (const std::string& anchor : component) {
          auto found = latestMergeInto.find(anchor);
          if (found != latestMergeInto.end() && (!latest || found->second > *latest)) {
            latest = found->second;
            target = &anchor;
          }
        }
      }
      const std::string filed = target != nullptr ? *target : edit.anchorKey;
      for (const std::string& anchor : component) filedUnder[anchor] = filed;
      resolved = filedUnder.find(edit.anchorKey);
    }
    history[resolved->second].push_back(StreamMergeHistoryEntry{
        edit.id, edit.anchorKey, *edit.counterpartAnchorKey, edit.createdTs, merge.active, false});
  }

  for (auto& [anchor, entries] : history) {
    std::sort(entries.begin(), entries.end(),
              [](const StreamMergeHistoryEntry& a, const StreamMergeHistoryEntry& b) {
                if (a.createdTs != b.createdTs) return a.createdTs > b.createdTs;
                return a.id > b.id;
              });
    for (StreamMergeHistoryEntry& entry : entries) {
      if (entry.isActive) {
        entry.canUndo = true;
        break;
      }
    }
  }
  return history;
}

std::map<std::string, std::vector<std::string>> StreamRoster::absorbedByAnchor(
    const std::map<std::string, std::vector<StreamMergeHistoryEntry>>& mergeHistory) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [anchor, entries] : mergeHistory) {
    std::set<std::string> absorbed;
    for (const StreamMergeHistoryEntry& entry : entries) {
      if (entry.isActive) absorbed.insert(entry.absorbedAnchor);
    }
    if (!absorbed.empty()) out.emplace(anchor, std::vector<std::string>(absorbed.begin(), absorbed.end()));
  }
  return out;
}

std::map<std::int64_t, std::string> StreamRoster::thingLabelsInRange(Connection& db, std::string_view fromDay,
                                                                     std::string_view toDay) {
  std::map<std::int64_t, std::string> out;
  db.forEach(
      "SELECT id, label FROM things\n"
      "WHERE id IN (\n"
      "    SELECT DISTINCT thing_id FROM blocks WHERE day >= ? AND day <= ?)",
      sqlArguments(fromDay, toDay), [&](const Row& row) {
        auto id = rosterInteger(row, 0);
        auto label = rosterText(row, 1);
        if (id && label) out.insert_or_assign(*id, std::move(*label));
      });
  return out;
}

}  // namespace orlune
