#include "stores/stream_history_cache.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_record.h"
#include "database/sql/connection.h"
#include "model/streams/stream_ownership_changes.h"

namespace orlune {

namespace {

// Days that changed since they were kept are read one by one up to this
// many, or when they are most of the days between the first and the last of
// them (as when nothing is kept yet: the day's rows then need no day column);
// otherwise in one pass over the blocks between the first and the last.
constexpr std::size_t kCachedHistoryDaysReadOneByOne = 16;
constexpr std::size_t kCachedHistoryStaleShareReadOneByOnePercent = 75;

// A new ownership that owns up to this many things otherwise than the kept
// one (as linking a recorded block changes a few) re-reads the days of
// those things only; one that changes more starts afresh.
constexpr std::size_t kCachedThingsReattributedAtMost = 256;

// A new ownership whose logged changes since the kept one name up to this
// many things reads those things' rows only and takes the others' from the
// kept one; more, and it is read whole.
constexpr std::size_t kOwnershipThingsReadAgainAtMost = 1024;

// The layout of writeKept's record: one laid out otherwise is not read. A
// change of how a day's blocks are attributed changes it too, so that no
// file of the attribution before is taken in.
constexpr std::uint32_t kKeptBytesVersion = 1;

// How a member thing's blocks are attributed, decided once per ownership:
// 0 not at all (no membership row), 1 block by block over the block's span,
// otherwise to the one stream that owns the thing outright, the value less 2
// being the (stream, thing) pair's number.
using CachedThingRule = std::uint32_t;
constexpr CachedThingRule kCachedRuleNone = 0;
constexpr CachedThingRule kCachedRuleBySpan = 1;
constexpr CachedThingRule kCachedRuleFirstPair = 2;

}  // namespace

struct StreamHistoryCache::State {
  struct PairKeyHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& key) const {
      return std::hash<std::int64_t>{}(key.first * 1'000'003 + key.second);
    }
  };
  struct Day {
    std::int64_t revision = 0;
    std::vector<std::uint32_t> pairs;  // ascending, each once
    bool stale = false;                // to be read again whatever its revision
  };

  StreamOwnershipMark ownershipMark;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership;

  // The member things' rules: a dense table when the ids are compact
  // enough (they are handed out in order), a hash map otherwise.
  bool hasRules = false;
  std::vector<CachedThingRule> denseRules;
  std::unordered_map<std::int64_t, CachedThingRule> sparseRules;

  // The (stream, thing) pairs attributions name, by number; each stream by
  // a slot of its own.
  std::vector<std::uint32_t> pairSlot;
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::uint32_t, PairKeyHash> pairByKey;
  std::vector<std::int64_t> slotStream;
  std::unordered_map<std::int64_t, std::uint32_t> slotByStream;

  std::map<std::string, Day, std::less<>> days;

  std::uint32_t pairOf(std::int64_t stream, std::int64_t thing) {
    auto [found, inserted] =
        pairByKey.try_emplace({stream, thing}, static_cast<std::uint32_t>(pairSlot.size()));
    if (inserted) {
      auto [slot, newStream] =
          slotByStream.try_emplace(stream, static_cast<std::uint32_t>(slotStream.size()));
      if (newStream) slotStream.push_back(stream);
      pairSlot.push_back(slot->second);
    }
    return found->second;
  }

  // The things with a membership row, ascending, each once: the only ones
  // attributed, as in StreamObservationHistory::fetchAll.
  static std::vector<std::int64_t> readMembers(Connection& db) {
    std::vector<std::int64_t> members;
    db.forEach("SELECT DISTINCT thing_id FROM stream_membership", {}, [&](const Row& row) {
      bool wrongType = false;
      if (const auto thing = row.int64IfInteger(0, wrongType)) members.push_back(*thing);
    });
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
  }
  std::vector<std::int64_t> members;  // those the rules were built from

  // The members once only `things` may have joined or left them.
  std::vector<std::int64_t> membersAfter(Connection& db, const std::vector<std::int64_t>& things) const {
    std::vector<std::int64_t> next;
    next.reserve(members.size() + things.size());
    std::set_difference(members.begin(), members.end(), things.begin(), things.end(),
                        std::back_inserter(next));
    nlohmann::json ids = nlohmann::json::array();
    for (const std::int64_t thing : things) ids.push_back(thing);
    db.forEach(
        "SELECT DISTINCT thing_id FROM stream_membership WHERE thing_id IN (SELECT value FROM json_each(?))",
        sqlArguments(ids.dump()), [&](const Row& row) {
          bool wrongType = false;
          if (const auto thing = row.int64IfInteger(0, wrongType)) next.push_back(*thing);
        });
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    return next;
  }

  void buildRules(Connection& db) { buildRules(readMembers(db)); }
  void buildRules(std::vector<std::int64_t> memberThings) {
    members = std::move(memberThings);
    denseRules.clear();
    sparseRules.clear();
    const std::int64_t smallest = members.empty() ? 0 : members.front();
    const std::int64_t largest = members.empty() ? 0 : members.back();
    const bool dense = smallest >= 0 && largest < static_cast<std::int64_t>(members.size()) * 8 + 65'536;
    if (dense)
      denseRules.assign(members.empty() ? 0 : static_cast<std::size_t>(largest) + 1, kCachedRuleNone);
    for (const std::int64_t thing : members) {
      CachedThingRule rule = kCachedRuleBySpan;
      if (const auto sole = ownership->soleStream(thing)) rule = kCachedRuleFirstPair + pairOf(*sole, thing);
      if (dense) {
        denseRules[static_cast<std::size_t>(thing)] = rule;
      } else {
        sparseRules.emplace(thing, rule);
      }
    }
    hasRules = true;
  }

  // The rules of `things` (ascending) worked out again under the ownership
  // and `memberThings`, the others' kept: as buildRules(memberThings) when
  // no other thing's rule can differ.
  void updateRules(std::vector<std::int64_t> memberThings, const std::vector<std::int64_t>& things) {
    const std::int64_t denseLimit = static_cast<std::int64_t>(memberThings.size()) * 8 + 65'536;
    members = std::move(memberThings);
    for (const std::int64_t thing : things) {
      CachedThingRule rule = kCachedRuleNone;
      if (std::binary_search(members.begin(), members.end(), thing)) {
        rule = kCachedRuleBySpan;
        if (const auto sole = ownership->soleStream(thing))
          rule = kCachedRuleFirstPair + pairOf(*sole, thing);
      }
      if (!sparseRules.empty()) {
        if (rule == kCachedRuleNone) {
          sparseRules.erase(thing);
        } else {
          sparseRules[thing] = rule;
        }
        continue;
      }
      if (thing >= 0 && static_cast<std::uint64_t>(thing) < denseRules.size()) {
        denseRules[static_cast<std::size_t>(thing)] = rule;
      } else if (rule != kCachedRuleNone) {
        if (thing < 0 || thing >= denseLimit) {
          // Out of the dense table's reach: laid out afresh.
          buildRules(members);
          return;
        }
        denseRules.resize(static_cast<std::size_t>(thing) + 1, kCachedRuleNone);
        denseRules[static_cast<std::size_t>(thing)] = rule;
      }
    }
  }

  CachedThingRule ruleOf(std::int64_t thing) const {
    if (!sparseRules.empty()) {
      const auto found = sparseRules.find(thing);
      return found == sparseRules.end() ? kCachedRuleNone : found->second;
    }
    if (thing < 0 || static_cast<std::uint64_t>(thing) >= denseRules.size()) return kCachedRuleNone;
    return denseRules[static_cast<std::size_t>(thing)];
  }

  // The pair a block is attributed to, as StreamObservationHistory::fetchAll
  // attributes it; none for a block it leaves out. The span (columns 1 and
  // 2 after the thing in column 0) is read only for a thing that no one
  // stream owns outright.
  std::optional<std::uint32_t> attribute(const Row& row) {
    bool wrongType = false;
    const auto thing = row.int64IfInteger(0, wrongType);
    if (!thing) return std::nullopt;
    const CachedThingRule rule = ruleOf(*thing);
    if (rule == kCachedRuleNone) return std::nullopt;
    if (rule >= kCachedRuleFirstPair) return rule - kCachedRuleFirstPair;
    const auto start = row.int64IfInteger(1, wrongType);
    const auto end = row.int64IfInteger(2, wrongType);
    if (!start || !end) return std::nullopt;
    const auto owner = ownership->owner(*thing, *start, *end);
    if (!owner) return std::nullopt;
    return pairOf(*owner, *thing);
  }

  // Reads the attributions of the days given (ascending, each once), which
  // are `spanned` of the days that hold blocks from the first to the last
  // of them.
  void readDays(Connection& db, const std::vector<std::pair<std::string, std::int64_t>>& stale,
                std::size_t spanned) {
    auto store = [&](const std::string& day, std::int64_t revision, std::vector<std::uint32_t> pairs) {
      std::sort(pairs.begin(), pairs.end());
      pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
      Day& kept = days[day];
      kept.revision = revision;
      kept.pairs = std::move(pairs);
      kept.stale = false;
    };
    // A day's blocks of one thing come together (the order of the
    // day-and-thing index): a pair is noted once per run of them.
    const auto note = [](std::vector<std::uint32_t>& pairs, std::uint32_t pair) {
      if (pairs.empty() || pairs.back() != pair) pairs.push_back(pair);
    };
    if (stale.size() <= kCachedHistoryDaysReadOneByOne ||
        stale.size() * 100 >= spanned * kCachedHistoryStaleShareReadOneByOnePercent) {
      for (const auto& [day, revision] : stale) {
        std::vector<std::uint32_t> pairs;
        db.forEach("SELECT thing_id, start_ts, end_ts FROM blocks WHERE thing_id IS NOT NULL AND day = ?",
                   sqlArguments(day), [&](const Row& row) {
                     if (const auto pair = attribute(row)) note(pairs, *pair);
                   });
        store(day, revision, std::move(pairs));
      }
      return;
    }
    // One pass from the first to the last of them, in the order of the
    // day-and-thing index; the rows of days still kept are passed over.
    std::map<std::string_view, std::vector<std::uint32_t>, std::less<>> read;
    for (const auto& entry : stale) read.emplace(entry.first, std::vector<std::uint32_t>());
    std::string currentDay;
    std::vector<std::uint32_t>* current = nullptr;
    bool started = false;
    db.forEach(
        "SELECT thing_id, start_ts, end_ts, day FROM blocks\n"
        "WHERE thing_id IS NOT NULL AND day >= ? AND day <= ?\nORDER BY day",
        sqlArguments(stale.front().first, stale.back().first), [&](const Row& row) {
          bool wrongType = false;
          const auto day = row.textViewIfText(3, wrongType);
          if (!day) return;
          if (!started || *day != currentDay) {
            started = true;
            currentDay.assign(*day);
            const auto found = read.find(currentDay);
            current = found == read.end() ? nullptr : &found->second;
          }
          if (current == nullptr) return;
          if (const auto pair = attribute(row)) note(*current, *pair);
        });
    for (const auto& [day, revision] : stale) store(day, revision, std::move(read.find(day)->second));
  }

  // Takes in another ownership, keeping the days it attributes as the kept
  // one did: the days with blocks of the things it owns otherwise, or that
  // joined or left the members, are marked to be read again. False when
  // too many things changed: then nothing is kept. With `among`, only those
  // things (ascending) may own otherwise or have joined or left.
  bool adopt(Connection& db, std::shared_ptr<const StreamOwnershipSnapshot> next,
             const std::vector<std::int64_t>* among) {
    if (!hasRules) {
      ownership = std::move(next);
      return true;
    }
    const auto owned = ownership->thingsOwnedOtherwise(*next, kCachedThingsReattributedAtMost, among);
    if (!owned) return false;
    auto nextMembers = among != nullptr ? membersAfter(db, *among) : readMembers(db);
    std::vector<std::int64_t> changed;
    std::set_symmetric_difference(members.begin(), members.end(), nextMembers.begin(), nextMembers.end(),
                                  std::back_inserter(changed));
    changed.insert(changed.end(), owned->begin(), owned->end());
    if (changed.size() > kCachedThingsReattributedAtMost) return false;
    ownership = std::move(next);
    if (among != nullptr) {
      updateRules(std::move(nextMembers), *among);
    } else {
      buildRules(std::move(nextMembers));
    }
    if (changed.empty()) return true;
    nlohmann::json ids = nlohmann::json::array();
    for (const std::int64_t thing : changed) ids.push_back(thing);
    bool earlierDayChanged = false;
    db.forEach("SELECT DISTINCT day FROM blocks WHERE thing_id IN (SELECT value FROM json_each(?))",
               sqlArguments(ids.dump()), [&](const Row& row) {
                 bool wrongType = false;
                 const auto day = row.textViewIfText(0, wrongType);
                 if (!day) return;
                 const auto kept = days.find(*day);
                 if (kept == days.end()) return;
                 kept->second.stale = true;
                 if (!gathered.revisions.empty() && *day <= gathered.revisions.back().first)
                   earlierDayChanged = true;
               });
    // What was added up holds a day read again: it is added up anew.
    if (earlierDayChanged) renewGathered();
    return true;
  }

  // The days gathered before the last one of a history, with what they add
  // up to: a later history up to the same day, or up to a day after them,
  // adds only the days that follow instead of every day again.
  struct Gathered {
    std::vector<std::pair<std::string, std::int64_t>> revisions;  // ascending
    std::vector<std::uint8_t> counted;                            // by pair: attributed on one of them
    std::vector<std::int64_t> itemCounts;                         // by slot
    std::vector<std::vector<const std::string*>> streamDays;      // by slot, ascending
  };
  Gathered gathered;
  std::size_t daysAddedUp = 0;  // by the last gather
  // Renewed with every new `gathered`: while it holds, a stream's days in
  // it only grow.
  std::uint64_t gatheredEpoch = 0;
  void renewGathered() {
    gathered = Gathered();
    ++gatheredEpoch;
  }
  // The list of days the last gather handed out for a stream's slot, with
  // what it was made of.
  struct HandedList {
    std::uint64_t epoch = 0;
    std::int64_t stream = 0;
    std::size_t earlierDays = 0;         // of gathered.streamDays[slot]
    std::optional<std::string> lastDay;  // when the last day leads the list
    SharedDayList days;
  };
  std::unordered_map<std::uint32_t, HandedList> handed;

  // Adds the kept days of `revisions` [from, to) to `into`.
  void gatherInto(Gathered& into, const std::vector<std::pair<std::string, std::int64_t>>& revisions,
                  std::size_t from, std::size_t to) const {
    into.counted.resize(pairSlot.size(), 0);
    into.itemCounts.resize(slotStream.size(), 0);
    into.streamDays.resize(slotStream.size());
    for (std::size_t ordinal = from; ordinal < to; ++ordinal) {
      const auto kept = days.find(revisions[ordinal].first);
      for (const std::uint32_t pair : kept->second.pairs) {
        const std::uint32_t slot = pairSlot[pair];
        auto& streamDays = into.streamDays[slot];
        if (streamDays.empty() || streamDays.back() != &kept->first) streamDays.push_back(&kept->first);
        if (into.counted[pair] == 0) {
          into.counted[pair] = 1;
          ++into.itemCounts[slot];
        }
      }
      into.revisions.push_back(revisions[ordinal]);
    }
  }

  // The history up to the last of the days given (ascending, each once,
  // all kept at their revisions): fetchAll's result, of the streams in
  // `streams` only when given. The days before the last are gathered once
  // and kept while their revisions hold, so that reading the same day again
  // after a change of its own blocks (or a day after them) adds up only the
  // days that changed.
  std::unordered_map<std::int64_t, StreamHistoryCache::SharedObservationHistory> gather(
      const std::vector<std::pair<std::string, std::int64_t>>& revisions,
      const std::vector<std::int64_t>* streams) {
    const std::size_t before = revisions.empty() ? 0 : revisions.size() - 1;
    const bool follows = gathered.revisions.size() <= before &&
                         std::equal(gathered.revisions.begin(), gathered.revisions.end(), revisions.begin());
    if (!follows) renewGathered();
    // (also sized to the pairs and streams the last day may have added)
    daysAddedUp = before - gathered.revisions.size() + (revisions.empty() ? 0 : 1);
    gatherInto(gathered, revisions, gathered.revisions.size(), before);

    // The last day's pairs, by slot.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> lastPairs;
    const std::string* lastDay = nullptr;
    if (!revisions.empty()) {
      const auto kept = days.find(revisions.back().first);
      lastDay = &kept->first;
      for (const std::uint32_t pair : kept->second.pairs) lastPairs[pairSlot[pair]].push_back(pair);
    }
    std::unordered_map<std::int64_t, StreamHistoryCache::SharedObservationHistory> out;
    const auto add = [&](std::uint32_t slot) {
      const auto& earlier = gathered.streamDays[slot];
      const auto last = lastPairs.find(slot);
      if (earlier.empty() && last == lastPairs.end()) return;
      StreamHistoryCache::SharedObservationHistory history;
      history.itemCount = gathered.itemCounts[slot];
      if (last != lastPairs.end()) {
        for (const std::uint32_t pair : last->second)
          if (gathered.counted[pair] == 0) ++history.itemCount;
      }
      // The list handed out last for the slot again while it is made of
      // the same days: the earlier ones only grow while the epoch holds.
      const std::optional<std::string> leading =
          last != lastPairs.end() ? std::optional<std::string>(*lastDay) : std::nullopt;
      HandedList& kept = handed[slot];
      if (kept.epoch != gatheredEpoch || kept.stream != slotStream[slot] ||
          kept.earlierDays != earlier.size() || kept.lastDay != leading || kept.days.empty()) {
        std::vector<std::string> list;
        list.reserve(earlier.size() + 1);
        if (leading) list.push_back(*leading);
        for (auto day = earlier.rbegin(); day != earlier.rend(); ++day) list.push_back(**day);
        kept = HandedList{gatheredEpoch, slotStream[slot], earlier.size(), leading,
                          SharedDayList(std::move(list))};
      }
      history.days = kept.days;
      out.emplace(slotStream[slot], std::move(history));
    };
    if (streams != nullptr) {
      for (const std::int64_t stream : *streams)
        if (const auto slot = slotByStream.find(stream); slot != slotByStream.end()) add(slot->second);
    } else {
      for (std::uint32_t slot = 0; slot < slotStream.size(); ++slot) add(slot);
    }
    return out;
  }
};

