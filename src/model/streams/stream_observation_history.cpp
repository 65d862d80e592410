#include "model/streams/stream_observation_history.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

// One stream's days (ascending, each once) and the things attributed to it.
// A thing one stream owns outright is counted once, on its first block; the
// other things (with repeats) are made unique at the end. The two kinds
// never share a thing.
struct HistoryAccumulator {
  std::vector<std::string> days;
  std::int64_t lastDayOrdinal = -1;
  std::int64_t soleThings = 0;
  std::vector<std::int64_t> sharedThings;
};

// The accumulators of the streams, made on first use and found by stream id.
class HistoryAccumulators {
 public:
  std::size_t slotOf(std::int64_t stream) {
    auto [entry, inserted] = slotByStream_.try_emplace(stream, accumulators_.size());
    if (inserted) {
      streams_.push_back(stream);
      accumulators_.emplace_back();
    }
    return entry->second;
  }
  HistoryAccumulator& at(std::size_t slot) { return accumulators_[slot]; }
  std::size_t size() const { return accumulators_.size(); }
  std::int64_t streamAt(std::size_t slot) const { return streams_[slot]; }

 private:
  std::vector<std::int64_t> streams_;
  std::vector<HistoryAccumulator> accumulators_;
  std::unordered_map<std::int64_t, std::size_t> slotByStream_;
};

// How a thing's blocks are attributed, decided once per thing before the
// walk, in one 32-bit word so the table of every thing stays small enough to
// be cached during the walk: 0 not at all (no membership row), 1 block by
// block over the block's span, otherwise to one stream outright, the word
// less 2 being that stream's accumulator slot. The top bit marks a sole
// thing already counted for its stream.
using HistoryThingRule = std::uint32_t;
constexpr HistoryThingRule kHistoryRuleBySpan = 1;
constexpr HistoryThingRule kHistoryRuleFirstSole = 2;
constexpr HistoryThingRule kHistoryRuleCounted = 0x8000'0000U;
constexpr HistoryThingRule kHistoryRuleKind = 0x7fff'ffffU;

// The rules of the member things, found by thing id: a dense table when the
// ids are compact enough (they are handed out in order), a hash map
// otherwise. Things without a rule are no members.
class HistoryThingRules {
 public:
  HistoryThingRules(const std::vector<std::int64_t>& members, const StreamOwnershipSnapshot& ownership,
                    HistoryAccumulators& accumulators) {
    const std::int64_t largest = members.empty() ? 0 : members.back();
    const std::int64_t smallest = members.empty() ? 0 : members.front();
    const bool dense = smallest >= 0 && largest < static_cast<std::int64_t>(members.size()) * 8 + 65'536;
    if (dense) denseRules_.resize(static_cast<std::size_t>(largest) + 1);
    for (const std::int64_t thing : members) {
      HistoryThingRule rule = kHistoryRuleBySpan;
      if (const auto sole = ownership.soleStream(thing)) {
        const std::size_t slot = accumulators.slotOf(*sole);
        if (slot < kHistoryRuleKind - kHistoryRuleFirstSole)
          rule = kHistoryRuleFirstSole + static_cast<HistoryThingRule>(slot);
      }
      if (dense) {
        denseRules_[static_cast<std::size_t>(thing)] = rule;
      } else {
        sparseRules_.emplace(thing, rule);
      }
    }
  }

  HistoryThingRule* find(std::int64_t thing) {
    if (!sparseRules_.empty()) {
      const auto found = sparseRules_.find(thing);
      return found == sparseRules_.end() ? nullptr : &found->second;
    }
    if (thing < 0 || static_cast<std::uint64_t>(thing) >= denseRules_.size()) return nullptr;
    HistoryThingRule& rule = denseRules_[static_cast<std::size_t>(thing)];
    return rule == 0 ? nullptr : &rule;
  }

 private:
  std::vector<HistoryThingRule> denseRules_;
  std::unordered_map<std::int64_t, HistoryThingRule> sparseRules_;
};

