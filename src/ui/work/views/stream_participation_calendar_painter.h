#pragma once

#include <QPointF>
#include <QSizeF>
#include <vector>

#include "ui/work/stream_participation_calendar.h"

class QPainter;

namespace orlune {

class LiveTheme;

// A stream's participation calendar as the card paints it: the months
// built once for its days, and how many of the latest fit a width, with the
// marker of the ones left out. Every month is painted in one pass, no
// widget per day.
class StreamParticipationCalendarPainter {
 public:
  StreamParticipationCalendarPainter() = default;
  StreamParticipationCalendarPainter(const std::vector<std::string>& days,
                                     const std::vector<std::string>& periodDays, bool stopped);

  bool isEmpty() const { return months_.empty(); }
  const std::vector<HistoryRecurringCalendarMonth>& months() const { return months_; }
  int totalMonths() const { return totalMonths_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }

  // The fit and size at a width, for the theme's text scale.
  RecurringCalendarFit fit(LiveTheme& theme, double width) const;
  QSizeF size(LiveTheme& theme, double width) const;
  // How the runs' cells are filled: each shape filled once and copied to
  // its cells (the same pixels, fewer fills), or every cell filled.
  enum class RunFills { copied, each };
  void paint(QPainter& painter, LiveTheme& theme, QPointF origin, double width,
             RunFills fills = RunFills::copied) const;

 private:
  double monthHeight(LiveTheme& theme, const HistoryRecurringCalendarMonth& month) const;

  std::vector<HistoryRecurringCalendarMonth> months_;
  int totalMonths_ = 0;
  std::string accessibilityLabel_;
};

}  // namespace orlune
