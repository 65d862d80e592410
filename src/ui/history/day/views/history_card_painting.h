#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "model/day/history_contribution.h"
#include "ui/history/chronology/history_card_geometry.h"
#include "ui/history/day/history_focused_time.h"

class QPainter;

namespace orlune {

class ItemIconSource;
class LiveTheme;
struct ThemeFont;

// A text laid out once into lines of a given width, a line step apart.
struct HistoryLaidText {
  std::unique_ptr<QTextLayout> layout;
  double height = 0;
};
HistoryLaidText layHistoryText(const QString& text, const ThemeFont& font, double width,
                               const QList<QTextLayout::FormatRange>& formats);

// A card's outline with continuous corners of its radii (square where 0),
// each radius moved by `radiusAdjust` (for a stroke inside the edge).
QPainterPath historyCardOutline(const QRectF& rect, const history_card_geometry::Corners& corners,
                                double radiusAdjust = 0);

// The focused-time line of a card laid out for a width: on one line when
// it fits, else the label and duration, then the icon groups, then the
// words after them, each on a line of its own.
struct HistoryFocusedTimeItem {
  enum class Kind { label, words, apps, websites };
  Kind kind = Kind::words;
  QString text;
  double x = 0;
  double lineTop = 0;
  double lineHeight = 0;
  double width = 0;
};
struct HistoryFocusedTimeLine {
  std::vector<HistoryFocusedTimeItem> items;
  std::vector<HistoryContribution> apps;
  std::vector<HistoryContribution> websites;
  bool wrapped = false;
  double height = 0;
};
HistoryFocusedTimeLine layHistoryFocusedTimeLine(LiveTheme& theme, const HistoryFocusedTimeEvidence& evidence,
                                                 double width);
void paintHistoryFocusedTimeLine(QPainter& painter, LiveTheme& theme, const HistoryFocusedTimeLine& line,
                                 QPointF origin, ItemIconSource* icons);

// An app or site of a focused-time line with its icon's square, in the
// line's own coordinates (its origin at 0, 0).
struct HistoryFocusedTimeHit {
  HistoryContribution contribution;
  QRectF square;
};
// Every app and site icon of the line in reading order, each with its
// square in the line's own coordinates.
std::vector<HistoryFocusedTimeHit> historyFocusedTimeIcons(const HistoryFocusedTimeLine& line);

// What a contribution icon is named for screen readers and on hover:
// "%@ contributor" with its name, and the name alone as its tooltip.
QString historyContributorAccessibleName(const HistoryContribution& contribution);

// One app or site: its picture in a 22-pixel square ringed in the card's
// fill, or its initial on the header fill when it has none.
void paintHistoryContributionIcon(QPainter& painter, LiveTheme& theme, const QRectF& square,
                                  const HistoryContribution& contribution, ItemIconSource* icons);

// A stem in `frame`: the glass band filled and its long edges stroked.
void paintHistoryStem(QPainter& painter, LiveTheme& theme, const QRectF& frame,
                      const history_card_geometry::StemJunctions& junctions);

}  // namespace orlune
