#pragma once

#include <QWidget>

#include "base/localization.h"
#include "profile/narration/you_profile_article.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// The weekly change under a claim: a line through the weeks that have a
// value with a dot on each, the earlier and later period under its ends.
// One chart element for screen readers, named by the copy's label.
class YouTrendChart : public QWidget {
  Q_OBJECT

 public:
  YouTrendChart(LiveTheme& theme, YouProfileTrendCopy trend, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  YouProfileTrendCopy trend_;
};

// When meetings fall in the week: a column of half-hour cells per weekday,
// tinted by the meeting time in each, with the first and last time beside.
class YouWeekStripChart : public QWidget {
  Q_OBJECT

 public:
  YouWeekStripChart(LiveTheme& theme, YouProfileWeekStripCopy strip, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  YouProfileWeekStripCopy strip_;
};

// Planned against recorded time by week: a key, a dashed planned line under
// a solid recorded line on one scale, and the first and last week under
// the ends.
class YouPlanVsRecordChart : public QWidget {
  Q_OBJECT

 public:
  YouPlanVsRecordChart(LiveTheme& theme, const Localizer& localizer, YouProfilePlanVsRecordCopy chart,
                       QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  YouProfilePlanVsRecordCopy chart_;
  QString plannedLabel_;
  QString recordedLabel_;
};

}  // namespace orlune