StreamHistoryCache::StreamHistoryCache() : state_(std::make_unique<State>()) {}

StreamHistoryCache::~StreamHistoryCache() = default;

std::shared_ptr<const StreamOwnershipSnapshot> StreamHistoryCache::ownership(Connection& db) {
  const auto mark = StreamOwnershipMark::read(db);
  // Outside a write, one read loads a revision's ownership at a time: the
  // others of that revision (the launch's day reads, its read ahead and its
  // passes) take what it keeps instead of loading it beside it.
  const bool shared = mark && !db.inWriteTransaction();
  std::shared_ptr<const StreamOwnershipSnapshot> kept;
  StreamOwnershipMark keptMark;
  bool loading = false;
  {
    // Answered without waiting for a history being read.
    std::unique_lock lock(ownershipMutex_);
    if (shared) ownershipLoaded_.wait(lock, [&] { return loadingRevision_ != mark->revision; });
    if (mark && keptOwnership_ && keptOwnershipMark_.revision == mark->revision) return keptOwnership_;
    kept = keptOwnership_;
    keptMark = keptOwnershipMark_;
    if (shared && !loadingRevision_) {
      loadingRevision_ = mark->revision;
      loading = true;
    }
  }
  // However the load ends, the reads waiting for it go on.
  struct LoadEnd {
    StreamHistoryCache* cache;
    bool loading;
    ~LoadEnd() {
      if (!loading) return;
      {
        std::lock_guard lock(cache->ownershipMutex_);
        cache->loadingRevision_.reset();
      }
      cache->ownershipLoaded_.notify_all();
    }
  } loadEnd{this, loading};
  // A new revision, as linking a recorded block makes: when the log names
  // the few things it concerns, only their rows are read again.
  std::optional<std::vector<std::int64_t>> changed;
  if (mark && kept)
    changed = streamOwnershipThingsChanged(db, keptMark, *mark, kOwnershipThingsReadAgainAtMost);
  lastThingsRead_.store(changed ? changed->size() : kOwnershipReadWhole);
  ownershipsRead_.fetch_add(1);
  auto loaded = std::make_shared<const StreamOwnershipSnapshot>(
      changed ? StreamOwnershipSnapshot::loadChanged(db, *kept, *changed)
              : StreamOwnershipSnapshot::load(db));
  if (mark && !db.inWriteTransaction()) {
    // While another read holds the lock (for a whole history, read ahead
    // under the ownership it kept) the same one is taken from there without
    // waiting.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      {
        std::lock_guard keptLock(ownershipMutex_);
        if (keptOwnership_ && keptOwnershipMark_.revision == mark->revision) return keptOwnership_;
      }
      lock.lock();
    }
    // Another reader may have kept the same one meanwhile, with its days.
    if (state_->ownership && state_->ownershipMark.revision == mark->revision) return state_->ownership;
    // The days of the few things it owns otherwise are read again, the
    // others stay.
    const std::vector<std::int64_t>* among = changed && state_->ownership == kept ? &*changed : nullptr;
    if (state_->ownership && state_->adopt(db, loaded, among)) {
      state_->ownershipMark = *mark;
      keepOwnership();
      return state_->ownership;
    }
    // Whatever was kept was attributed under another ownership.
    state_ = std::make_unique<State>();
    state_->ownershipMark = *mark;
    state_->ownership = loaded;
    keepOwnership();
  }
  return loaded;
}

