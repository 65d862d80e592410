#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/localization.h"
#include "ui/components/views/surface_shadow_cache.h"
#include "ui/onboarding/onboarding_cards.h"
#include "ui/onboarding/onboarding_flow.h"
#include "ui/onboarding/onboarding_texts.h"
#include "ui/onboarding/views/onboarding_picture_clip.h"
#include "ui/theme/theme_animation.h"

class QLabel;
class QScrollArea;

namespace orlune {

class LiveTheme;
class OnboardingButton;
class OnboardingProgressDots;
class OnboardingSplashLogo;

// The first run, shown by the main window in place of its pages until
// onboarding is finished: a three-second splash, then the twelve screens in
// a frame of a top bar ("Skip the rest"), the screen's text column beside
// its content, and a footer of Back, the progress dots and the primary
// button. Return presses the focused button, or the primary one when it
// reads Continue or Done; Escape skips the rest where that is offered. The
// primary slot holds three buttons, Continue, "Not now" and Done, one shown
// at a time, so a focused button never changes what it does: when the one
// under focus goes, focus moves to the one that takes its place. Each new
// screen moves focus to its first control (the primary button when it has
// none) and is announced to screen readers with its heading and position.
// The screen follows the recording controller and the calendar permission as
// they publish changes. A new screen fades in quickly and the steps fade in
// after the splash, both at once under reduced motion. Main thread only.
class OnboardingView : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool scrollsContent = true;
    bool playsAnimations = true;
    int splashMs = 3000;
    int calendarWatchMs = 1000;
  };

  OnboardingView(LiveTheme& theme, const Localizer& localizer, OnboardingServices services,
                 std::function<void()> onFinish, Options options, QWidget* parent = nullptr);
  ~OnboardingView() override;

  OnboardingFlow& flow() { return *flow_; }
  // The button the primary slot shows now (Continue, "Not now" or Done).
  OnboardingButton& primaryButton() { return *shownPrimary(); }
  OnboardingButton& backButton() { return *back_; }
  OnboardingButton& skipButton() { return *skip_; }
  QWidget* screenPage() const { return page_; }
  bool showingSplash() const { return flow_->showingSplash(); }
  // Ends the splash now (the splash timer's body).
  void endSplash();
  // Re-reads the services and redraws what changed.
  void refresh();
  // A new screen or the end of the splash still fading in.
  bool transitionRunning() const { return !transition_.isNull(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildFrame();
  void rebuildScreen();
  QString screenKey() const;
  void updateFooter();
  OnboardingButton* shownPrimary() const;
  // The screen's words for screen readers: eyebrow, headline, position.
  QString screenAnnouncement() const;
  // Focus to the new screen's first control, and the screen announced.
  void enterScreen();
  QWidget* buildTextColumn(QWidget* page);
  QWidget* buildContent(QWidget* page);
  QWidget* buildRowsCard(QWidget* page, const std::vector<OnboardingRow>& rows, bool withUsageData);
  QWidget* buildStatusCard(QWidget* page, const OnboardingCard& card);
  QWidget* buildStartupCard(QWidget* page);
  void runCardAction(OnboardingCardAction action);
  // Fades `widget` in over `animation`; at once under reduced motion.
  void fadeIn(QWidget* widget, const ThemeAnimation& animation);
  QString text(const LocalizedString& s) const;

  LiveTheme& theme_;
  const Localizer& localizer_;
  Options options_;
  std::unique_ptr<OnboardingFlow> flow_;
  OnboardingPictureClip::Cache clips_;
  SurfaceShadowCache shadows_;
  QStackedWidget* phases_ = nullptr;
  QWidget* splash_ = nullptr;
  OnboardingSplashLogo* splashLogo_ = nullptr;
  QWidget* steps_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* pageHolder_ = nullptr;
  QWidget* page_ = nullptr;
  QPointer<QWidget> retiring_;  // the page replaced, until focus has left it
  QWidget* footer_ = nullptr;
  OnboardingButton* skip_ = nullptr;
  OnboardingButton* back_ = nullptr;
  OnboardingButton* continue_ = nullptr;
  OnboardingButton* notNow_ = nullptr;
  OnboardingButton* done_ = nullptr;
  OnboardingProgressDots* dots_ = nullptr;
  QString shownKey_;
  // The status card's title and detail, said when its button's result
  // replaced the control under focus.
  QString cardAnnouncement_;
  bool cardFocusLost_ = false;
  bool focusPrimary_ = false;
  QPointer<QObject> transition_;
  QPointer<QWidget> transitionWidget_;
  QTimer splashTimer_;
  QTimer calendarWatch_;
};

}  // namespace orlune
