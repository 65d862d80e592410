#pragma once

#include <string>
#include <vector>

#include "ui/theme/icon_glyph.h"

namespace orlune {

// What a tray menu entry does.
enum class StatusMenuAction { todaySummary, openHistory, openSettings, reportProblem, togglePause, quit };

// One entry of the tray item's menu: a separator, or a titled action with
// its icon. Titles are fixed English texts; no entry has a shortcut.
struct StatusMenuEntry {
  bool separator = false;
  std::string title;
  IconGlyph icon = IconGlyph::clock;
  StatusMenuAction action = StatusMenuAction::todaySummary;
  bool operator==(const StatusMenuEntry&) const = default;
};

// The tray item's menu: today's summary, the main window and Settings
// always; the problem report and the pause or resume entry only when the
// owner offers them; quitting last. Without a report service the problem
// report's entry says the report is copied or saved, not sent.
std::vector<StatusMenuEntry> statusMenuEntries(bool offersReportProblem, bool offersTogglePause,
                                               bool recordingPaused, bool sendsReports = true);

// The tray item's tooltip: what it shows, or that recording is paused.
std::string statusItemToolTip(bool recordingPaused);

}  // namespace orlune
