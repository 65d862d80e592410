#include "model/streams/stream_linker.h"

#include <algorithm>
#include <future>
#include <span>
#include <unordered_set>

#include "base/heap_trim.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "database/sql/table_access.h"
#include "database/upkeep/derived_day_refresh.h"
#include "database/upkeep/held_day_work.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/group_plans.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/membership_evidence_writes.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/pin.h"
#include "model/streams/refused_evidence_log.h"
#include "model/streams/reowned_days.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_naming.h"
#include "model/streams/stream_ownership_source.h"
#include "model/streams/stream_upsert.h"
#include "model/streams/widened_links.h"
#include "model/streams/word_match.h"

namespace orlune {
namespace {

constexpr std::string_view kFingerprintKey = "streamLinkerInputFingerprint";
constexpr std::string_view kDirtyKey = "streamLinkerInputsDirty";

// The widening inputs of one relink from the plans' side: the unplanned
// things' runs are worked out by the widening itself.
struct LinkerWideningInputs {
  linker::RunBoundsByAnchor runsByAnchor;
  linker::ContextKeysByAnchor contextKeysByAnchor;
  linker::AnchorsByThing anchorsByThing;
};

LinkerWideningInputs wideningInputs(const linker::QualifiedAnchors& qualified,
                                    const linker::BlockIndex& blocks) {
  LinkerWideningInputs out;
  for (const auto& [anchor, things] : qualified) {
    std::vector<ContinuityRuns::Span> spans;
    std::vector<linker::ContextKeyID> keys;
    for (const auto& thing : things) {
      out.anchorsByThing[thing.id].insert(anchor);
      const auto own = blocks.spansOf(thing.id);
      spans.insert(spans.end(), own.begin(), own.end());
      const auto ownKeys = blocks.contextKeysOf(thing.id);
      keys.insert(keys.end(), ownKeys.begin(), ownKeys.end());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The runs of the anchor's spans against their own context, whose
    // spans are those same spans in the order the runs take them.
    const auto context = ContinuityRuns::makeContext(std::move(spans));
    auto& bounds = out.runsByAnchor[anchor];
    ContinuityRuns::forEachRunOfSorted(context.spans, context,
                                       [&](std::size_t, std::size_t, std::int64_t start, std::int64_t end) {
                                         bounds.push_back(ContinuityRuns::RunBounds{start, end});
                                       });
    out.contextKeysByAnchor[anchor] = std::move(keys);
  }
  return out;
}

// The days holding a block whose owner differs between the two ownerships,
// found in the relink's own index of the blocks instead of a second scan of
// the table (the index holds the same rows the scan would visit).
std::set<std::string> linkerDaysWithChangedOwnership(const linker::BlockIndex& blocks,
                                                     const StreamOwnershipSnapshot& before,
                                                     const StreamOwnershipSnapshot& after) {
  std::vector<bool> changed(blocks.dayKeys.size(), false);
  for (const auto& thing : blocks.things) {
    const auto spans =
        std::span<const ContinuityRuns::Span>(blocks.allSpans).subspan(thing.firstSpan, thing.spanCount);
    for (const auto& span : spans) {
      const auto day = static_cast<std::size_t>(span.day);
      if (changed[day]) continue;
      if (before.owner(thing.id, span.start, span.end) != after.owner(thing.id, span.start, span.end))
        changed[day] = true;
    }
  }
  std::set<std::string> days;
  for (std::size_t day = 0; day < changed.size(); ++day) {
    if (changed[day]) days.insert(days.end(), blocks.dayKeys[day]);
  }
  return days;
}

// What only the linking reads of the block index (the things' days and
// context keys), given back before the writes: these need the things, their
// spans and the day keys alone.
void releaseLinkingOnlyParts(linker::BlockIndex& blocks) {
  blocks.contextKeys = {};
  blocks.thingDays = {};
  blocks.thingContextKeys = {};
}

// A pass's reads of the whole history on the writer, before its write's
// first change: through the reads' small page cache, so that the pages of
// every block do not fill the writer's large one while the relink's own
// structures are at their largest.
linker::LinkerInputs loadLinkerInputsBeforeWriting(Connection& db) {
  const Connection::PageCacheLimit cache(db, DatabaseQueue::kReadPageCacheBytes);
  return linker::loadLinkerInputs(db);
}

}  // namespace

void DerivedDayProfileRefresh::refreshDays(const std::vector<std::string>& days, std::int64_t nowMs,
                                           const Calendar& calendar, const StreamOwnershipSnapshot& ownership,
                                           Connection& connection) {
  derivedDays_.invalidateDerivedDays(connection, days, nowMs, calendar, &ownership);
}

std::string StreamLinker::Inputs::fingerprint() const {
  std::string text = "8:";
  text += inputsDirty ? "1" : "0";
  for (const std::int64_t counter : {blockCount, maxBlockID, thingCount, maxThingID, copyEdgeCount,
                                     maxCopyEdgeID, topologyPinCount, maxTopologyPinID}) {
    text += ':';
    text += std::to_string(counter);
  }
  return text;
}

StreamLinker::Inputs StreamLinker::loadInputs(Connection& db) {
  Inputs inputs;
  db.forEach(
      "SELECT\n"
      "  (SELECT COUNT(*) FROM blocks) AS block_count,\n"
      "  (SELECT COALESCE(MAX(id), 0) FROM blocks) AS max_block_id,\n"
      "  (SELECT COUNT(*) FROM things) AS thing_count,\n"
      "  (SELECT COALESCE(MAX(id), 0) FROM things) AS max_thing_id,\n"
      "  (SELECT COUNT(*) FROM copy_edges) AS copy_edge_count,\n"
      "  (SELECT COALESCE(MAX(id), 0) FROM copy_edges) AS max_copy_edge_id,\n"
      "  (SELECT COUNT(*) FROM pins WHERE kind IN ('merge', 'split', 'unlink')) AS topology_pin_count,\n"
      "  (SELECT COALESCE(MAX(id), 0) FROM pins WHERE kind IN ('merge', 'split', 'unlink'))\n"
      "      AS max_topology_pin_id",
      {}, [&](const Row& row) {
        const auto counter = [&](std::string_view column) { return row.optionalInt64(column).value_or(0); };
        inputs.blockCount = counter("block_count");
        inputs.maxBlockID = counter("max_block_id");
        inputs.thingCount = counter("thing_count");
        inputs.maxThingID = counter("max_thing_id");
        inputs.copyEdgeCount = counter("copy_edge_count");
        inputs.maxCopyEdgeID = counter("max_copy_edge_id");
        inputs.topologyPinCount = counter("topology_pin_count");
        inputs.maxTopologyPinID = counter("max_topology_pin_id");
      });
  inputs.inputsDirty = readMetaValue(db, kDirtyKey) == "1";
  return inputs;
}

void StreamLinker::storeFingerprint(Connection& db) {
  deleteMetaValue(db, kDirtyKey);
  const auto inputs = [&db] {
    // Counting the blocks visits every page of an index of them: through
    // the reads' small cache, not into the writer's large one.
    const Connection::PageCacheLimit cache(db, DatabaseQueue::kReadPageCacheBytes);
    return loadInputs(db);
  }();
  upsertMetaValue(db, kFingerprintKey, inputs.fingerprint());
}

bool StreamLinker::relinkIfInputsChanged(Connection& db, std::int64_t now, const Calendar& calendar,
                                         const Relink& relink) {
  const auto inputs = [&db] {
    // Counting the blocks visits every page of an index of them.
    const Connection::PageCacheLimit cache(db, DatabaseQueue::kReadPageCacheBytes);
    return loadInputs(db);
  }();
  const auto stored = readMetaValue(db, kFingerprintKey);
  if (stored && *stored == inputs.fingerprint()) return false;
  relink(db, now, calendar);
  storeFingerprint(db);
  return true;
}

StreamLinker::Outcome StreamLinker::relink(Connection& db, std::int64_t now, const Calendar& calendar) {
  return relink(db, now, calendar, linker::loadLinkerInputs(db));
}

StreamLinker::Outcome StreamLinker::relink(Connection& db, std::int64_t now, const Calendar& calendar,
                                           linker::LinkerInputs inputs) {
  return relink(db, now, calendar, std::move(inputs), std::nullopt, Form::full);
}

StreamLinker::Outcome StreamLinker::relink(Connection& db, std::int64_t now, const Calendar& calendar,
                                           linker::LinkerInputs inputs, Form form) {
  return relink(db, now, calendar, std::move(inputs), std::nullopt, form);
}

StreamLinker::Outcome StreamLinker::relink(Connection& db, std::int64_t now, const Calendar& calendar,
                                           linker::LinkerInputs inputs,
                                           std::optional<StreamOwnershipSnapshot> before, Form form) {
  Outcome outcome;
  // The tables the ownership before is read from, when it is read here.
  std::optional<std::set<std::string>> readForBefore;
  if (before) {
    outcome.before = std::move(*before);
  } else {
    readForBefore = db.tablesReadBy([&] { outcome.before = StreamOwnershipSnapshot::load(db); });
  }
  const auto written = db.tablesWrittenBy([&] { link(db, now, inputs); });
  if (readForBefore && !commitTouches(*readForBefore, written)) {
    // The linking wrote no row the ownership is read from (its rows were
    // already what it works out): the ownership after is the one before,
    // and no block changed owner.
    outcome.after = outcome.before;
  } else {
    outcome.after = StreamOwnershipSnapshot::load(db);
    outcome.changedDays = linkerDaysWithChangedOwnership(inputs.blocks, outcome.before, outcome.after);
  }
  // Only the days whose blocks changed owner can change their facts; an
  // incremental relink leaves them to its queue.
  if (form == Form::full)
    dependencies_.profileDays.refreshDays({outcome.changedDays.begin(), outcome.changedDays.end()}, now,
                                          calendar, outcome.after, db);
  return outcome;
}

void StreamLinker::link(Connection& db, std::int64_t now, linker::LinkerInputs& inputs) {
  // Every relink's evidence is its own; it replaces only the rows that
  // differ (below), so the table holds what rewriting all of them would.
  std::size_t wrongTyped = inputs.wrongTypedValues;
  const auto& anchoredThings = inputs.anchoredThings;
  if (anchoredThings.empty()) {
    db.execute("DELETE FROM stream_membership_evidence");
    linker::pruneMemberships({}, db);
    linker::markDormantStreams({}, now, db);
    return;
  }
  const auto& blocks = inputs.blocks;
  // What reading the inputs took and freed (the rows' texts, the scan's
  // own lists) goes back to the system before the linking's working values
  // are at their largest beside them.
  returnFreedHeapToSystem();
  // The linking's working values end with this scope: the ownership after
  // it and the days it moved are worked out without them.
  {
    if (!inputs.allSpansContext) inputs.allSpansContext = ContinuityRuns::makeContext(blocks.allSpans);
    const ContinuityContext& context = *inputs.allSpansContext;
    auto pairs = Pin::topologyPairs(db);
    std::set<std::string> anchorSet;
    for (const auto& thing : anchoredThings) anchorSet.insert(thing.anchors.begin(), thing.anchors.end());

    const auto pinChains = linker::anchorChains(anchorSet, pairs.merges, pairs.splits);
    auto qualified = linker::qualifyAnchors(anchoredThings, pinChains, blocks);
    const auto& copyEdges = inputs.copyEdges;
    const auto confirmed = linker::confirmWordMatches(qualified, blocks, context, copyEdges);
    linker::AnchorChains finalChains = pinChains;
    if (!confirmed.empty()) {
      for (const auto& pair : confirmed) pairs.merges.emplace_back(pair.first, pair.second);
      finalChains = linker::anchorChains(anchorSet, pairs.merges, pairs.splits);
      qualified = linker::qualifyAnchors(anchoredThings, finalChains, blocks);
    }
    const auto unlinked = linker::unlinkedPairs(finalChains, db);
    if (!unlinked.empty()) qualified = linker::dropUnlinkedMembers(std::move(qualified), unlinked);
    const auto reasons = linker::wordMatchReasons(confirmed);
    const auto planned = linker::groupPlans(qualified, pinChains, finalChains, reasons);
    if (dependencies_.refusedEvidence) {
      dependencies_.refusedEvidence->report(planned.refusedGrades);
      dependencies_.refusedEvidence->reportWrongTypedInputs(wrongTyped);
    }

    const auto anchorStreamIDs = linker::upsertStreams(planned.plans, blocks, now, db);
    std::set<std::string> planAnchors;
    for (const auto& plan : planned.plans) planAnchors.insert(plan.anchor);
    linker::markDormantStreams(planAnchors, now, db);
    linker::absorbMergedStreams(finalChains, dependencies_.attributions, db);

    linker::MembershipKeepSet keep;
    for (const auto& plan : planned.plans) {
      const auto id = anchorStreamIDs.find(plan.anchor);
      if (id == anchorStreamIDs.end()) continue;
      for (const auto& member : plan.members) keep.insert(MembershipKey{id->second, member.id});
    }

    auto links = [&] {
      const auto widening = wideningInputs(qualified, blocks);
      return linker::widenUnplannedThings(copyEdges, widening.anchorsByThing, widening.runsByAnchor,
                                          widening.contextKeysByAnchor, blocks,
                                          std::move(*inputs.allSpansContext), anchorStreamIDs, unlinked);
    }();
    qualified = {};
    // Each input goes as soon as its last use ends: the time-ordered copy
    // of every span (the widening took it) and the copy edges with the
    // widening, the things' anchors, days and context keys before the writes.
    inputs.allSpansContext.reset();
    inputs.copyEdges = {};
    if (!unlinked.empty()) linker::dropUnlinkedLinks(links, unlinked);
    links = linker::keepOneStreamPerThing(std::move(links), anchorStreamIDs);
    inputs.anchoredThings = {};
    releaseLinkingOnlyParts(inputs.blocks);

    linker::writeEvidence(planned.grades, links, anchorStreamIDs, blocks, keep, db);
    linker::upsertWidenedMemberships(links, anchorStreamIDs, keep, db);
    linker::pruneMemberships(keep, db);
  }
  linker::nameStreams(db);
}

void StreamLinker::relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar) {
  relinkAndRecomputeChangedDays(db, now, calendar, linker::loadLinkerInputs(db));
}

void StreamLinker::relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                                 linker::LinkerInputs inputs) {
  relinkAndRecomputeChangedDays(db, now, calendar, std::move(inputs), std::nullopt);
}

