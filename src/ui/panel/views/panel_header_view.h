#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "ui/panel/today_panel_actions.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {

class LiveTheme;
class PanelNarrationCard;
class PanelPausedCard;

// The header's date and figures, in white over the sky: one button that
// opens today.
class PanelHeaderTitle : public QAbstractButton {
  Q_OBJECT

 public:
  PanelHeaderTitle(LiveTheme& theme, QString date, QString figures, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LiveTheme& theme_;
  QString date_;
  QString figures_;
};

// The sky header: the hour's sky (our own painted artwork, in the
// appearance's colours; a light one deepened behind the texts) under the date,
// the day's figures and the narration card, or the paused card while
// recording is paused. A click on the sky opens today.
class PanelHeaderView : public QWidget {
  Q_OBJECT

 public:
  PanelHeaderView(LiveTheme& theme, const TodayPanelPresentation& presentation,
                  const TodayPanelActions& actions, bool increasedContrast, QWidget* parent = nullptr);
  TodayPanelSky sky() const { return sky_; }
  PanelNarrationCard* narrationCard() const { return narration_; }
  PanelPausedCard* pausedCard() const { return paused_; }
  PanelHeaderTitle* title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  LiveTheme& theme_;
  TodayPanelSky sky_;
  std::function<void()> openToday_;
  PanelHeaderTitle* title_ = nullptr;
  PanelNarrationCard* narration_ = nullptr;
  PanelPausedCard* paused_ = nullptr;
};

// Paints one of the three skies into a rectangle, in the colours of the
// appearance: on a dark one the morning and daylight skies are dimmed (as
// the chronology's endpoint cards have them), so the white texts over them
// keep their contrast and the panel never glares; the night sky is the same
// in both.
void paintPanelSky(QPainter& painter, const QRectF& rect, TodayPanelSky sky, bool dark);

}  // namespace orlune
