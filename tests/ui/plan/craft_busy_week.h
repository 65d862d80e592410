#pragma once

// A deterministic busy week of next week's draft for the plan page's
// benchmarks and pictures: meetings stacked and overlapping through the
// working day, all-day items, reminders, five calendars with colours and
// names, labels, meeting moves and focus holds. In a committed plan the
// holds' writes run through every state.
#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "model/planning/craft_review_snapshot.h"

namespace orlune::plan_testing {

struct CraftBusyWeekShape {
  int events = 60;     // over Monday to Friday, a few of them all day
  int holds = 30;      // focus holds, half of them with meeting moves
  int moves = 30;      // meeting moves, grouped with the holds
  bool committed = false;
  std::uint64_t seed = 7;
};

inline CraftReviewSnapshot craftBusyWeek(const CraftBusyWeekShape& shape, const Calendar& calendar,
                                         const std::string& weekStart = "2025-03-03") {
  constexpr std::int64_t minuteMs = 60'000;
  std::uint64_t state = shape.seed * 2862933555777941757ULL + 3037000493ULL;
  auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return below == 0 ? 0 : (state >> 33) % below;
  };
  const int year = std::stoi(weekStart.substr(0, 4));
  const int month = std::stoi(weekStart.substr(5, 2));
  const int monday = std::stoi(weekStart.substr(8, 2));
  auto at = [&](int day, std::int64_t minute) {
    return static_cast<std::int64_t>(calendar.instantOf(year, month, monday + day, 0, 0)) + minute * minuteMs;
  };
  auto dayKeyOf = [&](int day) {
    const auto c = calendar.components(at(day, 720));
    char key[48];
    std::snprintf(key, sizeof key, "%04d-%02d-%02d", static_cast<int>(c.year % 10000), c.month, c.day);
    return std::string(key);
  };

  CraftReviewSnapshot snapshot = CraftReviewSnapshot::empty(weekStart, dayKeyOf(6));
  snapshot.mode = CraftReviewMode::of(shape.committed ? CraftReviewMode::Kind::committed
                                                      : CraftReviewMode::Kind::review);
  snapshot.generation = CraftDraftGenerationRow{};
  snapshot.generation->cursor = 2;
  const char* calendars[] = {"work", "team", "personal", "travel", "oncall"};
  const char* colours[] = {"#1F6FEB", "#8250DF", "#1A7F37", "#BF8700", "#CF222E"};
  const char* names[] = {"Work", "Team 10", "Personal", "Travel", "Team 9"};
  for (int i = 0; i < 5; ++i) snapshot.calendarNames[calendars[i]] = names[i];
  snapshot.planLabels = {{1, "Meetings", {}, std::string("work")}, {2, "Deep work", {}, std::nullopt}};
  snapshot.blockLabels.byCalendar = {{"work", 1}};
  const char* titles[] = {"Standup",        "Design review", "1:1 with Ana",  "Roadmap sync", "Customer call",
                          "Hiring loop",    "Lunch",         "Retro",         "Incident review", "Demo prep",
                          "Budget check-in", "Pairing",      "Architecture",  "Coffee chat",  "Release planning"};

  for (int i = 0; i < shape.events; ++i) {
    CraftPlanningEvent event;
    event.rowID = 1000 + i;
    const int day = i % 5;
    event.day = dayKeyOf(day);
    const int calendarIndex = static_cast<int>(next(5));
    event.calendarID = calendars[calendarIndex];
    event.calendarColorHex = colours[calendarIndex];
    event.title = titles[next(15)];
    event.blockKey = "busy-" + std::to_string(i);
    event.availability = next(7) == 0 ? "free" : "busy";
    const std::uint64_t people = next(4);
    event.otherAttendeeCount = people == 0 ? 0 : people == 1 ? 1 : static_cast<std::int64_t>(2 + next(6));
    event.hasVideoLink = next(2) == 0;
    if (i % 20 == 3 || i % 27 == 5) {
      event.isAllDay = true;
      event.title = i % 2 == 0 ? "Company offsite" : "Out of office";
      event.start = at(day, 0);
      event.end = at(day + 1, 0);
    } else {
      const std::int64_t start = 480 + static_cast<std::int64_t>(next(20)) * 30;
      const std::int64_t length = 15 + static_cast<std::int64_t>(next(6)) * 15;
      event.start = at(day, start);
      event.end = at(day, start + length);
    }
    snapshot.events.push_back(event);
  }