void StreamLinker::relinkAndQueueChangedDays(Connection& db, std::int64_t now, const Calendar& calendar) {
  relinkAndQueueChangedDays(db, now, calendar, loadLinkerInputsBeforeWriting(db), std::nullopt);
}

void StreamLinker::relinkAndQueueChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                             linker::LinkerInputs inputs,
                                             std::optional<StreamOwnershipSnapshot> before) {
  // The linking's working values are at their largest inside this write:
  // the writer's page cache keeps the reads' small size meanwhile, and the
  // pages earlier writes left in it go at once (the relink gives the heap
  // they took back before it links). Its writes are few rows beside the
  // whole history it links; the days it queues are worked off afterwards
  // in writes of their own.
  const Connection::PageCacheLimit cache(db, DatabaseQueue::kReadPageCacheBytes);
  const auto outcome = relink(db, now, calendar, std::move(inputs), std::move(before), Form::incremental);
  queueReownedDays(db, outcome.changedDays);
  if (!outcome.changedDays.empty()) bumpCraftEvidenceRevision(db, now);
}

void StreamLinker::relinkAndRecomputeChangedDays(Connection& db, std::int64_t now, const Calendar& calendar,
                                                 linker::LinkerInputs inputs,
                                                 std::optional<StreamOwnershipSnapshot> before) {
  // The days whose owner changed are rewritten in this one write.
  HeldDayWork days(db);
  const auto outcome = relink(db, now, calendar, std::move(inputs), std::move(before), Form::full);
  dependencies_.scheduler.recomputeDays(outcome.changedDays, outcome.after, now, calendar, false, db);
  days.runHeld();
  if (!outcome.changedDays.empty()) bumpCraftEvidenceRevision(db, now);
}