// The things with a membership row, ascending: only their blocks are
// attributed.
std::vector<std::int64_t> historyMemberThings(Connection& db) {
  std::vector<std::int64_t> things;
  db.forEach("SELECT DISTINCT thing_id FROM stream_membership", {}, [&](const Row& row) {
    bool wrongType = false;
    if (const auto thing = row.int64IfInteger(0, wrongType)) things.push_back(*thing);
  });
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  return things;
}

}  // namespace

std::unordered_map<std::int64_t, StreamObservationHistory> StreamObservationHistory::fetchAll(
    Connection& db, std::string_view upToDay, const StreamOwnershipSnapshot& ownership) {
  HistoryAccumulators accumulators;
  HistoryThingRules rules(historyMemberThings(db), ownership, accumulators);
  // Rows come by day and, within a day, blocks of one thing together (the
  // order of the day-and-thing index): the last answers are kept for the
  // next row.
  std::string currentDay;
  std::int64_t dayOrdinal = -1;
  std::optional<std::int64_t> lastThing;
  HistoryThingRule* lastRule = nullptr;
  std::optional<std::int64_t> lastOwner;
  std::size_t lastOwnerSlot = 0;
  enum : int { kThing, kStart, kEnd, kDay };
  db.forEach(
      "SELECT thing_id, start_ts, end_ts, day\n"
      "FROM blocks\n"
      "WHERE thing_id IS NOT NULL\n"
      "  AND day <= ?\n"
      "ORDER BY day",
      sqlArguments(upToDay), [&](const Row& row) {
        bool wrongType = false;
        const auto thing = row.int64IfInteger(kThing, wrongType);
        if (!thing) return;
        if (thing != lastThing) {
          lastThing = thing;
          lastRule = rules.find(*thing);
        }
        if (lastRule == nullptr) return;
        const auto day = row.textViewIfText(kDay, wrongType);
        if (!day) return;
        // A thing one stream owns outright is attributed without its span.
        const HistoryThingRule kind = *lastRule & kHistoryRuleKind;
        std::size_t slot = 0;
        if (kind >= kHistoryRuleFirstSole) {
          slot = kind - kHistoryRuleFirstSole;
        } else {
          const auto start = row.int64IfInteger(kStart, wrongType);
          const auto end = row.int64IfInteger(kEnd, wrongType);
          if (!start || !end) return;
          const auto owner = ownership.owner(*thing, *start, *end);
          if (!owner) return;
          if (owner != lastOwner) {
            lastOwner = owner;
            lastOwnerSlot = accumulators.slotOf(*owner);
          }
          slot = lastOwnerSlot;
        }
        if (dayOrdinal < 0 || *day != currentDay) {
          currentDay.assign(*day);
          ++dayOrdinal;
        }
        HistoryAccumulator& accumulator = accumulators.at(slot);
        if (accumulator.lastDayOrdinal != dayOrdinal) {
          accumulator.days.push_back(currentDay);
          accumulator.lastDayOrdinal = dayOrdinal;
        }
        if (kind >= kHistoryRuleFirstSole) {
          if ((*lastRule & kHistoryRuleCounted) == 0) {
            *lastRule |= kHistoryRuleCounted;
            ++accumulator.soleThings;
          }
        } else if (accumulator.sharedThings.empty() || accumulator.sharedThings.back() != *thing) {
          accumulator.sharedThings.push_back(*thing);
        }
      });
  std::unordered_map<std::int64_t, StreamObservationHistory> out;
  out.reserve(accumulators.size());
  for (std::size_t i = 0; i < accumulators.size(); ++i) {
    HistoryAccumulator& accumulator = accumulators.at(i);
    // A stream that owned no block is absent.
    if (accumulator.days.empty()) continue;
    std::reverse(accumulator.days.begin(), accumulator.days.end());
    std::vector<std::int64_t>& shared = accumulator.sharedThings;
    std::sort(shared.begin(), shared.end());
    const auto distinct = std::unique(shared.begin(), shared.end());
    out.emplace(accumulators.streamAt(i),
                StreamObservationHistory{
                    std::move(accumulator.days),
                    accumulator.soleThings + static_cast<std::int64_t>(distinct - shared.begin())});
  }
  return out;
}

}  // namespace orlune