void StreamHistoryCache::keepOwnership() {
  std::lock_guard lock(ownershipMutex_);
  keptOwnership_ = state_->ownership;
  keptOwnershipMark_ = state_->ownershipMark;
}

std::size_t StreamHistoryCache::thingsReadByLastOwnership() const { return lastThingsRead_.load(); }

std::size_t StreamHistoryCache::ownershipsRead() const { return ownershipsRead_.load(); }

bool StreamHistoryCache::refresh(Connection& db, std::string_view upToDay,
                                 const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
                                 std::vector<std::pair<std::string, std::int64_t>>& revisions) {
  State& state = *state_;
  if (!ownership || ownership != state.ownership || db.inWriteTransaction()) return false;

  // Every day that holds blocks has a revision row (its first block made
  // it); a day whose blocks are all gone keeps one.
  bool unreadable = false;
  db.forEach("SELECT day, revision FROM block_focus_revisions WHERE day <= ? ORDER BY day",
             sqlArguments(upToDay), [&](const Row& row) {
               bool wrongType = false;
               const auto day = row.textViewIfText(0, wrongType);
               const auto revision = row.int64IfInteger(1, wrongType);
               if (!day || !revision) {
                 unreadable = true;
                 return;
               }
               revisions.emplace_back(std::string(*day), *revision);
             });
  if (unreadable) return false;

  if (!state.hasRules) state.buildRules(db);
  std::vector<std::pair<std::string, std::int64_t>> stale;
  std::size_t firstStale = 0;
  std::size_t lastStale = 0;
  for (std::size_t ordinal = 0; ordinal < revisions.size(); ++ordinal) {
    const auto& entry = revisions[ordinal];
    const auto kept = state.days.find(entry.first);
    if (kept == state.days.end() || kept->second.revision != entry.second || kept->second.stale) {
      if (stale.empty()) firstStale = ordinal;
      lastStale = ordinal;
      stale.push_back(entry);
    }
  }
  if (!stale.empty()) state.readDays(db, stale, lastStale - firstStale + 1);

  // Kept days up to the day that no longer have a revision row hold no
  // blocks: they are dropped.
  auto next = revisions.begin();
  for (auto kept = state.days.begin(); kept != state.days.end() && kept->first <= upToDay;) {
    while (next != revisions.end() && next->first < kept->first) ++next;
    if (next == revisions.end() || next->first != kept->first) {
      kept = state.days.erase(kept);
    } else {
      ++kept;
    }
  }
  return true;
}

