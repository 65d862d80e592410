#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/calendar_status.h"
#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_interval.h"

namespace orlune {

// One calendar event as the planner sees it.
struct CraftPlanningEvent {
  std::int64_t rowID = 0;
  std::optional<std::string> occurrenceKey;  // none without a trusted identity
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string day;  // day key
  bool isAllDay = false;
  std::string availability = "unknown";  // "busy", "free", "tentative", "unavailable" or "unknown"
  std::optional<std::string> responseStatus;
  bool hasPhysicalLocation = false;
  std::int64_t otherAttendeeCount = 0;
  CalendarOrganizerStatus organizerStatus = CalendarOrganizerStatus::unknown;
  bool isRecurring = false;
  std::int64_t moveCount = 0;
  bool isActive = true;
  std::string title;
  std::string calendarID;
  std::optional<std::string> calendarColorHex;
  bool hasVideoLink = false;
  bool isOrluneHold = false;
  std::string blockKey;

  bool operator==(const CraftPlanningEvent&) const = default;

  // Whether the event occupies time the planner must respect.
  bool blocksTime() const;
  // The intervals the event occupies (whether or not it blocks time): a timed
  // event its own span, an all-day event the working window of every envelope
  // of its day or overlapping its span, in the envelopes' order.
  std::vector<CraftInterval> busyIntervals(const std::vector<CraftDayEnvelope>& envelopes) const;
  // Whether the planner may move the event: a timed one-to-one meeting that
  // blocks time, marked busy, without a place, with an occurrence key and a
  // length of at least 1 ms.
  bool isMovableMeeting() const;
  // end − start, or 0 when that is negative.
  std::int64_t lengthOrZero() const { return end > start ? end - start : 0; }
};

}  // namespace orlune
