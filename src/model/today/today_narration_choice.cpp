#include <algorithm>
#include <array>
#include <string>

#include "model/today/today_narration.h"

namespace orlune::TodayNarration {
namespace {

using Kind = Candidate::Kind;
using RejectionCase = Trace::RejectionCase;

constexpr std::int64_t kChoiceMinute = 60'000;
constexpr double kChoiceRecentBonus = 0.15;
constexpr double kChoiceMemoryMargin = 0.15;

double choiceWeight(Kind kind) {
  switch (kind) {
    case Kind::quietStart:
      return 1.0;
    case Kind::meetingHeavy:
      return 0.9;
    case Kind::dominant:
      return 0.8;
    case Kind::sinceBoundary:
      return 0.75;
    case Kind::focusBlock:
      return 0.7;
    case Kind::switchCount:
      return 0.65;
    case Kind::splitAround:
      return 0.6;
    case Kind::daySoFar:
      return 0.5;
  }
  return 0;
}

// The nine compatible pairs, each written once; order inside a pair does not matter.
constexpr std::array<std::pair<Kind, Kind>, 9> kChoiceCompatiblePairs = {{
    {Kind::dominant, Kind::focusBlock},
    {Kind::dominant, Kind::sinceBoundary},
    {Kind::meetingHeavy, Kind::dominant},
    {Kind::meetingHeavy, Kind::focusBlock},
    {Kind::meetingHeavy, Kind::sinceBoundary},
    {Kind::focusBlock, Kind::sinceBoundary},
    {Kind::dominant, Kind::switchCount},
    {Kind::meetingHeavy, Kind::switchCount},
    {Kind::focusBlock, Kind::switchCount},
}};

Trace::Entry choiceEntry(const Candidate& c, Trace::Outcome outcome) {
  return {c.kind, c.fired(), score(c), std::move(outcome)};
}

bool choiceOverlap(const std::set<WorkKey>& a, const std::set<WorkKey>& b) {
  return std::any_of(a.begin(), a.end(), [&b](const WorkKey& k) { return b.contains(k); });
}

}  // namespace

double score(const Candidate& candidate) {
  return candidate.magnitude * choiceWeight(candidate.kind) + (candidate.recent ? kChoiceRecentBonus : 0.0);
}

Identity identity(const Candidate& candidate) {
  Identity id;
  id.kind = candidate.kind;
  std::visit(
      [&id](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, Candidate::Dominant>) {
          id.subject = e.top.key;
        } else if constexpr (std::is_same_v<E, Candidate::SinceBoundary>) {
          id.anchor = e.boundary.end;
        } else if constexpr (std::is_same_v<E, Candidate::FocusBlock>) {
          id.subject = e.stretch.key;
        } else if constexpr (std::is_same_v<E, Candidate::SwitchCount>) {
          if (e.boundary) id.anchor = e.boundary->end;
        } else if constexpr (std::is_same_v<E, Candidate::SplitAround>) {
          id.subject = e.subject;
          id.anchor = e.meeting.start;
        }
      },
      candidate.evidence);
  return id;
}

std::set<WorkKey> subjects(const Candidate& candidate) {
  std::set<WorkKey> out;
  std::visit(
      [&out](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, Candidate::QuietStart>) {
          if (e.top) out.insert(e.top->key);
        } else if constexpr (std::is_same_v<E, Candidate::MeetingHeavy>) {
          out.insert(WorkKey::meeting());
        } else if constexpr (std::is_same_v<E, Candidate::Dominant>) {
          out.insert(e.top.key);
          if (e.second) out.insert(e.second->key);
        } else if constexpr (std::is_same_v<E, Candidate::SinceBoundary> ||
                             std::is_same_v<E, Candidate::DaySoFar>) {
          for (const auto& s : e.subjects) out.insert(s.key);
        } else if constexpr (std::is_same_v<E, Candidate::FocusBlock>) {
          out.insert(e.stretch.key);
        } else if constexpr (std::is_same_v<E, Candidate::SplitAround>) {
          out.insert(e.subject);
          out.insert(WorkKey::meeting());
        }
      },
      candidate.evidence);
  return out;
}

bool ranksBefore(const Candidate& a, const Candidate& b) {
  const double sa = score(a);
  const double sb = score(b);
  if (sa != sb) return sa > sb;
  if (a.kind != b.kind) return a.kind < b.kind;
  const Identity ia = identity(a);
  const Identity ib = identity(b);
  const WorkKey subjectA = ia.subject.value_or(WorkKey::everythingElse());
  const WorkKey subjectB = ib.subject.value_or(WorkKey::everythingElse());
  if (subjectA != subjectB) return subjectA < subjectB;
  return ia.anchor.value_or(0) < ib.anchor.value_or(0);
}

bool compatible(Kind a, Kind b) {
  return std::any_of(kChoiceCompatiblePairs.begin(), kChoiceCompatiblePairs.end(), [a, b](const auto& pair) {
    return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
  });
}

MemoryDecision applyMemory(const Candidate& top, const std::vector<Candidate>& list, const DayFacts& facts,
                           const std::optional<Memory>& memory) {
  if (!memory || memory->lead.kind == Kind::quietStart) return {top, Trace::Hold::none};
  const bool crossed =
      std::any_of(facts.boundaries.begin(), facts.boundaries.end(),
                  [&](const DayFacts::Boundary& b) { return b.end > memory->at && b.end < facts.now; });
  if (crossed) return {top, Trace::Hold::boundaryCrossed};
  for (const auto& c : list) {
    if (identity(c) != memory->lead) continue;
    if (score(top) - score(c) >= kChoiceMemoryMargin) return {top, Trace::Hold::beatenByMargin};
    return {c, Trace::Hold::kept};
  }
  return {top, Trace::Hold::triggerLost};
}