std::unordered_map<std::int64_t, StreamHistoryCache::SharedObservationHistory>
StreamHistoryCache::sharedHistory(Connection& db, std::string_view upToDay,
                                  const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
                                  const std::vector<std::int64_t>* streams) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::int64_t>> revisions;
  if (refresh(db, upToDay, ownership, revisions)) return state_->gather(revisions, streams);
  auto all =
      StreamObservationHistory::fetchAll(db, upToDay, ownership ? *ownership : StreamOwnershipSnapshot());
  std::unordered_map<std::int64_t, SharedObservationHistory> out;
  const auto take = [&](std::int64_t stream, StreamObservationHistory& history) {
    out.emplace(stream, SharedObservationHistory{SharedDayList(std::move(history.days)), history.itemCount});
  };
  if (streams == nullptr) {
    for (auto& [stream, history] : all) take(stream, history);
  } else {
    for (const std::int64_t stream : *streams)
      if (auto found = all.find(stream); found != all.end()) take(stream, found->second);
  }
  return out;
}

std::unordered_map<std::int64_t, StreamObservationHistory> StreamHistoryCache::history(
    Connection& db, std::string_view upToDay, const std::shared_ptr<const StreamOwnershipSnapshot>& ownership,
    const std::vector<std::int64_t>* streams) {
  std::unordered_map<std::int64_t, StreamObservationHistory> out;
  for (auto& [stream, history] : sharedHistory(db, upToDay, ownership, streams))
    out.emplace(stream, StreamObservationHistory{history.days.days(), history.itemCount});
  return out;
}

