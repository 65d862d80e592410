#include "ui/history/chronology/history_activity_thread_row_plan.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>

#include "ui/history/day/history_day_identities.h"

namespace orlune {

namespace {

using PlannedRow = HistoryProvisionalRow;

int plannedKindRank(PlannedRow::Kind kind) {
  switch (kind) {
    case PlannedRow::Kind::card:
      return 0;
    case PlannedRow::Kind::meeting:
      return 1;
    case PlannedRow::Kind::annotation:
      return 2;
  }
  return 0;
}

struct SortableRow {
  PlannedRow row;
  std::int64_t time = 0;
  std::string annotationID;
};

bool sortsBefore(const SortableRow& a, const SortableRow& b) {
  if (a.time != b.time) return a.time < b.time;
  if (a.row.kind != b.row.kind) return plannedKindRank(a.row.kind) < plannedKindRank(b.row.kind);
  switch (a.row.kind) {
    case PlannedRow::Kind::meeting:
      return false;
    case PlannedRow::Kind::annotation:
      return a.annotationID < b.annotationID;
    case PlannedRow::Kind::card:
      break;
  }
  const bool aTail = a.row.role == HistoryCardRole::tail;
  const bool bTail = b.row.role == HistoryCardRole::tail;
  if (aTail != bTail) return aTail;
  if (!aTail && a.row.stretch->end != b.row.stretch->end) return a.row.stretch->end > b.row.stretch->end;
  if (aTail && a.row.stretch->start != b.row.stretch->start)
    return a.row.stretch->start > b.row.stretch->start;
  return a.row.stretch->streamID < b.row.stretch->streamID;
}

// One more than the deepest known wrap on `side` that encloses `row`.
int wrapInsetOn(int row, HistoryCardSide side, const std::vector<HistoryWrap>& wraps,
                const std::vector<std::optional<int>>& known) {
  int inset = 0;
  for (std::size_t i = 0; i < wraps.size(); ++i) {
    const HistoryWrap& u = wraps[i];
    if (u.side != side || !known[i] || !(u.headIndex < row && row < u.tailIndex)) continue;
    inset = std::max(inset, *known[i] + 1);
  }
  return inset;
}

}  // namespace

HistoryRowPlan planHistoryActivityThreadRows(
    const std::vector<const StreamStretch*>& stretches, const std::vector<StreamSummary>& streams,
    const std::vector<const HistoryActivityThreadAnnotation*>& annotations,
    const std::vector<const HistoryMeeting*>& meetings) {
  HistoryRowPlan plan;
  for (const StreamSummary& stream : streams) plan.streamIndex.emplace(stream.id, &stream);

  // The stretches that get a card, the notes that get a row.
  std::vector<const StreamStretch*> kept;
  std::vector<std::string> keys;
  std::unordered_set<std::string> seen;
  for (const StreamStretch* stretch : stretches) {
    if (stretch->trackedMs < StreamStretches::kSignificantTrackedMs) continue;
    if (!plan.streamIndex.contains(stretch->streamID)) continue;
    std::string key = historyStretchKey(stretch->streamID, stretch->start);
    if (!seen.insert(key).second) continue;  // a repeated stretch keeps its first card
    kept.push_back(stretch);
    keys.push_back(std::move(key));
  }
  std::vector<const HistoryActivityThreadAnnotation*> placed;
  for (const HistoryActivityThreadAnnotation* note : annotations) {
    if (note->start && note->end) placed.push_back(note);
  }

  // Which stretches something interrupts.
  std::vector<bool> split(kept.size(), false);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const StreamStretch& s = *kept[i];
    auto inside = [&](std::int64_t t) { return s.start < t && t < s.end; };
    for (std::size_t j = 0; j < kept.size() && !split[i]; ++j) {
      if (j != i && (inside(kept[j]->start) || inside(kept[j]->end))) split[i] = true;
    }
    for (std::size_t j = 0; j < placed.size() && !split[i]; ++j) {
      if (s.start < *placed[j]->start && *placed[j]->end < s.end) split[i] = true;
    }
    for (std::size_t j = 0; j < meetings.size() && !split[i]; ++j) {
      if (inside(meetings[j]->start)) split[i] = true;
    }
  }

  std::vector<SortableRow> sortable;
  sortable.reserve(kept.size() * 2 + meetings.size() + placed.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    auto card = [&](HistoryCardRole role) {
      PlannedRow row{PlannedRow::Kind::card, kept[i], keys[i], role, nullptr, nullptr};
      sortable.push_back({std::move(row), role == HistoryCardRole::tail ? kept[i]->end : kept[i]->start, {}});
    };
    if (kept[i]->isOpen) {
      card(HistoryCardRole::head);
    } else if (split[i]) {
      card(HistoryCardRole::head);
      card(HistoryCardRole::tail);
    } else {
      card(HistoryCardRole::whole);
    }
  }
  for (const HistoryMeeting* meeting : meetings)
    sortable.push_back(
        {PlannedRow{PlannedRow::Kind::meeting, nullptr, {}, HistoryCardRole::whole, meeting, nullptr},
         meeting->start,
         {}});
  for (const HistoryActivityThreadAnnotation* note : placed)
    sortable.push_back(
        {PlannedRow{PlannedRow::Kind::annotation, nullptr, {}, HistoryCardRole::whole, nullptr, note},
         note->start.value_or(std::numeric_limits<std::int64_t>::min()), note->id()});
  std::stable_sort(sortable.begin(), sortable.end(), sortsBefore);

