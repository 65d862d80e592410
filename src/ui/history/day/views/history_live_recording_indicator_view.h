#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>

class QTimer;

namespace orlune {

class LiveTheme;

// The end of a chronology that is still being recorded: a softly pulsing
// mint dot on the thread's axis and the words "Recording is live". The halo
// swells and fades every 1.8 s each way, two frames a second, repainting
// only its square; with reduce motion it stands still, and while nothing of
// it is on screen (hidden, covered, scrolled away) it wakes nothing until
// it is painted again. Read once, as "Recording is live".
class HistoryLiveRecordingIndicatorView : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryLiveRecordingIndicatorView(LiveTheme& theme, QWidget* parent = nullptr);

  // The dot's centre in this widget; the thread's wave ends there.
  QPointF dotCenter() const;
  bool isPulsing() const;
  // How often a pulsing dot wakes the main loop.
  int frameIntervalMs() const;
  // The halo's phase now: 0 still or at rest, 1 at its widest.
  double pulsePhase() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void restartPulse();
  QRectF haloBounds() const;
  // Whether any of the dot can be seen now.
  bool onScreen() const;

  LiveTheme& theme_;
  QTimer* frame_;
  QElapsedTimer clock_;
  bool reduceMotion_ = false;
};

// "Recording is live", looked up once.
const QString& historyLiveRecordingText();

}  // namespace orlune
