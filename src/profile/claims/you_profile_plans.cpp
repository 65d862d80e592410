#include "profile/claims/you_profile_plans.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "profile/engine/you_profile_days.h"
#include "profile/narration/you_profile_plans_stream_tests.h"

namespace orlune::YouProfilePlans {

namespace {

constexpr int kPlansNoonMinute = 720;

double plansBlockPart(const PlannedBlock& block) {
  return static_cast<double>(block.onPlanMs) / static_cast<double>(block.plannedMs);
}

// The sort key of a label among equal planned totals: plan labels, then
// streams, each by id, then the unspecified rest.
__int128 plansLabelKey(const Label& label) {
  switch (label.kind) {
    case Label::Kind::plan:
      return static_cast<__int128>(std::numeric_limits<std::int64_t>::min()) + label.id;
    case Label::Kind::stream:
      return label.id;
    case Label::Kind::unspecified:
      break;
  }
  return std::numeric_limits<std::int64_t>::max();
}

}  // namespace

bool countsAsPlanned(const PlannedBlock& block) { return block.plannedMs >= 1; }

bool isKept(const PlannedBlock& block) { return countsAsPlanned(block) && plansBlockPart(block) >= 0.5; }

bool isPartlyKept(const PlannedBlock& block) {
  if (!countsAsPlanned(block)) return false;
  const double part = plansBlockPart(block);
  return part >= 0.1 && part < 0.5;
}

bool isMissed(const PlannedBlock& block) { return !countsAsPlanned(block) || plansBlockPart(block) < 0.1; }

bool isSlipped(const PlannedBlock& block) { return !isKept(block); }

bool isMorning(const PlannedBlock& block) { return block.startMinute < kPlansNoonMinute; }

bool isEstablishedStream(std::int64_t streamID, const YouProfilePlansSource& plans) {
  return ::orlune::isEstablishedStream(streamID, plans);
}

std::vector<Block> blocks(const YouProfileRecordHistory& history, const YouProfilePlansSource& plans,
                          const Calendar& calendar) {
  // Room for every planned block at once: over a long history, growing the
  // list by doubling would leave up to twice its size allocated.
  std::size_t plannedCount = 0;
  for (const auto& day : history.days) plannedCount += day.facts.plannedBlocks.size();
  std::vector<Block> result;
  result.reserve(plannedCount);
  for (const auto& day : history.days) {
    const auto& planned = day.facts.plannedBlocks;
    const auto dayStreams = plans.blockStreams.find(day.day);
    std::optional<std::optional<std::string>> week;  // formed once per day, when needed
    for (std::size_t index = 0; index < planned.size(); ++index) {
      const auto& fact = planned[index];
      if (!countsAsPlanned(fact)) continue;
      if (!week) week = you_profile_engine::weekStartDay(day.day, calendar);
      if (!*week) continue;
      Block block{day.day, **week, fact, std::nullopt, std::nullopt, std::nullopt};
      if (dayStreams != plans.blockStreams.end()) {
        const auto streams = dayStreams->second.find(static_cast<int>(index));
        if (streams != dayStreams->second.end()) {
          block.intendedStream = streams->second.intended;
          block.largestElsewhere = streams->second.largestElsewhere;
          block.planLabel = streams->second.planLabel;
        }
      }
      result.push_back(std::move(block));
    }
  }
  return result;
}

std::optional<KeptCounts> keptCounts(const std::vector<Block>& blocks) {
  if (blocks.size() < 3) return std::nullopt;
  KeptCounts counts;
  for (const auto& block : blocks) {
    const bool morning = isMorning(block.fact);
    if (isKept(block.fact)) {
      ++counts.kept;
      ++(morning ? counts.morningKept : counts.afternoonKept);
    } else if (isPartlyKept(block.fact)) {
      ++counts.partly;
      ++(morning ? counts.morningPartly : counts.afternoonPartly);
    } else {
      ++counts.missed;
      ++(morning ? counts.morningMissed : counts.afternoonMissed);
    }
  }
  return counts;
}

std::optional<Replacement> replacement(const PlannedBlock& block,
                                       std::optional<std::int64_t> largestElsewhere) {
  using Kind = Replacement::Kind;
  const std::pair<Replacement, std::int64_t> candidates[] = {
      {Replacement::of(Kind::meetingRanOver), block.meetingRanOverMs},
      {Replacement::of(Kind::otherMeeting), block.otherMeetingMs},
      {largestElsewhere ? Replacement::stream(*largestElsewhere) : Replacement::of(Kind::otherWork),
       block.otherWorkMs},
      {Replacement::of(Kind::messaging), block.messagingMs},
      {Replacement::of(Kind::personal), block.personalMs},
      {Replacement::of(Kind::nothingRecorded), block.nothingRecordedMs},
  };
  std::optional<std::pair<Replacement, std::int64_t>> best;
  for (const auto& candidate : candidates) {
    if (candidate.second < 1) continue;
    if (!best || candidate.second > best->second) best = candidate;
  }
  if (!best) return std::nullopt;
  return best->first;
}

std::optional<ReplacementTally> replacements(const std::vector<Block>& blocks,
                                             const YouProfilePlansSource& plans) {
  int slipped = 0;
  std::map<Replacement, int> counts;
  for (const auto& block : blocks) {
    if (!isSlipped(block.fact)) continue;
    ++slipped;
    auto filled = replacement(block.fact, block.largestElsewhere);
    if (!filled) continue;
    if (filled->kind == Replacement::Kind::stream &&
        !YouProfilePlans::isEstablishedStream(*filled->streamID, plans)) {
      filled = Replacement::of(Replacement::Kind::otherWork);
    }
    ++counts[*filled];
  }
  if (slipped < 2 || counts.empty()) return std::nullopt;
  ReplacementTally tally{slipped, {counts.begin(), counts.end()}};
  // The map holds replacement order; a stable sort by count keeps it for ties.
  std::stable_sort(tally.counts.begin(), tally.counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return tally;
}

std::vector<PlannedAndRecorded> plannedAndRecorded(const std::vector<Block>& blocks,
                                                   const YouProfilePlansSource& plans,
                                                   const Calendar& calendar) {
  std::map<Label, std::map<std::string, WeekTotals>> byLabel;
  for (const auto& block : blocks) {
    const Label label = block.planLabel        ? Label::plan(*block.planLabel)
                        : block.intendedStream ? Label::stream(*block.intendedStream)
                                               : Label::unspecified();
    auto& week = byLabel[label][block.weekStart];
    week.weekStart = block.weekStart;
    week.plannedMs += block.fact.plannedMs;
    week.inBlocksMs += block.fact.onPlanMs;
  }

  std::vector<std::pair<std::int64_t, PlannedAndRecorded>> entries;  // with the planned total
  for (const auto& [label, weeks] : byLabel) {
    PlannedAndRecorded entry{label, {}, std::nullopt};
    std::int64_t plannedTotal = 0;
    std::int64_t inBlocksTotal = 0;
    std::set<std::string> weekStarts;
    for (const auto& [start, totals] : weeks) {
      entry.weeks.push_back(totals);
      plannedTotal += totals.plannedMs;
      inBlocksTotal += totals.inBlocksMs;
      weekStarts.insert(start);
    }
    if (label.kind == Label::Kind::plan) {
      if (!plans.planLabelNames.contains(label.id)) continue;
    } else if (label.kind == Label::Kind::stream) {
      if (!YouProfilePlans::isEstablishedStream(label.id, plans)) continue;
      std::int64_t recorded = 0;
      if (const auto found = plans.streamDayMs.find(label.id); found != plans.streamDayMs.end()) {
        for (const auto& [day, ms] : found->second) {
          const auto week = you_profile_engine::weekStartDay(day, calendar);
          if (week && weekStarts.contains(*week)) recorded += ms;
        }
      }
      entry.otherTimeMs = std::max<std::int64_t>(recorded - inBlocksTotal, 0);
    }
    entries.emplace_back(plannedTotal, std::move(entry));
  }

  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return plansLabelKey(a.second.label) < plansLabelKey(b.second.label);
  });
  std::vector<PlannedAndRecorded> result;
  result.reserve(entries.size());
  for (auto& entry : entries) result.push_back(std::move(entry.second));
  return result;
}

}  // namespace orlune::YouProfilePlans
