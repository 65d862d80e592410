#include "model/today/today_pick_back_up.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "services/work_items/work_item_open_action.h"

namespace orlune {
namespace {

using WorkKey = DayFacts::WorkKey;
using Reason = TodayPickBackUp::Rejection::Reason;
using Interruption = TodayPickBackUp::Interruption;
using TodayNarration::Tool;

constexpr std::int64_t kPickNewSessionIdle = 7'200'001;
constexpr std::int64_t kPickLongestIdleInterruption = 7'200'000;
constexpr std::int64_t kPickShortestIdleInterruption = 900'000;
constexpr std::int64_t kPickOtherWorkGap = 899'999;
constexpr std::int64_t kPickOtherWorkCut = 600'000;
constexpr std::int64_t kPickResumed = 180'000;
constexpr std::int64_t kPickFocusFloor = 1'199'999;
constexpr std::int64_t kPickLookBack = 2'700'000;
constexpr std::int64_t kPickTooRecent = 599'999;
constexpr std::int64_t kPickTooOld = 14'400'001;

struct PickSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

struct PickCut {
  std::int64_t start = 0;
  std::int64_t end = 0;
  Interruption interruption;
};

struct PickCandidate {
  TodayPickBackUp item;
  std::int64_t cutStart = 0;
};

struct PickSeen {
  std::int64_t ms = 0;
  std::int64_t lastEnd = std::numeric_limits<std::int64_t>::min();
  std::string title;
  std::string bundleID;
};

std::vector<PickSpan> pickMergedIdle(const std::vector<DaySnapshot::IdleGap>& gaps) {
  std::vector<PickSpan> spans;
  for (const auto& g : gaps) spans.push_back({g.start, g.end});
  std::sort(spans.begin(), spans.end(), [](const PickSpan& a, const PickSpan& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  std::vector<PickSpan> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.start <= merged.back().end)
      merged.back().end = std::max(merged.back().end, s.end);
    else
      merged.push_back(s);
  }
  return merged;
}

bool pickOpenableKind(const std::optional<EntityResolver::ThingKind>& kind) {
  using K = EntityResolver::ThingKind;
  return kind &&
         (*kind == K::document || *kind == K::pullRequest || *kind == K::issue || *kind == K::repository);
}

WorkItemResourceKind pickResourceKind(DaySnapshot::ResourceRef::Kind kind) {
  using K = DaySnapshot::ResourceRef::Kind;
  switch (kind) {
    case K::url:
      return WorkItemResourceKind::url;
    case K::document:
      return WorkItemResourceKind::document;
    case K::issue:
      return WorkItemResourceKind::issue;
    case K::pullRequest:
      return WorkItemResourceKind::pullRequest;
    case K::repository:
      return WorkItemResourceKind::repository;
    case K::app:
      return WorkItemResourceKind::app;
  }
  return WorkItemResourceKind::app;
}

bool pickCanReopen(const DaySnapshot::Segment& segment) {
  const auto action =
      WorkItemOpenAction::forResource(pickResourceKind(segment.resource.kind), segment.resource.value,
                                      segment.bundleID, [](std::string_view) { return false; });
  return !(action == WorkItemOpenAction::bringToFront(segment.bundleID));
}

Interruption pickOtherWork(const std::map<WorkKey, std::map<Tool, std::int64_t>>& away) {
  const WorkKey* topKey = nullptr;
  std::int64_t topMs = -1;
  for (const auto& [key, tools] : away) {  // keys ascending: the first of equal totals stays
    std::int64_t total = 0;
    for (const auto& entry : tools) total += entry.second;
    if (total > topMs) {
      topMs = total;
      topKey = &key;
    }
  }
  std::optional<TodayNarration::ToolDuration> tool;
  for (const auto& entry : TodayNarration::sortedToolDurations(away.at(*topKey))) {
    tool = entry;
    break;
  }
  return Interruption::otherWork(*topKey, tool);
}

class PickDetector {
 public:
  PickDetector(const DaySnapshot& snapshot, const DayFacts& facts) : snapshot_(snapshot), facts_(facts) {
    const auto merged = pickMergedIdle(snapshot.idleGaps);
    for (const auto& span : merged)
      if (span.end - span.start >= kPickNewSessionIdle) sessionStart_ = std::max(sessionStart_, span.end);
    for (std::size_t i = 0; i < facts.pieces.size(); ++i)
      if (facts.pieces[i].start >= sessionStart_) session_.push_back(i);
    for (const auto& span : merged) {
      const std::int64_t length = span.end - span.start;
      if (span.start >= sessionStart_ && length >= kPickShortestIdleInterruption &&
          length <= kPickLongestIdleInterruption)
        idle_.push_back(span);
    }
  }

