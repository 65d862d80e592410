#pragma once

#include <QAbstractButton>
#include <optional>
#include <string>
#include <vector>

#include "ui/theme/icon_glyph.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_presentation.h"

namespace orlune {

// What one row of a mix card shows.
struct WorkSummaryMixRowContent {
  std::string label;  // stored: the bucket's identity
  QString displayLabel;
  QString duration;
  QString share;
  // The widest duration and share texts of the card's rows, measured in
  // the row's type: every row sizes those columns from them.
  double widestDuration = 0;
  double widestShare = 0;
  bool showsChange = false;  // the change column with its sparkline
  QString change;
  std::vector<std::optional<double>> shares;
  IconGlyph icon = IconGlyph::circleQuestionMark;
  QColor iconTint;
  QString accessibleLabel;
  bool operator==(const WorkSummaryMixRowContent&) const = default;
};

// One bucket of a mix card, painted in one piece: icon, name (wrapping),
// duration, share, change with its sparkline, chevron. A button for screen
// readers. Space and Return act on key-up only, swallowed in every phase;
// with a modifier other than Caps Lock held they pass on.
class WorkSummaryMixRow : public QAbstractButton {
  Q_OBJECT

 public:
  WorkSummaryMixRow(LiveTheme& theme, QWidget* parent = nullptr);
  void setContent(WorkSummaryMixRowContent content);
  const WorkSummaryMixRowContent& content() const { return content_; }
  // The duration column's width at the row's width.
  double durationColumnWidth() const { return columnsAt(width()).duration; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, 0); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 Q_SIGNALS:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Columns {
    double icon = 16, duration = 0, share = 0, change = 0, sparkline = 0, chevron = 12;
    double labelX = 0, labelWidth = 0;
  };
  Columns columnsAt(int width) const;
  double labelHeight(double width) const;
  bool handleKey(QKeyEvent* event);

  LiveTheme& theme_;
  WorkSummaryMixRowContent content_;
  bool keyboardFocus_ = false;
};

// A text button in the caption style and the selection colour: the mix
// card's reveal control and the detail's back control.
class WorkSummaryTextButton : public QAbstractButton {
  Q_OBJECT

 public:
  WorkSummaryTextButton(LiveTheme& theme, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Space and Return act on key-up (the mix card's rule) when set.
  void setActsOnKeyUp(bool on) { actsOnKeyUp_ = on; }
  // Shows an arrow and a title in the card's heading type in place of the
  // text, which stays what screen readers hear (the detail's back control).
  void setBackTitle(const QString& title);

 Q_SIGNALS:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool handleKey(QKeyEvent* event);
  LiveTheme& theme_;
  bool actsOnKeyUp_ = false;
  QString backTitle_;
  bool keyboardFocus_ = false;
};

}  // namespace orlune