  const CraftHoldWriteState writes[] = {
      CraftHoldWriteState::staged,      CraftHoldWriteState::written, CraftHoldWriteState::failed,
      CraftHoldWriteState::unknown,     CraftHoldWriteState::unavailable, CraftHoldWriteState::pending,
      CraftHoldWriteState::conflict,    CraftHoldWriteState::writing, CraftHoldWriteState::honored};
  std::int64_t proposalID = 1;
  int movesLeft = shape.moves;
  for (int h = 0; h < shape.holds; ++h) {
    const int day = h % 5;
    const std::int64_t group = h;
    const int groupMoves = movesLeft > 0 && h % 2 == 0 ? std::min(movesLeft, 2) : 0;
    for (int m = 0; m < groupMoves; ++m, --movesLeft) {
      std::size_t pick = static_cast<std::size_t>((h * 7 + m * 3) % shape.events);
      while (snapshot.events[pick].isAllDay) pick = (pick + 1) % snapshot.events.size();
      const CraftPlanningEvent& source = snapshot.events[pick];
      CraftReviewItem move;
      move.proposal.id = proposalID++;
      move.proposal.kind = CraftProposalKind::move;
      move.proposal.groupIndex = group;
      move.proposal.sortIndex = h * 10 + m;
      move.proposal.sourceEventID = source.rowID;
      move.proposal.sourceStart = source.start;
      move.proposal.sourceEnd = source.end;
      const std::int64_t destination = at((day + 1 + m) % 5, 480 + static_cast<std::int64_t>(next(18)) * 30);
      move.proposal.destinationStart = destination;
      move.proposal.destinationEnd = destination + (source.end - source.start);
      move.proposal.choice = shape.committed ? CraftProposalChoice::agreed
                                             : (next(4) == 0 ? CraftProposalChoice::agreed : CraftProposalChoice::pending);
      move.moveObservation = CraftMoveObservation::atSource;
      snapshot.items.push_back(move);
    }
    CraftReviewItem hold;
    hold.proposal.id = proposalID++;
    hold.proposal.kind = groupMoves > 0 ? CraftProposalKind::dependentHold : CraftProposalKind::standaloneHold;
    hold.proposal.groupIndex = groupMoves > 0 ? std::optional<std::int64_t>(group) : std::nullopt;
    hold.proposal.sortIndex = h * 10 + 9;
    const std::int64_t start = 480 + static_cast<std::int64_t>(next(16)) * 30;
    hold.proposal.holdStart = at(day, start);
    hold.proposal.holdEnd = at(day, start + 90);
    hold.proposal.choice = h % 11 == 10 ? CraftProposalChoice::unavailable
                                        : (shape.committed || h % 3 == 0 ? CraftProposalChoice::agreed
                                                                         : CraftProposalChoice::pending);
    hold.evidence = CraftProposalEvidence{1 + static_cast<std::int64_t>(next(6)), 0, 0,
                                          (60 + static_cast<std::int64_t>(next(120))) * minuteMs,
                                          h % 4 == 0 ? std::nullopt : std::optional(WorkType::coding)};
    if (h % 4 == 2) hold.evidence->focusType = WorkType::writing;
    if (shape.committed && h % 10 != 9) snapshot.holdWriteStates[hold.proposal.id] = writes[h % 9];
    snapshot.items.push_back(hold);
  }
  return snapshot;
}

}  // namespace orlune::plan_testing
