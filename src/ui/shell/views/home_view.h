#pragma once

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "base/calendar.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/views/navigation_rail.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class DayPageView;
class HomeShellView;
class PageHost;
class SettingsStore;
class ShellMetaWrites;
class UncategorizedStore;
class YouStore;

// The main window's root: until first-run onboarding is finished only the
// onboarding screens, afterwards the navigation rail beside the page of the
// current selection (the day page for a day, the page host for the rest).
// It turns the rail's taps into navigation, runs the stores the window
// needs while it is on screen, and follows midnight. Main thread only.
class HomeView : public QWidget {
  Q_OBJECT

 public:
  struct Dependencies {
    LiveTheme& theme;
    HistorySelectionStore& selection;
    UncategorizedStore& uncategorized;
    ShellMetaWrites& metaWrites;
    SettingsStore* settings = nullptr;  // observed while the shell is on screen
    YouStore* you = nullptr;            // its boundary follows the day
    std::function<std::int64_t()> now;  // epoch ms
    std::function<Calendar()> calendar;
    // The stored flag; false when it could not be read.
    bool onboardingCompleted = false;
    // Makes the onboarding screens, which call the function given when the
    // user finishes; without a maker an empty page stands in for them.
    std::function<QWidget*(std::function<void()> finish)> makeOnboarding;
    // After onboarding was stored as finished.
    std::function<void()> onOnboardingCompleted;
    // The day page, made when a day is first shown and then moved from day
    // to day; the page host, made when another page is first shown. Without
    // a maker an empty page stands in.
    std::function<DayPageView*(const std::string& day, QWidget* parent)> makeDayPage;
    std::function<PageHost*(QWidget* parent)> makePageHost;
  };

  explicit HomeView(Dependencies dependencies, QWidget* parent = nullptr);
  ~HomeView() override;

  NavigationRail& rail() { return *rail_; }
  HomeShellView& shell() { return *shell_; }
  bool showsOnboarding() const { return !onboardingCompleted_; }
  // The widget of the page shown: the day page's or the page host's.
  QWidget* currentPage() const;
  // The pages once made; none before.
  DayPageView* dayPage() const { return dayView_; }
  PageHost* pageHost() const { return pageHostView_; }
  const std::string& knownToday() const { return knownToday_; }

  // One tick of the shell's 60-second timeline, at a time (epoch ms).
  void rolloverTick(std::int64_t tickMs);
  // The onboarding screens' finish: store the flag off the main thread,
  // then leave onboarding only once it was stored.
  void finishOnboarding();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showShell();
  void startObservations();
  void stopObservations();
  void selectionChanged();
  void replacePage(QWidget*& slot, QWidget* page);

  Dependencies deps_;
  bool onboardingCompleted_;
  bool finishing_ = false;
  bool observing_ = false;
  std::string knownToday_;
  std::string announcedPage_;  // the page last said to screen readers
  QStackedWidget* stack_ = nullptr;
  QWidget* onboarding_ = nullptr;
  HomeShellView* shell_ = nullptr;
  NavigationRail* rail_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* dayPage_ = nullptr;
  QWidget* pageHost_ = nullptr;
  DayPageView* dayView_ = nullptr;
  PageHost* pageHostView_ = nullptr;
  QTimer timeline_;
  std::uint64_t selectionObserver_ = 0;
  std::uint64_t uncategorizedObserver_ = 0;
};

}  // namespace orlune
