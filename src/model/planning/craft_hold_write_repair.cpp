#include "calendar/calendar_hold_marker.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_schedule_service.h"

namespace orlune {

namespace {

// The binding a stored marker stands for, with its nonce in canonical
// lower-case form; nothing when the nonce is not a UUID.
std::optional<CalendarMarkerBinding> repairBinding(const std::string& nonce, const std::string& calendarID,
                                                   const std::string& sourceID, std::int64_t start,
                                                   std::int64_t end) {
  auto uuid = canonicalLowercaseUuid(nonce);
  if (!uuid) return std::nullopt;
  return CalendarMarkerBinding{std::move(*uuid), calendarID, sourceID, start, end};
}

}  // namespace

void CraftScheduleService::markInterruptedWrites() {
  const std::int64_t at = now();
  const auto writing = dependencies_.database->read(
      [](Connection& c) { return CraftPersistence{c}.holdWrites({CraftHoldWriteState::writing}); });
  for (const CraftHoldWriteRow& row : writing) {
    if (!row.attemptedAt) continue;
    const std::string attemptDay = dayKey(*row.attemptedAt, dependencies_.calendar);
    dependencies_.database->write(
        [&](Connection& c) { CraftPersistence{c}.markWriteUnknown(row.id, row.version, attemptDay, at); });
  }
}

void CraftScheduleService::recoverUnknownWrites() {
  CraftHoldCalendar& calendar = *dependencies_.calendarService;
  const auto capsules = dependencies_.database->read(
      [](Connection& c) { return CraftPersistence{c}.unknownRecoveryCapsules(); });
  for (const CraftUnknownRecoveryCapsuleRow& capsule : capsules) {
    if (capsule.markerVersion != 1) continue;
    const auto binding =
        repairBinding(capsule.markerNonce, capsule.calendarID, capsule.sourceID, capsule.start, capsule.end);
    if (!binding || !calendar.calendarEnabled()) continue;
    const CalendarHoldLocateOutcome located = calendar.locateHold(*binding);
    std::optional<CraftHoldWriteState> resolved;
    std::optional<std::string> receipt;
    if (located.kind == CalendarHoldLocateOutcome::Kind::conflict) {
      resolved = CraftHoldWriteState::conflict;
    } else if (located.kind == CalendarHoldLocateOutcome::Kind::found) {
      // The marker alone does not prove the event is the hold as claimed: an
      // event moved or changed since would never match its write again.
      const CalendarHoldVerifyOutcome verified = calendar.verifyHold(located.eventIdentifier, *binding);
      if (verified.kind == CalendarHoldVerifyOutcome::Kind::verified) {
        resolved = CraftHoldWriteState::written;
        receipt = verified.eventIdentifier;
      } else if (verified.kind == CalendarHoldVerifyOutcome::Kind::mismatch) {
        resolved = CraftHoldWriteState::conflict;
      }
    }
    if (!resolved) continue;
    const std::int64_t at = now();
    dependencies_.database->write([&](Connection& c) {
      CraftPersistence{c}.resolveUnknownWrite(*resolved, receipt, at, capsule.markerNonce);
    });
  }
}

void CraftScheduleService::reconcileMissingHolds() {
  CraftHoldCalendar& calendar = *dependencies_.calendarService;
  const auto candidates =
      dependencies_.database->read([](Connection& c) { return CraftPersistence{c}.missingHoldCandidates(); });
  const auto markWritten = [&](const CraftHoldWriteRow& row, CraftHoldWriteState state) {
    const std::int64_t at = now();
    dependencies_.database->write(
        [&](Connection& c) { CraftPersistence{c}.markWrittenHold(state, at, row.id, row.version); });
  };
  for (const CraftMissingHoldCandidate& candidate : candidates) {
    const CraftHoldWriteRow& row = candidate.write;
    std::optional<CalendarMarkerBinding> binding;
    if (row.markerNonce && row.calendarID && row.sourceID && row.start && row.end && row.receipt) {
      binding = repairBinding(*row.markerNonce, *row.calendarID, *row.sourceID, *row.start, *row.end);
    }
    if (!binding) {
      markWritten(row, CraftHoldWriteState::conflict);
      continue;
    }
    // A calendar that cannot be asked now leaves the hold "written": an
    // "unknown" hold would never be looked at again.
    if (!calendar.calendarEnabled()) continue;
    const CalendarHoldVerifyOutcome verified = calendar.verifyHold(*row.receipt, *binding);
    switch (verified.kind) {
      case CalendarHoldVerifyOutcome::Kind::verified: {
        const std::int64_t at = now();
        dependencies_.database->write([&](Connection& c) {
          CraftPersistence{c}.reviveMissingHold(row.id, row.version, candidate.eventID,
                                                verified.eventIdentifier, at);
        });
        break;
      }
      case CalendarHoldVerifyOutcome::Kind::mismatch:
        markWritten(row, CraftHoldWriteState::conflict);
        break;
      case CalendarHoldVerifyOutcome::Kind::unavailable:
        break;
      case CalendarHoldVerifyOutcome::Kind::missing:
        relocateMissingHold(candidate, *binding);
        break;
    }
  }
}

void CraftScheduleService::relocateMissingHold(const CraftMissingHoldCandidate& candidate,
                                               const CalendarMarkerBinding& binding) {
  const CraftHoldWriteRow& row = candidate.write;
  const CalendarHoldLocateOutcome located = dependencies_.calendarService->locateHold(binding);
  const std::int64_t at = now();
  switch (located.kind) {
    case CalendarHoldLocateOutcome::Kind::found:
      dependencies_.database->write([&](Connection& c) {
        CraftPersistence{c}.reviveMissingHold(row.id, row.version, candidate.eventID, located.eventIdentifier,
                                              at);
      });
      return;
    case CalendarHoldLocateOutcome::Kind::conflict:
      dependencies_.database->write([&](Connection& c) {
        CraftPersistence{c}.markWrittenHold(CraftHoldWriteState::conflict, at, row.id, row.version);
      });
      return;
    case CalendarHoldLocateOutcome::Kind::unavailable:
      return;
    case CalendarHoldLocateOutcome::Kind::notFound:
      break;
  }
  std::optional<CraftDeletionSeedResult> seed;
  try {
    seed = dependencies_.database->write([&](Connection& c) {
      return CraftPersistence{c}.observeHoldDeletion(candidate.eventID, row.id, at);
    });
  } catch (const CraftPersistenceFailure& failure) {
    // An event that cannot be proven to be the hold stays as it is; the
    // other candidates still get their turn.
    if (failure.error() != CraftPersistenceError::deletionNotProvable) throw;
    return;
  }
  if (seed->dayWasFinalized && dependencies_.consumeDeletionSeed)
    dependencies_.consumeDeletionSeed(seed->day);
}

}  // namespace orlune