StreamLinker::CommitToken StreamLinker::commitToken(Connection& db) {
  CommitToken token;
  token.dataVersion = db.queryInt64("PRAGMA data_version").value_or(0);
  token.ownChanges = db.queryInt64("SELECT total_changes()").value_or(0);
  return token;
}

bool StreamLinker::relinkIfInputsChanged() {
  const bool relinked = relinkIfInputsChangedOnce();
  refreshQueuedDays();
  return relinked;
}

void StreamLinker::refreshQueuedDays() {
  const auto queued = [](Connection& c) {
    return !reownedDaysAwaitingRefresh(c).empty() || readMetaValue(c, kReownedProfilesKey).has_value();
  };
  if (dependencies_.readers ? !dependencies_.readers->read(queued) : !database_.read(queued)) return;
  // The ownership the days are worked out under, kept for every batch.
  if (dependencies_.ownership)
    database_.read([&](Connection& c) { (void)dependencies_.ownership->ownership(c); });
  refreshReownedDays(database_, {dependencies_.profileDays, dependencies_.scheduler, dependencies_.ownership},
                     clock_, calendar_, dependencies_.keepGoing);
}

bool StreamLinker::relinkIfInputsChangedOnce() {
  const std::int64_t now = clock_();
  const auto relinkHere = [this](Connection& c, std::int64_t at, const Calendar& cal) {
    relinkAndQueueChangedDays(c, at, cal);
  };
  if (!dependencies_.readers) {
    return database_.write(
        [&](Connection& db) { return relinkIfInputsChanged(db, now, calendar_, relinkHere); });
  }

  // The watch and the token first, then the reads: if the writer shows the
  // same token inside its write, nothing was committed after the reads
  // began; if only this queue committed since and none of its commits wrote
  // a table the reads used, each of those tables is as the reads saw it.
  // Either way what they loaded is what the write would load.
  const auto commits = database_.watchCommits();
  const CommitToken before = database_.read([](Connection& c) { return commitToken(c); });
  std::set<std::string> used;
  const bool changed = dependencies_.readers->read([&used](Connection& c) {
    bool differs = false;
    used =
        c.tablesReadBy([&] { differs = readMetaValue(c, kFingerprintKey) != loadInputs(c).fingerprint(); });
    return differs;
  });
  if (!changed) return false;
  // The inputs on two read connections at once: the blocks on one, the
  // rest and the ownership as it stands on the other.
  struct ReadBeside {
    linker::LinkerInputs inputs;
    std::optional<StreamOwnershipSnapshot> ownership;
    std::set<std::string> used;
  };
  ReadConnectionPool& readers = *dependencies_.readers;
  auto beside = std::async(std::launch::async, [&readers] {
    return readers.read([](Connection& c) {
      ReadBeside read;
      read.used = c.tablesReadBy([&] {
        read.inputs.anchoredThings = linker::loadAnchoredThings(c, &read.inputs.wrongTypedValues);
        read.inputs.copyEdges = linker::loadCopyEdges(c, &read.inputs.wrongTypedValues);
        read.ownership = StreamOwnershipSnapshot::load(c);
      });
      return read;
    });
  });
  // The blocks without the time-ordered copy of their spans: a commit
  // between these reads and the write to a table they used drops all they
  // loaded, and otherwise the relink makes the copy.
  auto blocks = readers.read([&used](Connection& c) {
    std::optional<linker::BlockIndex> index;
    used.merge(c.tablesReadBy([&] { index = linker::loadBlockIndex(c); }));
    return std::move(*index);
  });
  ReadBeside loaded = beside.get();
  used.merge(loaded.used);
  loaded.inputs.wrongTypedValues += blocks.wrongTypedValues;
  loaded.inputs.blocks = std::move(blocks);
  return database_.write([&](Connection& db) {
    if (!readStillHolds(before, commitToken(db), used, commits->written())) {
      // A commit came between that may have changed what the reads used:
      // what they loaded is stale, and goes before the write reads the
      // whole history again.
      ++staleReads_;
      loaded = ReadBeside{};
      returnFreedHeapToSystem();
      return relinkIfInputsChanged(db, now, calendar_, relinkHere);
    }
    // Nothing that the read used was changed since it found the inputs
    // changed: the change test here would find the same, so it is not run
    // again.
    relinkAndQueueChangedDays(db, now, calendar_, std::move(loaded.inputs), std::move(loaded.ownership));
    storeFingerprint(db);
    return true;
  });
}

bool StreamLinker::readStillHolds(const CommitToken& before, const CommitToken& now,
                                  const std::set<std::string>& used, const std::set<std::string>& written) {
  if (now == before) return true;
  // Another connection's commit shows only in data_version, without its tables.
  if (now.dataVersion != before.dataVersion) return false;
  return !commitTouches(used, written);
}

}  // namespace orlune
