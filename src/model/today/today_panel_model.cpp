#include "model/today/today_panel_model.h"

#include <algorithm>

#include "things/legacy_category_names.h"

namespace orlune {
namespace {

using WorkKey = DayFacts::WorkKey;

constexpr std::int64_t kPanelMinute = 60'000;
constexpr std::int64_t kPanelRowFloor = 299'999;
constexpr std::int64_t kPanelStretchShown = 1'500'000;
constexpr std::int64_t kPanelHalfHour = 1'800'000;

std::vector<std::pair<const DaySnapshot::Segment*, std::int64_t>> panelKeySegments(
    const WorkKey& key, const DaySnapshot& snapshot, const DayFacts& facts) {
  std::vector<std::pair<const DaySnapshot::Segment*, std::int64_t>> out;
  for (std::size_t i = 0; i < facts.pieces.size(); ++i)
    if (facts.pieces[i].key == key)
      out.emplace_back(&snapshot.segments[facts.pieceSegments[i]],
                       facts.pieces[i].end - facts.pieces[i].start);
  return out;
}

std::optional<Category> panelCategory(const std::string& text) {
  if (auto category = categoryFromRawValue(text)) return category;
  return legacyCategory(text);
}

}  // namespace

std::vector<TodayNarration::ToolDuration> TodayPanelModel::toolTotals(
    const std::vector<std::pair<const DaySnapshot::Segment*, std::int64_t>>& segments) {
  std::map<TodayNarration::Tool, std::int64_t> totals;
  for (const auto& [segment, ms] : segments) totals[TodayNarration::toolOf(*segment)] += ms;
  return TodayNarration::sortedToolDurations(totals);
}

TodayPanelModel::RowSubject TodayPanelModel::rowSubject(const WorkKey& key, const DaySnapshot& snapshot,
                                                        const DayFacts& facts) {
  RowSubject subject;
  const auto segments = panelKeySegments(key, snapshot, facts);
  switch (key.kind) {
    case WorkKey::Case::stream: {
      subject.kind = RowSubject::Case::stream;
      subject.id = key.id;
      subject.tools = toolTotals(segments);
      if (subject.tools.size() > 2) subject.tools.resize(2);
      break;
    }
    case WorkKey::Case::item: {
      subject.kind = RowSubject::Case::item;
      subject.id = key.id;
      std::map<std::string, std::int64_t> titles;
      for (const auto& [segment, ms] : segments)
        if (segment->title) titles[*segment->title] += ms;
      for (const auto& [title, ms] : titles)  // ascending: the smallest title keeps a tie
        if (!subject.title || ms > titles[*subject.title]) subject.title = title;
      const auto tools = toolTotals(segments);
      if (!tools.empty()) subject.tool = tools.front();
      break;
    }
    case WorkKey::Case::meeting: {
      std::vector<const DaySnapshot::Meeting*> work;
      for (const auto& m : facts.meetings)
        if (m.workClass != WorkClass::personal) work.push_back(&m);
      if (work.size() == 1) {
        subject.kind = RowSubject::Case::meeting;
        subject.meeting = *work.front();
      } else {
        subject.kind = RowSubject::Case::meetings;
        subject.count = static_cast<int>(work.size());
        const DaySnapshot::Meeting* longest = nullptr;
        for (const auto* m : work) {
          if (longest == nullptr || m->end - m->start > longest->end - longest->start ||
              (m->end - m->start == longest->end - longest->start && m->start < longest->start))
            longest = m;
        }
        if (longest != nullptr) subject.meeting = *longest;
      }
      break;
    }
    case WorkKey::Case::everythingElse:  // never a row; described like personal time if asked
    case WorkKey::Case::personal: {
      subject.kind = RowSubject::Case::personal;
      std::map<Category, std::int64_t> totals;
      for (const auto& [segment, ms] : segments) {
        const auto category = panelCategory(segment->category);
        if (!category || *category == Category::personal || *category == Category::webBrowsing ||
            *category == Category::other)
          continue;
        totals[*category] += ms;
      }
      for (const auto& [category, ms] : totals) subject.categories.push_back({category, ms});
      std::stable_sort(subject.categories.begin(), subject.categories.end(),
                       [](const CategoryDuration& a, const CategoryDuration& b) {
                         if (a.ms != b.ms) return a.ms > b.ms;
                         return categoryRawValue(a.category) < categoryRawValue(b.category);
                       });
      if (subject.categories.size() > 2) subject.categories.resize(2);
      break;
    }
  }
  return subject;
}

TodayPanelModel::Work TodayPanelModel::workRows(const DaySnapshot& snapshot, const DayFacts& facts,
                                                std::int64_t activeMs,
                                                const std::map<WorkKey, std::int64_t>& byKey, int limit) {
  std::vector<DayFacts::KeyDuration> keys;
  for (const auto& [key, ms] : byKey)
    if (key.kind != WorkKey::Case::everythingElse) keys.push_back({key, ms});
  // The map is in key order already, so a stable sort by time keeps kind and id order at ties.
  std::stable_sort(
      keys.begin(), keys.end(),
      [](const DayFacts::KeyDuration& a, const DayFacts::KeyDuration& b) { return a.ms > b.ms; });
  const int keyCount = static_cast<int>(keys.size());
  std::vector<DayFacts::KeyDuration> eligible;
  for (const auto& entry : keys)
    if (entry.ms > kPanelRowFloor) eligible.push_back(entry);

  int n = std::min(static_cast<int>(eligible.size()), limit);
  while (n >= 1) {
    std::int64_t shown = 0;
    for (int i = 0; i < n; ++i) shown += eligible[static_cast<std::size_t>(i)].ms;
    const int remainderLine = activeMs - shown > kPanelRowFloor ? 1 : 0;
    if (n + remainderLine > limit)
      --n;
    else
      break;
  }

  Work work;
  work.activeMs = activeMs;
  std::int64_t shown = 0;
  for (int i = 0; i < n; ++i) {
    const auto& entry = eligible[static_cast<std::size_t>(i)];
    work.rows.push_back({rowSubject(entry.key, snapshot, facts), entry.ms});
    shown += entry.ms;
  }
  if (activeMs - shown >= 1) work.everythingElse = EverythingElse{keyCount - n, activeMs - shown};
  return work;
}

TodayPanelModel TodayPanelModel::build(const DaySnapshot& snapshot, const Calendar& calendar,
                                       const TodayRestOfDay& rest,
                                       const std::optional<TodayNarration::Memory>& memory) {
  const DayFacts facts(snapshot);
  const TodayNarration::Totals totals = TodayNarration::totals(facts);
  const auto candidates =
      TodayNarration::candidates(snapshot, facts, totals.activeMs, totals.byKey, totals.subjects, calendar);
  TodayNarration::Output output = TodayNarration::choose(candidates, totals.activeMs, facts, memory);
  TodayPickBackUp::Detection detection = TodayPickBackUp::detect(snapshot, facts);

  TodayPanelModel model;
  model.now = snapshot.now;
  if (totals.activeMs >= kPanelHalfHour) model.pickBackUp = std::move(detection.item);
  model.header.activeMs = totals.activeMs;
  model.header.meetingCount = static_cast<int>(facts.meetings.size());
  if (!facts.stretches.empty() && totals.activeMs >= kPanelHalfHour &&
      facts.stretches.front().end - facts.stretches.front().start >= kPanelStretchShown)
    model.header.longestStretch = facts.stretches.front();
  model.narrationEpoch =
      static_cast<int>(std::count_if(facts.boundaries.begin(), facts.boundaries.end(),
                                     [&facts](const DayFacts::Boundary& b) { return b.end < facts.now; }));
  if (totals.activeMs >= kPanelMinute)
    model.work = workRows(snapshot, facts, totals.activeMs, totals.byKey, model.pickBackUp ? 2 : 3);
  model.narration = std::move(output.result);
  model.narrationAlternatives = std::move(output.alternatives);
  model.memory = output.memory;
  model.trace = Trace{std::move(output.trace), std::move(detection.rejections)};
  model.rest = rest;
  return model;
}

}  // namespace orlune