void StreamHistoryCache::prepare(Connection& db, std::string_view upToDay,
                                 const std::shared_ptr<const StreamOwnershipSnapshot>& ownership) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::int64_t>> revisions;
  refresh(db, upToDay, ownership, revisions);
}

void StreamHistoryCache::clear() {
  {
    std::lock_guard lock(mutex_);
    state_ = std::make_unique<State>();
    keepOwnership();
  }
  dayTotals_.clear();
  memberCounts_.clear();
  dayThings_.clear();
}

bool StreamHistoryCache::writeKept(ByteWriter& out) const {
  std::lock_guard lock(mutex_);
  const State& state = *state_;
  if (!state.ownership) return false;
  out.put(kKeptBytesVersion);
  out.put(state.ownershipMark.revision);
  out.put(state.ownershipMark.latestChange);
  state.ownership->writeBytes(out);
  out.put<std::uint8_t>(state.hasRules ? 1 : 0);
  out.putArray(state.members);
  // The pairs in the order of their numbers, which the days name.
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs(state.pairSlot.size());
  for (const auto& [key, number] : state.pairByKey) pairs[number] = key;
  out.put<std::uint64_t>(pairs.size());
  for (const auto& [stream, thing] : pairs) {
    out.put(stream);
    out.put(thing);
  }
  // A day to be read again is left out: the next read reads it either way.
  std::uint64_t keptDays = 0;
  for (const auto& [day, kept] : state.days)
    if (!kept.stale) ++keptDays;
  out.put(keptDays);
  for (const auto& [day, kept] : state.days) {
    if (kept.stale) continue;
    out.putText(day);
    out.put(kept.revision);
    out.putArray(kept.pairs);
  }
  return true;
}

