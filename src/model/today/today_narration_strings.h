#pragma once

#include <span>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// One localised entry of the Today narration. Its English default places the
// value-slot markers as "%@" arguments and counts as "%lld" arguments, in the
// order they appear in the English sentence; a translation may move them with
// positional forms ("%2$@").
struct TodayNarrationString {
  LocalizedString text;
  // One character per format argument, in order: a digit is the value slot
  // whose marker the argument receives, '#' an integer printed in decimal.
  std::string_view arguments;
};

namespace TodayNarrationStrings {

// Whole sentences.
extern const TodayNarrationString fallback;
extern const TodayNarrationString nothingYet;
extern const TodayNarrationString notMuchMorning;
extern const TodayNarrationString notMuchToday;
extern const TodayNarrationString quietStartMostlyMorning;
extern const TodayNarrationString quietStartMostlyToday;
extern const TodayNarrationString quietStartSomeMorning;
extern const TodayNarrationString quietStartSomeToday;
extern const TodayNarrationString dominantMostMorning1;
extern const TodayNarrationString dominantMostMorning0;
extern const TodayNarrationString dominantMostToday1;
extern const TodayNarrationString dominantMostToday0;
extern const TodayNarrationString dominantMuchMorning1;
extern const TodayNarrationString dominantMuchMorning0;
extern const TodayNarrationString dominantMuchToday1;
extern const TodayNarrationString dominantMuchToday0;
extern const TodayNarrationString splitAroundMostMorning;
extern const TodayNarrationString splitAroundMostToday;
extern const TodayNarrationString splitAroundMuchMorning;
extern const TodayNarrationString splitAroundMuchToday;
extern const TodayNarrationString sinceLunchMostly;
extern const TodayNarrationString sinceLunchSome;
extern const TodayNarrationString sinceMeetingMostly;
extern const TodayNarrationString sinceMeetingSome;
extern const TodayNarrationString sinceClockMostly;
extern const TodayNarrationString sinceClockSome;
extern const TodayNarrationString sinceLunchList;
extern const TodayNarrationString sinceMeetingList;
extern const TodayNarrationString sinceClockList;
extern const TodayNarrationString focusBlockMorning;
extern const TodayNarrationString focusBlockToday;
extern const TodayNarrationString focusBlockWorkMorning;
extern const TodayNarrationString focusBlockWorkToday;
extern const TodayNarrationString meetingHeavyMorning;
extern const TodayNarrationString meetingHeavyToday;
extern const TodayNarrationString daySoFarListMorning;
extern const TodayNarrationString daySoFarListToday;
extern const TodayNarrationString switchCountToday;
extern const TodayNarrationString switchCountMorning;
extern const TodayNarrationString switchCountLunch;
extern const TodayNarrationString switchCountMeeting;
extern const TodayNarrationString switchCountClock;

// Pieces placed into the slots of whole sentences.
extern const TodayNarrationString onSubject;
extern const TodayNarrationString inTool;
extern const TodayNarrationString listTwo;
extern const TodayNarrationString listThree;
extern const TodayNarrationString detailItems;
extern const TodayNarrationString detailTools;
extern const TodayNarrationString itemInTool;
extern const TodayNarrationString second;
extern const TodayNarrationString workItems;
extern const TodayNarrationString workTools;
extern const TodayNarrationString switchCountStreams;
extern const TodayNarrationString switchCountThings;

// Every entry above, in the order declared.
std::span<const TodayNarrationString* const> all();

}  // namespace TodayNarrationStrings
}  // namespace orlune
