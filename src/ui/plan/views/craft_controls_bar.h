#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "base/localization.h"
#include "ui/plan/craft_page_presentation.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QTimer;
class QToolButton;

namespace orlune {

class ClampedText;
class LiveTheme;

// The PLAN page's header: "This week" before the week's dates (a heading
// that speaks its full title), the week stepping buttons, next week's
// usable focus time and, at the trailing edge, the calendar filter bar:
// two pull-downs whose checkable items each hand a complete new filter to
// the host. A week step tells screen readers the week it reached once the
// page's changes have passed (the last one, when steps follow quickly); a
// step that can go no further under focus hands the keyboard to the other.
class CraftControlsBar : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> previousWeek;
    std::function<void()> nextWeek;
    std::function<void(CraftCanvasFilter)> changeFilter;
  };

  CraftControlsBar(LiveTheme& theme, const Localizer& localizer, Actions actions, QWidget* parent = nullptr);

  void setModel(CraftControlsModel model, CraftCanvasFilter filter);

  ClampedText* weekTitle() const { return weekLabel_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* calendarMenu() const { return calendars_; }
  QToolButton* remindersMenu() const { return reminders_; }
  // A week step's announcement waits for the page's changes to pass.
  bool announcementPending() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyColours();
  void arrange();
  void fillMenu(QToolButton* button, const CraftFilterBarModel::Menu& menu, bool reminders);
  void stepWeek(const std::function<void()>& step);

  LiveTheme& theme_;
  Actions actions_;
  CraftControlsModel model_;
  CraftCanvasFilter filter_;
  QLabel* prefix_ = nullptr;
  ClampedText* weekLabel_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QLabel* usable_ = nullptr;
  QToolButton* calendars_ = nullptr;
  QToolButton* reminders_ = nullptr;
  QBoxLayout* outer_ = nullptr;
  QHBoxLayout* titleRow_ = nullptr;
  QHBoxLayout* filterRow_ = nullptr;
  // The week a step left, until the next model is shown: that model is
  // the step's (announced when its week differs) or the step went nowhere.
  std::optional<std::string> steppedFrom_;
  QTimer* announcement_ = nullptr;
  QString pendingAnnouncement_;
};

}  // namespace orlune
