#include "ui/shell/status_menu_model.h"

#include "ui/shell/report_problem_menu_title.h"

namespace orlune {

std::vector<StatusMenuEntry> statusMenuEntries(bool offersReportProblem, bool offersTogglePause,
                                               bool recordingPaused, bool sendsReports) {
  const StatusMenuEntry separator{true, {}, IconGlyph::clock, StatusMenuAction::todaySummary};
  std::vector<StatusMenuEntry> entries;
  entries.push_back({false, "Today\u2019s Summary", IconGlyph::clock, StatusMenuAction::todaySummary});
  entries.push_back({false, "Open History\u2026", IconGlyph::calendar, StatusMenuAction::openHistory});
  entries.push_back(separator);
  entries.push_back({false, "Settings\u2026", IconGlyph::settings, StatusMenuAction::openSettings});
  if (offersReportProblem) {
    entries.push_back({false, reportProblemMenuTitle(sendsReports), IconGlyph::messageSquareWarning,
                       StatusMenuAction::reportProblem});
  }
  if (offersTogglePause) {
    entries.push_back(separator);
    entries.push_back(
        recordingPaused
            ? StatusMenuEntry{false, "Resume Recording", IconGlyph::play, StatusMenuAction::togglePause}
            : StatusMenuEntry{false, "Pause Recording", IconGlyph::pause, StatusMenuAction::togglePause});
  }
  entries.push_back(separator);
  entries.push_back({false, "Quit Orlune", IconGlyph::power, StatusMenuAction::quit});
  return entries;
}

std::string statusItemToolTip(bool recordingPaused) {
  return recordingPaused ? "Orlune \u2014 recording paused" : "Orlune \u2014 today\u2019s activity";
}

}  // namespace orlune