bool StreamHistoryCache::restoreKept(ByteReader& in) {
  auto next = std::make_unique<State>();
  std::uint32_t version = 0;
  if (!in.get(version) || version != kKeptBytesVersion) return false;
  if (!in.get(next->ownershipMark.revision) || !in.get(next->ownershipMark.latestChange)) return false;
  auto ownership = StreamOwnershipSnapshot::readBytes(in);
  if (!ownership) return false;
  next->ownership = std::make_shared<const StreamOwnershipSnapshot>(std::move(*ownership));
  std::uint8_t hasRules = 0;
  std::vector<std::int64_t> members;
  if (!in.get(hasRules) || hasRules > 1 || !in.getArray(members)) return false;
  if (std::adjacent_find(members.begin(), members.end(), std::greater_equal<>()) != members.end())
    return false;
  std::uint64_t pairCount = 0;
  if (!in.get(pairCount)) return false;
  for (std::uint64_t number = 0; number < pairCount; ++number) {
    std::int64_t stream = 0;
    std::int64_t thing = 0;
    if (!in.get(stream) || !in.get(thing)) return false;
    // Numbered again in the same order, each pair takes its old number.
    if (next->pairOf(stream, thing) != number) return false;
  }
  // The rules name the pairs of the things one stream owns outright: those
  // were numbered first, when the rules were built, so building them again
  // numbers nothing new.
  if (hasRules != 0) next->buildRules(std::move(members));
  if (next->pairSlot.size() != pairCount) return false;
  std::uint64_t dayCount = 0;
  if (!in.get(dayCount)) return false;
  for (std::uint64_t ordinal = 0; ordinal < dayCount; ++ordinal) {
    std::string day;
    State::Day kept;
    if (!in.getText(day) || !in.get(kept.revision) || !in.getArray(kept.pairs)) return false;
    if (!next->days.empty() && next->days.rbegin()->first >= day) return false;
    if (std::adjacent_find(kept.pairs.begin(), kept.pairs.end(), std::greater_equal<>()) != kept.pairs.end())
      return false;
    if (!kept.pairs.empty() && kept.pairs.back() >= pairCount) return false;
    next->days.emplace_hint(next->days.end(), std::move(day), std::move(kept));
  }
  if (!in.atEnd()) return false;
  std::lock_guard lock(mutex_);
  if (state_->ownership) return false;
  state_ = std::move(next);
  keepOwnership();
  return true;
}

bool StreamHistoryCache::keepsNothing() const {
  std::lock_guard lock(mutex_);
  return !state_->ownership;
}

std::size_t StreamHistoryCache::daysAddedUp() const {
  std::lock_guard lock(mutex_);
  return state_->daysAddedUp;
}

std::size_t StreamHistoryCache::dayCount() const {
  std::lock_guard lock(mutex_);
  return state_->days.size();
}

}  // namespace orlune