  // A candidate, or the reason the key is not one.
  std::variant<PickCandidate, Reason> evaluate(const WorkKey& key) const {
    std::vector<const DayFacts::Piece*> keyPieces;
    for (std::size_t i : session_)
      if (facts_.pieces[i].key == key) keyPieces.push_back(&facts_.pieces[i]);
    if (keyPieces.empty()) return Reason::sessionEnded;
    const std::int64_t anchor = keyPieces.front()->end;

    std::vector<PickCut> cuts;
    for (const auto& m : facts_.meetings)
      if (m.start >= sessionStart_ && m.start >= anchor)
        cuts.push_back({m.start, std::min(m.end, facts_.now), Interruption::meeting(m.start)});
    for (const auto& span : idle_)
      if (span.start >= anchor)
        cuts.push_back({span.start, span.end, Interruption::idle(span.end - span.start)});
    otherWorkCuts(key, cuts);
    std::stable_sort(cuts.begin(), cuts.end(), [](const PickCut& a, const PickCut& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    if (cuts.empty()) return Reason::noInterruption;

    const PickCut* cut = nullptr;
    for (const auto& c : cuts) {
      std::int64_t after = 0;
      for (const auto* p : keyPieces)
        after += std::max<std::int64_t>(0, p->end - std::max(c.start, p->start));
      if (after < kPickResumed) {
        cut = &c;
        break;
      }
    }
    if (cut == nullptr) return Reason::resumed;

    std::optional<std::int64_t> priorEnd;
    for (const auto& c : cuts)
      if (c.end <= cut->start) priorEnd = std::max(priorEnd.value_or(c.end), c.end);
    std::vector<DayFacts::Piece> run;
    for (std::size_t i : session_) {
      const auto& p = facts_.pieces[i];
      if (p.end <= cut->start && (!priorEnd || p.start >= *priorEnd)) run.push_back(p);
    }

    std::int64_t windowStart = cut->start - kPickLookBack;
    std::int64_t windowEnd = cut->start;
    std::int64_t focusMs = 0;
    bool focused = false;
    for (const auto& s : DayFacts::stretchesOf(run, facts_.meetings)) {
      if (s.key == key && s.end - s.start > kPickFocusFloor) {
        windowStart = s.start;
        windowEnd = s.end;
        focusMs = s.end - s.start;
        focused = true;
        break;
      }
    }
    if (!focused) {
      for (const auto& p : run)
        if (p.key == key) focusMs += std::max<std::int64_t>(0, p.end - std::max(p.start, windowStart));
      if (focusMs <= kPickFocusFloor) return Reason::focusTooShort;
    }

    const std::int64_t age = facts_.now - cut->end;
    if (age <= kPickTooRecent) return Reason::tooRecent;
    if (age >= kPickTooOld) return Reason::tooOld;

    std::map<std::pair<int, std::string>, PickSeen> seen;
    for (std::size_t i : session_) {
      const auto& p = facts_.pieces[i];
      if (p.key != key) continue;
      const std::int64_t from = std::max(p.start, windowStart);
      const std::int64_t to = std::min(p.end, windowEnd);
      if (from >= to) continue;
      const auto& segment = snapshot_.segments[facts_.pieceSegments[i]];
      if (!pickOpenableKind(segment.thingKind) || !segment.title || segment.title->empty()) continue;
      if (!pickCanReopen(segment)) continue;
      auto& entry = seen[{static_cast<int>(segment.resource.kind), segment.resource.value}];
      entry.ms += to - from;
      if (to >= entry.lastEnd) {
        entry.lastEnd = to;
        entry.title = *segment.title;
        entry.bundleID = segment.bundleID;
      }
    }
    const std::pair<const std::pair<int, std::string>, PickSeen>* best = nullptr;
    for (const auto& entry : seen) {
      if (best == nullptr || entry.second.ms > best->second.ms ||
          (entry.second.ms == best->second.ms &&
           (entry.second.lastEnd > best->second.lastEnd ||
            (entry.second.lastEnd == best->second.lastEnd && entry.first.second < best->first.second))))
        best = &entry;
    }
    if (best == nullptr) return Reason::noOpenableResource;

    TodayPickBackUp item;
    item.key = key;
    item.title = best->second.title;
    item.resource = {static_cast<DaySnapshot::ResourceRef::Kind>(best->first.first), best->first.second};
    item.bundleID = best->second.bundleID;
    item.focusMs = focusMs;
    item.interruption = cut->interruption;
    return PickCandidate{std::move(item), cut->start};
  }

 private:
  void otherWorkCuts(const WorkKey& key, std::vector<PickCut>& cuts) const {
    bool armed = false;
    std::int64_t accumulated = 0;
    bool inRun = false;
    std::int64_t runStart = 0;
    std::map<WorkKey, std::map<Tool, std::int64_t>> away;
    bool first = true;
    std::int64_t previousEnd = 0;
    for (std::size_t i : session_) {
      const auto& p = facts_.pieces[i];
      if (!first) {
        const bool gap = p.start - previousEnd > kPickOtherWorkGap;
        const bool meetingBetween = std::any_of(
            facts_.meetings.begin(), facts_.meetings.end(),
            [&](const DaySnapshot::Meeting& m) { return m.start >= previousEnd && m.start < p.end; });
        if (gap || meetingBetween) armed = false;
      }
      if (p.key == key) {
        away.clear();
        accumulated = 0;
        inRun = false;
        armed = true;
      } else if (armed && p.key.kind != WorkKey::Case::meeting) {
        if (!inRun) {
          inRun = true;
          runStart = p.start;
        }
        accumulated += p.end - p.start;
        away[p.key][TodayNarration::toolOf(snapshot_.segments[facts_.pieceSegments[i]])] += p.end - p.start;
        if (accumulated >= kPickOtherWorkCut) {
          cuts.push_back({runStart, p.end - (accumulated - kPickOtherWorkCut), pickOtherWork(away)});
          armed = false;
        }
      }
      previousEnd = p.end;
      first = false;
    }
  }

  const DaySnapshot& snapshot_;
  const DayFacts& facts_;
  std::int64_t sessionStart_ = std::numeric_limits<std::int64_t>::min();
  std::vector<std::size_t> session_;
  std::vector<PickSpan> idle_;
};

}  // namespace

TodayPickBackUp::Detection TodayPickBackUp::detect(const DaySnapshot& snapshot, const DayFacts& facts) {
  std::set<WorkKey> keys;
  for (const auto& p : facts.pieces)
    if (p.key.isStreamOrItem()) keys.insert(p.key);
  const PickDetector detector(snapshot, facts);
  std::vector<std::pair<WorkKey, std::variant<PickCandidate, Reason>>> outcomes;
  const PickCandidate* winner = nullptr;
  for (const auto& key : keys) outcomes.emplace_back(key, detector.evaluate(key));
  for (const auto& [key, outcome] : outcomes) {
    const auto* c = std::get_if<PickCandidate>(&outcome);
    if (c == nullptr) continue;
    if (winner == nullptr || c->cutStart > winner->cutStart ||
        (c->cutStart == winner->cutStart && c->item.focusMs > winner->item.focusMs))
      winner = c;
  }
  Detection detection;
  for (const auto& [key, outcome] : outcomes) {
    if (const auto* reason = std::get_if<Reason>(&outcome))
      detection.rejections.push_back({key, *reason});
    else if (&std::get<PickCandidate>(outcome) != winner)
      detection.rejections.push_back({key, Reason::outranked});
  }
  if (winner != nullptr) detection.item = winner->item;
  return detection;
}

}  // namespace orlune
