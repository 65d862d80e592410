#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/panel/today_panel_actions.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {

class LiveTheme;
class PanelLineButton;

// Today's work: the heading, the proportional bar, one button per row,
// the everything-else link into today and, before any stream exists, a
// short note.
class PanelTodaysWork : public QWidget {
  Q_OBJECT

 public:
  using Open = std::function<void(const TodayPanelDestination&)>;
  PanelTodaysWork(LiveTheme& theme, const TodayPanelPresentation& presentation, bool increasedContrast,
                  Open open, QWidget* parent = nullptr);
  const std::vector<PanelLineButton*>& rowButtons() const { return rows_; }
  PanelLineButton* everythingElseLink() const { return everythingElse_; }

 private:
  std::vector<PanelLineButton*> rows_;
  PanelLineButton* everythingElse_ = nullptr;
};

// The work bar: capsules with 2-point gaps, each its exact share.
class PanelWorkBar : public QWidget {
  Q_OBJECT

 public:
  PanelWorkBar(LiveTheme& theme, std::vector<TodayPanelSegment> segments, bool increasedContrast,
               QWidget* parent = nullptr);
  QSize sizeHint() const override { return {356, 8}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  std::vector<TodayPanelSegment> segments_;
  bool increasedContrast_;
};

// "Pick back up": the heading and one line that reopens the cut-off work.
class PanelPickBackUp : public QWidget {
  Q_OBJECT

 public:
  PanelPickBackUp(LiveTheme& theme, const TodayPickBackUp& item, const std::string& detail,
                  std::function<void()> open, QWidget* parent = nullptr);
  PanelLineButton* line() const { return line_; }

 private:
  PanelLineButton* line_ = nullptr;
};

// The strip above the footer: the rest of today, "Connect" when the
// calendar needs the user, and the link into the weekly view.
class PanelRestStrip : public QWidget {
  Q_OBJECT

 public:
  PanelRestStrip(LiveTheme& theme, const std::optional<TodayPanelRestLine>& rest,
                 std::function<void()> restAction, std::function<void()> openWeek, QWidget* parent = nullptr);
  PanelLineButton* weekLink() const { return week_; }
  PanelLineButton* connectButton() const { return connect_; }

 private:
  PanelLineButton* week_ = nullptr;
  PanelLineButton* connect_ = nullptr;
};

// The rest line: the lead in medium weight, then the detail, wrapping as
// one text on at most two lines, cut at the end.
class PanelRestLineText : public QWidget {
  Q_OBJECT

 public:
  PanelRestLineText(LiveTheme& theme, TodayPanelRestLine line, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int lineCount(int width) const;
  LiveTheme& theme_;
  TodayPanelRestLine line_;
};

// The icon of a pick-back-up item by the kind of its resource.
IconGlyph panelPickBackUpIcon(DaySnapshot::ResourceRef::Kind kind);

}  // namespace orlune