Trace::Entry traceEntry(const Candidate& candidate, const std::optional<Candidate>& lead,
                        bool supportChosen) {
  const auto rejected = [&candidate](RejectionCase reason) {
    return choiceEntry(candidate, Trace::Outcome::rejected({reason, std::nullopt}));
  };
  if (!candidate.fired())
    return choiceEntry(candidate, Trace::Outcome::rejected({RejectionCase::unmet, candidate.unmet}));
  if (candidate.kind == Kind::splitAround) return rejected(RejectionCase::needsDominantLead);
  if (candidate.kind == Kind::daySoFar) return rejected(RejectionCase::anotherCandidateFired);
  if (!lead) return rejected(RejectionCase::outscored);
  if (!compatible(candidate.kind, lead->kind)) return rejected(RejectionCase::incompatibleWithLead);
  if (choiceOverlap(subjects(candidate), subjects(*lead)))
    return rejected(RejectionCase::sharesSubjectWithLead);
  return rejected(supportChosen ? RejectionCase::supportSlotTaken : RejectionCase::outscored);
}

Output choose(const std::vector<Candidate>& candidates, std::int64_t activeMs, const DayFacts& facts,
              const std::optional<Memory>& memory) {
  Output out;
  if (activeMs < kChoiceMinute) return out;

  const auto quiet = std::find_if(candidates.begin(), candidates.end(),
                                  [](const Candidate& c) { return c.kind == Kind::quietStart; });
  if (quiet != candidates.end()) {
    for (const auto& c : candidates)
      out.trace.entries.push_back(
          &c == &*quiet
              ? choiceEntry(c, {Trace::OutcomeCase::lead, std::nullopt})
              : choiceEntry(c, Trace::Outcome::rejected({RejectionCase::quietStartOverrides, std::nullopt})));
    out.result = Result::said(*quiet, std::nullopt, std::nullopt);
    out.memory = Memory{identity(*quiet), facts.now};
    return out;
  }

  std::optional<Candidate> reserve;
  std::vector<Candidate> ranked;
  for (const auto& c : candidates) {
    if (!c.fired()) continue;
    if (c.kind == Kind::daySoFar) {
      if (!reserve) reserve = c;
    } else if (c.kind != Kind::splitAround) {
      ranked.push_back(c);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), ranksBefore);
  const bool anyEligible = std::any_of(ranked.begin(), ranked.end(),
                                       [](const Candidate& c) { return c.kind != Kind::switchCount; });
  const bool leadFromReserve = !anyEligible && reserve.has_value();
  const std::vector<Candidate> list = leadFromReserve ? std::vector<Candidate>{*reserve} : ranked;

  if (!anyEligible && !reserve) {
    for (const auto& c : candidates) out.trace.entries.push_back(traceEntry(c, std::nullopt, false));
    out.result = Result::fallback(activeMs);
    return out;
  }

  const Candidate& top =
      *std::find_if(list.begin(), list.end(), [](const Candidate& c) { return c.kind != Kind::switchCount; });
  MemoryDecision decision = applyMemory(top, list, facts, memory);
  const Candidate& lead = decision.lead;
  const std::set<WorkKey> leadSubjects = subjects(lead);

  std::optional<Candidate> merged;
  if (lead.kind == Kind::dominant) {
    const WorkKey topKey = std::get<Candidate::Dominant>(lead.evidence).top.key;
    for (const auto& c : candidates)
      if (c.kind == Kind::splitAround && c.fired() && subjects(c).contains(topKey)) {
        merged = c;
        break;
      }
  }
  std::optional<Candidate> support;
  if (!merged)
    for (const auto& c : list)
      if (c != lead && compatible(c.kind, lead.kind) && !choiceOverlap(subjects(c), leadSubjects)) {
        support = c;
        break;
      }

  for (const auto& c : candidates) {
    if (c == lead)
      out.trace.entries.push_back(choiceEntry(c, {Trace::OutcomeCase::lead, std::nullopt}));
    else if (support && c == *support)
      out.trace.entries.push_back(choiceEntry(c, {Trace::OutcomeCase::support, std::nullopt}));
    else if (merged && c == *merged)
      out.trace.entries.push_back(choiceEntry(c, {Trace::OutcomeCase::mergedIntoLead, std::nullopt}));
    else
      out.trace.entries.push_back(traceEntry(c, lead, support.has_value()));
  }
  out.trace.hold = decision.hold;

  for (const auto& c : list)
    if (c != lead && c.kind != Kind::switchCount) out.alternatives.push_back(c);
  if (reserve && !leadFromReserve) out.alternatives.push_back(*reserve);

  out.memory = Memory{identity(lead), facts.now};
  out.result = Result::said(lead, std::move(support), std::move(merged));
  return out;
}

int phrasingIndex(std::string_view day, int epoch, const Identity& identity, int count) {
  if (count < 2) return 0;
  std::string seed(day);
  if (epoch != 0) seed += "|" + std::to_string(epoch);
  seed += "|";
  seed += rawValue(identity.kind);
  seed += "|";
  if (identity.subject) {
    switch (identity.subject->kind) {
      case WorkKey::Case::stream:
        seed += "stream-" + std::to_string(identity.subject->id);
        break;
      case WorkKey::Case::item:
        seed += "item-" + std::to_string(identity.subject->id);
        break;
      case WorkKey::Case::everythingElse:
        seed += "everything-else";
        break;
      case WorkKey::Case::meeting:
        seed += "meeting";
        break;
      case WorkKey::Case::personal:
        seed += "personal";
        break;
    }
  }
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char byte : seed) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return static_cast<int>(hash % static_cast<std::uint64_t>(count));
}

}  // namespace orlune::TodayNarration
