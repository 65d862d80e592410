#include <algorithm>
#include <limits>

#include "base/unicode_text.h"
#include "model/today/today_narration.h"
#include "settings/working_schedule.h"
#include "things/work_type.h"

namespace orlune::TodayNarration {
namespace {

using Kind = Candidate::Kind;
using ThingKind = EntityResolver::ThingKind;

constexpr std::int64_t kCandidatesSecond = 1'000;
constexpr std::int64_t kCandidatesFiveMinutes = 300'000;
constexpr std::int64_t kCandidatesFifteenMinutes = 900'000;
constexpr std::int64_t kCandidatesTwentyMinutes = 1'200'000;
constexpr std::int64_t kCandidatesTwentyFiveMinutes = 1'500'000;
constexpr std::int64_t kCandidatesThirtyMinutes = 1'800'000;
constexpr std::int64_t kCandidatesHour = 3'600'000;
constexpr std::int64_t kCandidatesNinetyMinutes = 5'400'000;
constexpr std::int64_t kCandidatesMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kCandidatesMax = std::numeric_limits<std::int64_t>::max();

bool candidatesWithinLastHour(std::int64_t end, const DayFacts& facts) {
  return end > facts.now - kCandidatesHour;
}

const DaySnapshot::Segment& candidatesSegmentOf(const DaySnapshot& snapshot, const DayFacts& facts,
                                                std::size_t pieceIndex) {
  return snapshot.segments[facts.pieceSegments[pieceIndex]];
}

bool candidatesInsideMeeting(const DayFacts::Piece& piece, const DayFacts& facts) {
  return std::any_of(facts.meetings.begin(), facts.meetings.end(), [&](const DaySnapshot::Meeting& m) {
    return piece.start >= m.start && piece.end <= m.end;
  });
}

std::vector<const DaySnapshot::Meeting*> candidatesWorkMeetings(const DayFacts& facts) {
  std::vector<const DaySnapshot::Meeting*> out;
  for (const auto& m : facts.meetings)
    if (m.workClass != WorkClass::personal) out.push_back(&m);
  return out;
}

std::optional<DayFacts::Boundary> candidatesLastBoundary(const DayFacts& facts) {
  std::optional<DayFacts::Boundary> last;
  for (const auto& b : facts.boundaries)
    if (b.end < facts.now) last = b;
  return last;
}

std::vector<KeyDuration> candidatesSortedKeys(const std::map<WorkKey, std::int64_t>& totals) {
  std::vector<KeyDuration> out;
  for (const auto& [key, ms] : totals) out.push_back({key, ms});
  std::stable_sort(out.begin(), out.end(), [](const KeyDuration& a, const KeyDuration& b) {
    return a.ms != b.ms ? a.ms > b.ms : a.key < b.key;
  });
  return out;
}

bool candidatesCountsAsItem(const DaySnapshot::Segment& segment) {
  if (!segment.thingID || !segment.thingKind) return false;
  switch (*segment.thingKind) {
    case ThingKind::document:
    case ThingKind::pullRequest:
    case ThingKind::issue:
    case ThingKind::repository:
      return true;
    case ThingKind::webPage: {
      if (!segment.site) return true;
      std::optional<std::string> page;
      if (segment.resource.kind == DaySnapshot::ResourceRef::Kind::url) page = segment.resource.value;
      return !isSearchPage(toLowercase(*segment.site), page);
    }
    case ThingKind::slackChannel:
    case ThingKind::app:
      return false;
  }
  return false;
}

std::vector<WorkKey> candidatesKeysOf(const std::vector<KeyDuration>& list) {
  std::vector<WorkKey> keys;
  for (const auto& entry : list) keys.push_back(entry.key);
  return keys;
}

}  // namespace

std::string_view rawValue(Unmet unmet) {
  switch (unmet) {
    case Unmet::belowThreshold:
      return "belowThreshold";
    case Unmet::noSubject:
      return "noSubject";
    case Unmet::subjectUnderFloor:
      return "subjectUnderFloor";
    case Unmet::startOfDay:
      return "startOfDay";
    case Unmet::heldByOneSubject:
      return "heldByOneSubject";
  }
  return "belowThreshold";
}

std::string_view rawValue(Candidate::Kind kind) {
  switch (kind) {
    case Kind::quietStart:
      return "quietStart";
    case Kind::meetingHeavy:
      return "meetingHeavy";
    case Kind::dominant:
      return "dominant";
    case Kind::sinceBoundary:
      return "sinceBoundary";
    case Kind::focusBlock:
      return "focusBlock";
    case Kind::switchCount:
      return "switchCount";
    case Kind::splitAround:
      return "splitAround";
    case Kind::daySoFar:
      return "daySoFar";
  }
  return "quietStart";
}

std::string Tool::sortText() const {
  if (const auto* s = std::get_if<Site>(&value)) return "0" + s->domain;
  return "1" + std::get<App>(value).bundleID;
}

bool Tool::operator<(const Tool& other) const {
  if (value.index() != other.value.index()) return value.index() < other.value.index();
  if (const auto* s = std::get_if<Site>(&value)) return s->domain < std::get<Site>(other.value).domain;
  const auto& a = std::get<App>(value);
  const auto& b = std::get<App>(other.value);
  return a.bundleID != b.bundleID ? a.bundleID < b.bundleID : a.name < b.name;
}

Tool toolOf(const DaySnapshot::Segment& segment) {
  if (segment.site && !segment.site->empty()) return Tool::site(*segment.site);
  return Tool::app(segment.bundleID, segment.appName);
}

std::vector<ToolDuration> sortedToolDurations(const std::map<Tool, std::int64_t>& totals) {
  std::vector<ToolDuration> out;
  for (const auto& [tool, ms] : totals) out.push_back({tool, ms});
  std::stable_sort(out.begin(), out.end(), [](const ToolDuration& a, const ToolDuration& b) {
    if (a.ms != b.ms) return a.ms > b.ms;
    return a.tool.sortText() < b.tool.sortText();
  });
  return out;
}

Totals totals(const DayFacts& facts) {
  Totals out;
  for (const auto& piece : facts.pieces) {
    out.byKey[piece.key] += piece.end - piece.start;
    out.activeMs += piece.end - piece.start;
  }
  std::map<WorkKey, std::int64_t> subjectTotals;
  for (const auto& [key, ms] : out.byKey)
    if (key.isStreamOrItem()) subjectTotals[key] = ms;
  out.subjects = candidatesSortedKeys(subjectTotals);
  return out;
}

std::map<WorkKey, Detail> details(const std::vector<WorkKey>& keys, const DaySnapshot& snapshot,
                                  const DayFacts& facts, std::int64_t from, std::int64_t to) {
  std::map<WorkKey, Detail> out;
  for (const auto& key : keys) {
    if (!key.isStreamOrItem() || out.contains(key)) continue;
    std::int64_t subjectMs = 0;
    std::map<std::int64_t, std::int64_t> items;
    std::map<Tool, std::int64_t> tools;
    for (std::size_t i = 0; i < facts.pieces.size(); ++i) {
      const auto& piece = facts.pieces[i];
      if (piece.key != key || piece.end <= from || piece.start >= to) continue;
      const std::int64_t clipped = std::min(piece.end, to) - std::max(piece.start, from);
      subjectMs += clipped;
      const auto& segment = candidatesSegmentOf(snapshot, facts, i);
      if (key.kind == WorkKey::Case::stream && candidatesCountsAsItem(segment))
        items[*segment.thingID] += clipped;
      tools[toolOf(segment)] += clipped;
    }
    const double floor =
        std::max(static_cast<double>(subjectMs) / 4.0, static_cast<double>(kCandidatesFiveMinutes));
    Detail detail;
    detail.subjectMs = subjectMs;
    for (const auto& [thing, ms] : items)
      if (static_cast<double>(ms) >= floor) detail.items.push_back({thing, ms});
    std::stable_sort(detail.items.begin(), detail.items.end(),
                     [](const ItemDuration& a, const ItemDuration& b) {
                       return a.ms != b.ms ? a.ms > b.ms : a.thingID < b.thingID;
                     });
    if (detail.items.size() > 2) detail.items.resize(2);
    if (detail.items.empty()) {
      for (auto& entry : sortedToolDurations(tools))
        if (static_cast<double>(entry.ms) >= floor) detail.tools.push_back(entry);
      const std::size_t cap = key.kind == WorkKey::Case::item ? 1 : 2;
      if (detail.tools.size() > cap) detail.tools.resize(cap);
      if (detail.tools.empty()) continue;
    }
    out.emplace(key, std::move(detail));
  }
  return out;
}

std::int64_t workingMsSoFar(const DaySnapshot& snapshot, const Calendar& calendar) {
  std::vector<WorkingScheduleInterval> intervals;
  try {
    intervals = WorkingSchedule{snapshot.config.workingHours}.intervals(snapshot.day, calendar);
  } catch (...) {
    return 0;  // a schedule that cannot be read counts as no working time
  }
  std::int64_t total = 0;
  for (const auto& interval : intervals)
    total += std::max<std::int64_t>(0, std::min(snapshot.now, interval.endMs) - interval.startMs);
  return total;
}

std::optional<Candidate> quietStartCandidate(std::int64_t activeMs, const std::vector<KeyDuration>& subjects,
                                             const DaySnapshot& snapshot, const DayFacts& facts) {
  if (activeMs >= kCandidatesThirtyMinutes) return std::nullopt;
  std::optional<KeyDuration> top;
  if (!subjects.empty() && subjects.front().ms >= kCandidatesFiveMinutes &&
      static_cast<double>(subjects.front().ms) >= 0.1 * static_cast<double>(activeMs))
    top = subjects.front();
  Candidate c;
  c.kind = Kind::quietStart;
  c.evidence = Candidate::QuietStart{activeMs, top};
  c.magnitude = 1.0;
  c.recent = true;
  if (top) c.details = details({top->key}, snapshot, facts, kCandidatesMin, kCandidatesMax);
  return c;
}

std::optional<Candidate> meetingHeavyCandidate(const DaySnapshot& snapshot, const DayFacts& facts,
                                               const Calendar& calendar) {
  const auto work = candidatesWorkMeetings(facts);
  if (work.empty()) return std::nullopt;
  std::int64_t recordedMs = 0;
  for (const auto& piece : facts.pieces)
    if (piece.key.kind == WorkKey::Case::meeting) recordedMs += piece.end - piece.start;
  const std::int64_t workingMs = workingMsSoFar(snapshot, calendar);
  const double ratio = workingMs < 1 ? 1.0 : static_cast<double>(recordedMs) / static_cast<double>(workingMs);
  // The sentence names the time spent in them, so it needs some: meetings
  // with nothing recorded inside them (under a second, which reads "0s")
  // leave the lead to another candidate.
  const bool recorded = recordedMs >= kCandidatesSecond;
  const bool fires = recorded && (work.size() >= 3 || (work.size() == 2 && workingMs >= 1 && ratio >= 0.4));
  Candidate c;
  c.kind = Kind::meetingHeavy;
  c.evidence = Candidate::MeetingHeavy{static_cast<int>(work.size()), recordedMs};
  if (!fires) c.unmet = Unmet::belowThreshold;
  c.magnitude = std::min(ratio, 1.0);
  c.recent = std::any_of(work.begin(), work.end(), [&](const DaySnapshot::Meeting* m) {
    return candidatesWithinLastHour(m->end, facts);
  });
  return c;
}

std::optional<Candidate> dominantCandidate(std::int64_t activeMs, const std::vector<KeyDuration>& subjects,
                                           const DaySnapshot& snapshot, const DayFacts& facts) {
  if (subjects.empty()) return std::nullopt;
  const KeyDuration top = subjects.front();
  const double share = activeMs > 0 ? static_cast<double>(top.ms) / static_cast<double>(activeMs) : 0.0;
  std::optional<KeyDuration> second;
  if (subjects.size() > 1 && subjects[1].ms >= kCandidatesFiveMinutes &&
      static_cast<double>(subjects[1].ms) >= 0.2 * static_cast<double>(activeMs))
    second = subjects[1];
  Candidate c;
  c.kind = Kind::dominant;
  c.evidence = Candidate::Dominant{top, activeMs, second};
  if (!(share >= 0.35 && top.ms >= kCandidatesTwentyMinutes)) c.unmet = Unmet::belowThreshold;
  c.magnitude = std::min(share, 1.0);
  c.recent = std::any_of(facts.pieces.begin(), facts.pieces.end(), [&](const DayFacts::Piece& p) {
    return p.key == top.key && candidatesWithinLastHour(p.end, facts);
  });
  std::vector<WorkKey> keys{top.key};
  if (second) keys.push_back(second->key);
  c.details = details(keys, snapshot, facts, kCandidatesMin, kCandidatesMax);
  return c;
}

std::optional<Candidate> splitAroundCandidate(const Candidate& dominant, const DayFacts& facts) {
  const auto* evidence = std::get_if<Candidate::Dominant>(&dominant.evidence);
  if (evidence == nullptr) return std::nullopt;
  const WorkKey subject = evidence->top.key;
  const auto work = candidatesWorkMeetings(facts);
  if (work.empty()) return std::nullopt;
  const DaySnapshot::Meeting* chosen = nullptr;
  for (const auto* m : work) {
    bool before = false;
    bool after = false;
    for (const auto& p : facts.pieces) {
      if (p.key != subject) continue;
      before = before || p.end <= m->start;
      after = after || p.start >= m->end;
    }
    if (!before || !after) continue;
    const auto length = [](const DaySnapshot::Meeting* x) {
      return std::max<std::int64_t>(0, x->end - x->start);
    };
    if (chosen == nullptr || length(m) > length(chosen) ||
        (length(m) == length(chosen) && m->start < chosen->start))
      chosen = m;
  }
  Candidate c;
  c.kind = Kind::splitAround;
  c.magnitude = 1.0;
  if (chosen != nullptr) {
    c.evidence = Candidate::SplitAround{subject, *chosen};
    c.recent = candidatesWithinLastHour(chosen->end, facts);
  } else {
    c.evidence = Candidate::SplitAround{subject, *work.front()};
    c.unmet = Unmet::belowThreshold;
    c.recent = false;
  }
  return c;
}

std::optional<Candidate> sinceBoundaryCandidate(const DaySnapshot& snapshot, const DayFacts& facts,
                                                std::int64_t activeMs) {
  const auto boundary = candidatesLastBoundary(facts);
  if (!boundary) return std::nullopt;
  std::int64_t since = 0;
  std::map<WorkKey, std::int64_t> subjectTotals;
  std::map<Tool, std::int64_t> toolTotals;
  for (std::size_t i = 0; i < facts.pieces.size(); ++i) {
    const auto& piece = facts.pieces[i];
    if (piece.end <= boundary->end || candidatesInsideMeeting(piece, facts)) continue;
    const std::int64_t clipped = piece.end - std::max(boundary->end, piece.start);
    since += clipped;
    if (piece.key.isStreamOrItem()) subjectTotals[piece.key] += clipped;
    toolTotals[toolOf(candidatesSegmentOf(snapshot, facts, i))] += clipped;
  }
  const double floor =
      std::max(0.2 * static_cast<double>(since), static_cast<double>(kCandidatesFiveMinutes));
  std::vector<KeyDuration> listed;
  for (const auto& entry : candidatesSortedKeys(subjectTotals))
    if (static_cast<double>(entry.ms) >= floor && listed.size() < 2) listed.push_back(entry);
  std::vector<ToolDuration> tools;
  if (listed.empty())
    for (const auto& entry : sortedToolDurations(toolTotals))
      if (static_cast<double>(entry.ms) >= floor && tools.size() < 3) tools.push_back(entry);
  Candidate c;
  c.kind = Kind::sinceBoundary;
  if (!(facts.now - boundary->end >= kCandidatesTwentyMinutes && since >= kCandidatesFifteenMinutes))
    c.unmet = Unmet::belowThreshold;
  else if (static_cast<double>(since) >= 0.9 * static_cast<double>(activeMs))
    c.unmet = Unmet::startOfDay;
  else if (listed.empty() && tools.empty())
    c.unmet = Unmet::noSubject;
  c.magnitude = 1.0;
  c.recent = candidatesWithinLastHour(boundary->end, facts);
  c.details = details(candidatesKeysOf(listed), snapshot, facts, boundary->end, kCandidatesMax);
  c.evidence = Candidate::SinceBoundary{*boundary, since, std::move(listed), std::move(tools)};
  return c;
}

std::optional<Candidate> focusBlockCandidate(std::int64_t activeMs,
                                             const std::map<WorkKey, std::int64_t>& byKey,
                                             const DaySnapshot& snapshot, const DayFacts& facts) {
  if (facts.stretches.empty()) return std::nullopt;
  const DayFacts::Stretch& stretch = facts.stretches.front();
  const std::int64_t duration = stretch.end - stretch.start;
  Candidate c;
  c.kind = Kind::focusBlock;
  c.evidence = Candidate::FocusBlock{stretch};
  if (duration < kCandidatesTwentyFiveMinutes) {
    c.unmet = Unmet::belowThreshold;
  } else {
    const auto found = byKey.find(stretch.key);
    const bool large = found != byKey.end() && found->second >= kCandidatesFiveMinutes &&
                       static_cast<double>(found->second) >= 0.1 * static_cast<double>(activeMs);
    if (!large) c.unmet = Unmet::subjectUnderFloor;
  }
  c.magnitude = std::min(static_cast<double>(duration) / static_cast<double>(kCandidatesNinetyMinutes), 1.0);
  c.recent = candidatesWithinLastHour(stretch.end, facts);
  c.details = details({stretch.key}, snapshot, facts, stretch.start, stretch.end);
  return c;
}

std::optional<Candidate> switchCountCandidate(const DayFacts& facts) {
  const auto boundary = candidatesLastBoundary(facts);
  const std::int64_t windowStart = boundary ? boundary->end : kCandidatesMin;
  std::int64_t since = 0;
  std::map<WorkKey, std::int64_t> subjectTotals;
  std::vector<WorkKey> sequence;
  for (const auto& piece : facts.pieces) {
    if (piece.end <= windowStart || candidatesInsideMeeting(piece, facts)) continue;
    const std::int64_t clipped = piece.end - std::max(windowStart, piece.start);
    since += clipped;
    if (piece.key.isStreamOrItem()) {
      subjectTotals[piece.key] += clipped;
      sequence.push_back(piece.key);
    }
  }
  if (since <= 0) return std::nullopt;
  std::int64_t largest = 0;
  int qualified = 0;
  bool allStreams = true;
  for (const auto& [key, ms] : subjectTotals) {
    if (ms < kCandidatesFiveMinutes) continue;
    ++qualified;
    largest = std::max(largest, ms);
    allStreams = allStreams && key.kind == WorkKey::Case::stream;
  }
  int moves = 0;
  std::optional<WorkKey> previous;
  for (const auto& key : sequence) {
    if (subjectTotals[key] < kCandidatesFiveMinutes) continue;
    if (previous && *previous != key) ++moves;
    previous = key;
  }
  Candidate c;
  c.kind = Kind::switchCount;
  c.evidence = Candidate::SwitchCount{boundary, since, qualified, moves, allStreams};
  if (since < kCandidatesThirtyMinutes || moves <= 3 || qualified < 3)
    c.unmet = Unmet::belowThreshold;
  else if (static_cast<double>(largest) >= 0.5 * static_cast<double>(since))
    c.unmet = Unmet::heldByOneSubject;
  c.magnitude = 1.0;
  c.recent = true;
  return c;
}

std::optional<Candidate> daySoFarCandidate(std::int64_t activeMs,
                                           const std::map<WorkKey, std::int64_t>& byKey,
                                           const std::vector<KeyDuration>& subjects,
                                           const DaySnapshot& snapshot, const DayFacts& facts) {
  (void)byKey;
  if (activeMs < kCandidatesThirtyMinutes) return std::nullopt;
  std::vector<KeyDuration> listed;
  for (const auto& entry : subjects)
    if (entry.ms >= kCandidatesFiveMinutes &&
        static_cast<double>(entry.ms) >= 0.1 * static_cast<double>(activeMs) && listed.size() < 2)
      listed.push_back(entry);
  std::vector<ToolDuration> tools;
  if (listed.empty()) {
    std::map<Tool, std::int64_t> toolTotals;
    for (std::size_t i = 0; i < facts.pieces.size(); ++i) {
      const auto& piece = facts.pieces[i];
      if (piece.key.kind == WorkKey::Case::meeting) continue;
      toolTotals[toolOf(candidatesSegmentOf(snapshot, facts, i))] += piece.end - piece.start;
    }
    const double floor =
        std::max(0.1 * static_cast<double>(activeMs), static_cast<double>(kCandidatesFiveMinutes));
    for (const auto& entry : sortedToolDurations(toolTotals))
      if (static_cast<double>(entry.ms) >= floor && tools.size() < 3) tools.push_back(entry);
  }
  Candidate c;
  c.kind = Kind::daySoFar;
  if (listed.empty() && tools.empty()) c.unmet = Unmet::noSubject;
  c.magnitude = 1.0;
  c.recent = true;
  c.details = details(candidatesKeysOf(listed), snapshot, facts, kCandidatesMin, kCandidatesMax);
  c.evidence = Candidate::DaySoFar{activeMs, std::move(listed), std::move(tools)};
  return c;
}

std::vector<Candidate> candidates(const DaySnapshot& snapshot, const DayFacts& facts, std::int64_t activeMs,
                                  const std::map<WorkKey, std::int64_t>& byKey,
                                  const std::vector<KeyDuration>& subjects, const Calendar& calendar) {
  std::vector<Candidate> out;
  const auto add = [&out](std::optional<Candidate> c) {
    if (c) out.push_back(std::move(*c));
  };
  add(quietStartCandidate(activeMs, subjects, snapshot, facts));
  add(meetingHeavyCandidate(snapshot, facts, calendar));
  auto dominant = dominantCandidate(activeMs, subjects, snapshot, facts);
  if (dominant) {
    auto split = splitAroundCandidate(*dominant, facts);
    out.push_back(std::move(*dominant));
    add(std::move(split));
  }
  add(sinceBoundaryCandidate(snapshot, facts, activeMs));
  add(focusBlockCandidate(activeMs, byKey, snapshot, facts));
  add(switchCountCandidate(facts));
  add(daySoFarCandidate(activeMs, byKey, subjects, snapshot, facts));
  return out;
}

}  // namespace orlune::TodayNarration