  // A head directly above its own tail is one whole card.
  for (std::size_t i = 0; i < sortable.size(); ++i) {
    PlannedRow& row = sortable[i].row;
    if (row.kind == PlannedRow::Kind::card && row.role == HistoryCardRole::head && i + 1 < sortable.size()) {
      const PlannedRow& next = sortable[i + 1].row;
      if (next.kind == PlannedRow::Kind::card && next.role == HistoryCardRole::tail && next.key == row.key) {
        row.role = HistoryCardRole::whole;
        sortable.erase(sortable.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      }
    }
    plan.rows.push_back(std::move(row));
  }
  const int n = static_cast<int>(plan.rows.size());

  std::unordered_map<std::string, int> tailIndex;
  std::unordered_map<std::string, bool> splitByKey;
  for (std::size_t i = 0; i < kept.size(); ++i) splitByKey[keys[i]] = split[i];
  for (int i = 0; i < n; ++i) {
    const PlannedRow& row = plan.rows[static_cast<std::size_t>(i)];
    if (row.kind == PlannedRow::Kind::card && row.role == HistoryCardRole::tail) tailIndex[row.key] = i;
  }

  // Wrap ranges in head order, their sides.
  struct Range {
    std::string key;
    int head = 0;
    int tail = 0;
    bool hasTail = false;
  };
  std::vector<Range> ranges;
  for (int i = 0; i < n; ++i) {
    const PlannedRow& row = plan.rows[static_cast<std::size_t>(i)];
    if (row.kind != PlannedRow::Kind::card || row.role != HistoryCardRole::head) continue;
    const auto tail = tailIndex.find(row.key);
    if (tail != tailIndex.end()) {
      ranges.push_back({row.key, i, tail->second, true});
    } else if (splitByKey[row.key]) {
      ranges.push_back({row.key, i, n, false});
    }
  }
  std::vector<HistoryCardSide> rangeSides;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const Range& r = ranges[i];
    bool takenRight = false;
    bool takenLeft = false;
    for (std::size_t j = 0; j < i; ++j) {
      const Range& q = ranges[j];
      const bool crosses = (q.head < r.head && r.head < q.tail && q.tail < r.tail) ||
                           (r.head < q.head && q.head < r.tail && r.tail < q.tail);
      if (!crosses) continue;
      (rangeSides[j] == HistoryCardSide::right ? takenRight : takenLeft) = true;
    }
    const HistoryCardSide preferred = i % 2 == 0 ? HistoryCardSide::right : HistoryCardSide::left;
    const HistoryCardSide other = i % 2 == 0 ? HistoryCardSide::left : HistoryCardSide::right;
    auto taken = [&](HistoryCardSide side) {
      return side == HistoryCardSide::right ? takenRight : takenLeft;
    };
    HistoryCardSide side = preferred;
    bool passesUnder = false;
    if (taken(preferred)) {
      if (!taken(other)) {
        side = other;
      } else {
        passesUnder = true;
      }
    }
    rangeSides.push_back(side);
    plan.sides[r.key] = side;
    if (r.hasTail) plan.wraps.push_back({r.key, side, r.head, r.tail, passesUnder});
  }

  // Inset steps of the wraps (in head order), then of the rows.
  std::vector<std::optional<int>> known(plan.wraps.size());
  for (std::size_t i = 0; i < plan.wraps.size(); ++i) {
    known[i] = wrapInsetOn(plan.wraps[i].headIndex, plan.wraps[i].side, plan.wraps, known);
    plan.wrapInsetSteps[plan.wraps[i].stretchKey] = *known[i];
  }
  plan.leftInsetSteps.assign(static_cast<std::size_t>(n), 0);
  plan.rightInsetSteps.assign(static_cast<std::size_t>(n), 0);
  for (int row = 0; row < n; ++row) {
    for (HistoryCardSide side : {HistoryCardSide::left, HistoryCardSide::right}) {
      std::optional<int> value;
      for (std::size_t i = 0; i < plan.wraps.size() && !value; ++i) {
        if (plan.wraps[i].tailIndex == row && plan.wraps[i].side == side) value = known[i];
      }
      const int steps = value ? *value : wrapInsetOn(row, side, plan.wraps, known);
      (side == HistoryCardSide::left ? plan.leftInsetSteps
                                     : plan.rightInsetSteps)[static_cast<std::size_t>(row)] = steps;
    }
  }

  // Legs: those passing under first, otherwise in wrap order.
  plan.legs.assign(static_cast<std::size_t>(n), {});
  for (std::size_t i = 0; i < plan.wraps.size(); ++i) {
    const HistoryWrap& w = plan.wraps[i];
    const int k = known[i].value_or(0);
    for (int r = w.headIndex; r < w.tailIndex; ++r) {
      const auto at = static_cast<std::size_t>(r);
      const int rowInset =
          w.side == HistoryCardSide::left ? plan.leftInsetSteps[at] : plan.rightInsetSteps[at];
      plan.legs[at].push_back({w.stretchKey, w.side, k, r == w.headIndex, w.passesUnder,
                               w.passesUnder && r != w.headIndex && k >= rowInset});
    }
  }
  for (auto& legs : plan.legs) {
    std::stable_partition(legs.begin(), legs.end(),
                          [](const HistoryCardLeg& leg) { return leg.passesUnder; });
  }
  return plan;
}

}  // namespace orlune
