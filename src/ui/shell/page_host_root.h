#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/shell/history_selection.h"

namespace orlune {

class HistorySelectionStore;
struct WorkRosterSnapshot;

// The page root the main window's page area shows for a selection. Day
// selections show nothing here: the home view shows the day page itself.
enum class PageHostRoot { you, none, thing, workRoster, craft, settings };

// Which Work page the roster root opens.
enum class WorkRosterPageKind { streams, insights };

struct PageHostRootChoice {
  PageHostRoot root = PageHostRoot::none;
  WorkRosterPageKind workPage = WorkRosterPageKind::streams;
  std::optional<std::string> openAnchorKey;  // a stream page
  std::optional<std::int64_t> thingID;       // a thing page
  std::string day;                           // the You page's week
  bool operator==(const PageHostRootChoice&) const = default;
};

PageHostRootChoice pageHostRoot(const HistorySelection& selection);

// Only the roster and the stream pages may edit streams.
bool pageHostEditsStreams(PageHostRoot root);

// The back control's title on a thing page: the name of the stream it was
// opened from, following merges into the surviving stream, else "Streams".
std::string thingPageBackTitle(const HistorySelection& thingReturnSelection,
                               const WorkRosterSnapshot& snapshot);

// The Plan page's link to the calendar settings: Settings opens on
// Permissions, and that section is remembered (as "permissions") for the
// next start through `rememberSection`, which stores it off the main thread
// and ignores a failed write.
void openCalendarSettings(HistorySelectionStore& selection,
                          const std::function<void(const std::string& section)>& rememberSection);

}  // namespace orlune
