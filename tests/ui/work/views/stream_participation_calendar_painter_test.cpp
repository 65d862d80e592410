#include "ui/work/views/stream_participation_calendar_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

std::string dayKey(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Runs of one to six days, single days and gaps over `months` months from
// January 2026; the period holds the last `periodDays` of them.
struct Days {
  std::vector<std::string> observed;
  std::vector<std::string> period;
};
Days daysOver(int months, std::size_t periodDays) {
  Days days;
  int step = 0;
  for (int m = 0; m < months; ++m) {
    const int year = 2026 + m / 12;
    const int month = m % 12 + 1;
    for (int day = 1; day <= 28;) {
      const int run = 1 + (step * 7 + m) % 6;
      for (int i = 0; i < run && day <= 28; ++i, ++day) days.observed.push_back(dayKey(year, month, day));
      day += 1 + step % 3;
      ++step;
    }
  }
  const std::size_t from = days.observed.size() > periodDays ? days.observed.size() - periodDays : 0;
  days.period.assign(days.observed.begin() + static_cast<std::ptrdiff_t>(from), days.observed.end());
  return days;
}

QImage painted(const StreamParticipationCalendarPainter& calendar, LiveTheme& theme, QPointF origin,
               StreamParticipationCalendarPainter::RunFills fills) {
  QImage image(900, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  calendar.paint(painter, theme, origin, 860, fills);
  return image;
}

// The runs' shapes filled once and copied to their cells leave exactly the
// pixels of every cell filled on its own, at whole and fractional origins,
// in and out of the period, with and without the marker of hidden months.
TEST(StreamParticipationCalendarPainterTest, CopiedRunShapesLeaveThePixelsOfEachCellFilled) {
  testing::qtTestApplication();
  QtTheme qt;
  LiveTheme theme{qt};
  struct Case {
    int months;
    std::size_t periodDays;
    QPointF origin;
  };
  const Case cases[] = {
      {2, 10, {0, 0}},        {3, 0, {4, 2}},         {14, 30, {0, 0}},
      {14, 30, {0.37, 0.61}}, {5, 200, {13.5, 7.25}}, {20, 12, {2.75, 0.5}},
  };
  for (const Case& c : cases) {
    const Days days = daysOver(c.months, c.periodDays);
    const StreamParticipationCalendarPainter calendar(days.observed, days.period, false);
    ASSERT_FALSE(calendar.isEmpty());
    using Fills = StreamParticipationCalendarPainter::RunFills;
    const QImage copied = painted(calendar, theme, c.origin, Fills::copied);
    const QImage each = painted(calendar, theme, c.origin, Fills::each);
    const QImage blank = [] {
      QImage image(900, 200, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      return image;
    }();
    ASSERT_NE(each, blank) << c.months << " months at " << c.origin.x() << "," << c.origin.y();
    EXPECT_EQ(copied, each) << c.months << " months at " << c.origin.x() << "," << c.origin.y();
  }
}

}  // namespace
}  // namespace orlune
