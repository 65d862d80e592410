#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/components/geometry.h"

namespace orlune {

// Where the parts of the week canvas's card lie for its width: the header
// row of day headings, the all-day row when any day has all-day items, and
// the timed region with the time rail and one track per day. Every row
// starts with the 42-point gutter and shares the rest equally among the
// days, so headings, all-day columns and tracks line up.
struct CraftWeekCanvasLayout {
  static constexpr double kPadding = 12;
  static constexpr double kGutter = 42;
  static constexpr double kHeaderHeight = 54;
  static constexpr double kDivider = 0.5;
  static constexpr double kCornerRadius = 10;
  static constexpr double kBorderWidth = 0.5;
  static constexpr double kAllDayItemMinimum = 28;
  static constexpr double kAllDayItemSpacing = 2;
  static constexpr double kAllDayPaddingX = 3;
  static constexpr double kAllDayPaddingY = 4;

  RectF card;
  RectF headerRow;  // the gutter included
  RectF headerDivider;
  RectF allDayRow;      // empty without an all-day row
  RectF allDayDivider;  // empty without an all-day row
  RectF allDayLabel;    // the gutter cell holding "ALL DAY"
  RectF timedRegion;    // rail and tracks
  RectF rail;
  std::vector<RectF> headerCells;  // one per day
  std::vector<RectF> allDayCells;  // one per day, when there is a row
  std::vector<RectF> tracks;       // one per day

  // The all-day row is at least 28·n + 2·(n − 1) + 8 high for n rows of
  // items, and grows to `allDayContentHeight` when wrapped titles need it.
  static double allDayMinimumHeight(int rows);
  static CraftWeekCanvasLayout make(std::size_t dayCount, double width, int allDayRows,
                                    double allDayContentHeight, double timedHeight);

  // The card's whole height: padding, header, dividers, rows.
  double height() const { return card.height; }
};

// The height an all-day column needs for items of these natural heights
// (each at least 28, 2 apart, 4 above and below).
double craftAllDayColumnHeight(const std::vector<double>& itemHeights);

// A day heading's weekday: the first three characters of the name,
// upper-cased ("Monday" reads "MON"; a shorter name is kept whole).
std::string craftDayHeaderWeekday(std::string_view weekday);
// A day heading's number: the last word of the date ("Mar 5" reads "5"),
// or the whole date when it has no word.
std::string craftDayHeaderNumber(std::string_view date);

}  // namespace orlune
