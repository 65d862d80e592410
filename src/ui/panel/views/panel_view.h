#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "base/calendar.h"
#include "model/today/today_panel_model.h"
#include "ui/panel/today_panel_actions.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {

class DayStore;
class LiveTheme;
class PanelHeaderView;
class PanelTodaysWork;
class PanelPickBackUp;
class PanelRestStrip;
class PanelLineButton;
class TodayPanelStore;

// A round or pill-shaped button of the footer.
class PanelFooterButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { settings, seeDetails };
  PanelFooterButton(LiveTheme& theme, Kind kind, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LiveTheme& theme_;
  Kind kind_;
};

// The panel's sections for one presentation: the sky header with the
// narration, today's work and pick back up, the divider, the rest strip
// and the footer, 390 pixels wide. Rebuilt when the presentation changes;
// the keyboard focus stays on the same control where it still exists.
class PanelContentView : public QWidget {
  Q_OBJECT

 public:
  PanelContentView(LiveTheme& theme, TodayPanelActions actions, QWidget* parent = nullptr);

  void setPresentation(const TodayPanelPresentation& presentation);
  const std::optional<TodayPanelPresentation>& presentation() const { return presentation_; }

  PanelHeaderView* header() const { return header_; }
  PanelTodaysWork* todaysWork() const { return work_; }
  PanelPickBackUp* pickBackUp() const { return pickBackUp_; }
  PanelRestStrip* restStrip() const { return rest_; }
  PanelFooterButton* settingsButton() const { return settings_; }
  PanelFooterButton* detailsButton() const { return details_; }

  // The height the sections need at the panel's width.
  int preferredHeight() const;

  static constexpr int kWidth = 390;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void clear();
  bool increasedContrast() const;

  LiveTheme& theme_;
  TodayPanelActions actions_;
  std::optional<TodayPanelPresentation> presentation_;
  PanelHeaderView* header_ = nullptr;
  PanelTodaysWork* work_ = nullptr;
  PanelPickBackUp* pickBackUp_ = nullptr;
  PanelRestStrip* rest_ = nullptr;
  PanelFooterButton* settings_ = nullptr;
  PanelFooterButton* details_ = nullptr;
  QWidget* footer_ = nullptr;
};

// The Today panel: keeps the day store and the panel store observing while
// it is shown, builds one presentation per minute tick or store change (the
// builder reads and updates the narration memory), and reports the height
// it would like; the host clamps it to its own bounds.
class PanelView : public QWidget {
  Q_OBJECT

 public:
  struct Dependencies {
    DayStore& dayStore;
    TodayPanelStore& panelStore;
    std::function<bool()> recordingPaused;  // empty: never paused
    TodayPanelActions actions;
    // Lives as long as the panel's host; closing and reopening keeps it.
    std::shared_ptr<TodayPanelNarrationMemory> memory;
    std::function<std::int64_t()> now;   // epoch ms
    std::function<Calendar()> calendar;  // the user's current calendar
    std::string locale;                  // empty: the process's
    // Where the calendars are read from; empty: a calendar folder.
    std::function<CalendarSourceName()> calendarSource;
  };

  PanelView(LiveTheme& theme, Dependencies dependencies, QWidget* parent = nullptr);
  ~PanelView() override;

  PanelContentView* content() const { return content_; }
  // Called with the preferred height whenever it changes.
  void setPreferredHeightCallback(std::function<void(int)> callback);
  int preferredHeight() const;
  // Called when Escape asks the host to close the panel.
  void setDismissCallback(std::function<void()> callback) { dismissCallback_ = std::move(callback); }
  // Builds now, without waiting for the next tick (the host calls it before
  // the first frame).
  void rebuild();
  // How many presentations were built (for tests and benchmarks).
  int buildCount() const { return builds_; }

 Q_SIGNALS:
  void preferredHeightChanged(int height);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void scheduleRebuild();
  void armMinuteTimer();
  void minuteTick();

  LiveTheme& theme_;
  Dependencies dependencies_;
  PanelContentView* content_ = nullptr;
  QTimer minuteTimer_;
  bool rebuildQueued_ = false;
  std::string startedDay_;
  int lastHeight_ = -1;
  int builds_ = 0;
  std::function<void(int)> heightCallback_;
  std::function<void()> dismissCallback_;
  std::uint64_t dayObserver_ = 0;
  std::uint64_t panelObserver_ = 0;
};

}  // namespace orlune
