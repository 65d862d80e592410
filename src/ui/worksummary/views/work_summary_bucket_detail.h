#pragma once

#include <QWidget>
#include <string>

#include "model/day/history_contribution.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class ItemIconSource;

// What an open bucket's heading shows: its icon and name, its duration and
// its share of the retained time; spoken as one heading.
struct WorkSummaryBucketHeadingContent {
  IconGlyph icon = IconGlyph::circleQuestionMark;
  QColor iconTint;
  QString name;
  QString duration;
  QString retainedShare;
  QString accessibleLabel;
  bool operator==(const WorkSummaryBucketHeadingContent&) const = default;
};

// The heading of an open mix bucket, painted: the icon and name on the
// first line (the name wraps), the duration and the retained share under
// them. A heading for screen readers.
class WorkSummaryBucketHeading : public QWidget {
  Q_OBJECT

 public:
  explicit WorkSummaryBucketHeading(LiveTheme& theme, QWidget* parent = nullptr);
  void setContent(WorkSummaryBucketHeadingContent content);
  const WorkSummaryBucketHeadingContent& content() const { return content_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, heightForWidth(80)); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double layout(double width, QPainter* painter) const;

  LiveTheme& theme_;
  WorkSummaryBucketHeadingContent content_;
};

// One app or website of an open bucket: its icon, its name on one line cut
// in the middle (the whole name as tooltip) and its duration, right-aligned
// in a column as wide as the widest duration of the bucket's sources. Not
// interactive; one element for screen readers.
class WorkSummarySourceRow : public QWidget {
  Q_OBJECT

 public:
  WorkSummarySourceRow(LiveTheme& theme, ItemIconSource* icons, QWidget* parent = nullptr);
  // `widestDuration`: the widest duration text of the bucket's sources in
  // the row's type.
  void setSource(const HistoryContribution& source, double widestDuration);
  const HistoryContribution& source() const { return source_; }
  QString durationText() const;
  double durationColumnWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  ItemIconSource* icons_;
  HistoryContribution source_;
  double widestDuration_ = 0;
};

}  // namespace orlune
