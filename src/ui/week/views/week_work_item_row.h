#pragma once

#include <QAbstractButton>
#include <optional>

#include "model/day/thing_summary.h"

namespace orlune {

class ItemIconSource;
class LiveTheme;

// What one row of the week page shows, its texts made already.
struct WeekWorkItemRowContent {
  ThingSummary thing;
  double fillPercent = 0;
  int shareBarWidth = 140;
  QString sessionsLine;
  std::optional<QString> daysBadge;
  QString time;
};

// One work item of the week page as one button: its icon, its title with
// the days badge, its sessions line, the share bar, its time and a
// chevron. The whole row, margins included, is the hit area; Return,
// Enter and Space press it. Screen readers hear its title and time, then
// the sessions line.
class WeekWorkItemRow : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kIconSide = 30;
  static constexpr int kTimeWidth = 56;
  static constexpr int kSpacing = 12;
  static constexpr int kChevronSide = 12;
  static constexpr int kChevronColumn = 14;

  WeekWorkItemRow(LiveTheme& theme, ItemIconSource* icons, WeekWorkItemRowContent content,
                  QWidget* parent = nullptr);

  const WeekWorkItemRowContent& content() const { return content_; }
  // The fill's width in the bar as drawn.
  double fillWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LiveTheme& theme_;
  ItemIconSource* icons_;
  WeekWorkItemRowContent content_;
};

}  // namespace orlune
