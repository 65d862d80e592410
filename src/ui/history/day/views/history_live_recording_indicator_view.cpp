#include "ui/history/day/views/history_live_recording_indicator_view.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "base/localization.h"
#include "ui/history/chronology/history_thread_layout.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace layout = history_thread_layout;

// Two frames a second: the halo breathes in soft steps over its 1.8 s
// each way, and the main loop wakes for it no more often than that (a
// coarse timer, woken with the app's other timers where it can).
constexpr int kFrameMs = 500;

constexpr LocalizedString kRecordingIsLive{"Recording is live", "Recording is live",
                                           "History live-recording endpoint, visible and spoken"};

}  // namespace

const QString& historyLiveRecordingText() {
  static const QString text = QString::fromStdString(Localizer{}.text(kRecordingIsLive));
  return text;
}

HistoryLiveRecordingIndicatorView::HistoryLiveRecordingIndicatorView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), frame_(new QTimer(this)), reduceMotion_(theme.reduceMotion()) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(historyLiveRecordingText());
  frame_->setInterval(kFrameMs);
  frame_->setTimerType(Qt::CoarseTimer);
  connect(frame_, &QTimer::timeout, this, [this] {
    // Nothing to see (the window covered or minimised, the dot scrolled
    // away): the pulse sleeps until the dot is painted again.
    if (!onScreen()) {
      frame_->stop();
      clock_.invalidate();
      return;
    }
    // Only the halo's square changes.
    update(haloBounds().toAlignedRect().adjusted(-1, -1, 1, 1));
  });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    if (theme_.reduceMotion() != reduceMotion_) {
      reduceMotion_ = theme_.reduceMotion();
      restartPulse();
    }
    update();
  });
}

QPointF HistoryLiveRecordingIndicatorView::dotCenter() const {
  return QPointF(layout::kLiveSpacer + layout::kLiveDotZoneWidth / 2, height() / 2.0);
}

QRectF HistoryLiveRecordingIndicatorView::haloBounds() const {
  const QPointF c = dotCenter();
  const double half = layout::kLiveHaloSide / 2;
  return QRectF(c.x() - half, c.y() - half, layout::kLiveHaloSide, layout::kLiveHaloSide);
}

bool HistoryLiveRecordingIndicatorView::isPulsing() const { return frame_->isActive(); }

int HistoryLiveRecordingIndicatorView::frameIntervalMs() const { return frame_->interval(); }

double HistoryLiveRecordingIndicatorView::pulsePhase() const {
  if (!frame_->isActive() || !clock_.isValid()) return 0;
  // Out and back, ease-in-out each way.
  const qint64 elapsed = clock_.elapsed() % (2 * layout::kLivePulseMs);
  const double leg = static_cast<double>(elapsed % layout::kLivePulseMs) / layout::kLivePulseMs;
  const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(leg);
  return elapsed < layout::kLivePulseMs ? eased : 1 - eased;
}

void HistoryLiveRecordingIndicatorView::restartPulse() {
  frame_->stop();
  clock_.invalidate();
  if (reduceMotion_ || !isVisible()) {
    update();
    return;
  }
  clock_.start();
  frame_->start();
}

bool HistoryLiveRecordingIndicatorView::onScreen() const {
  if (!isVisible() || visibleRegion().isEmpty()) return false;
  const QWindow* shown = window()->windowHandle();
  return shown == nullptr || shown->isExposed();
}

void HistoryLiveRecordingIndicatorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  restartPulse();
}

void HistoryLiveRecordingIndicatorView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  frame_->stop();
}

QSize HistoryLiveRecordingIndicatorView::sizeHint() const {
  return QSize(300, static_cast<int>(layout::kLiveMinimumHeight));
}

QSize HistoryLiveRecordingIndicatorView::minimumSizeHint() const {
  return QSize(0, static_cast<int>(layout::kLiveMinimumHeight));
}

void HistoryLiveRecordingIndicatorView::paintEvent(QPaintEvent*) {
  // Painted again after the pulse slept: it wakes.
  if (!reduceMotion_ && !frame_->isActive() && isVisible()) {
    clock_.start();
    frame_->start();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF c = dotCenter();
  const layout::HaloLook look = layout::haloLook(pulsePhase());
  QColor halo = theme_.color(theme::mint55);
  halo.setAlphaF(static_cast<float>(halo.alphaF() * look.opacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(halo);
  const double haloRadius = layout::kLiveHaloSide / 2 * look.scale;
  painter.drawEllipse(c, haloRadius, haloRadius);
  painter.setBrush(theme_.color(theme::mint));
  painter.drawEllipse(c, layout::kLiveDotSide / 2, layout::kLiveDotSide / 2);

  const ThemeFont& font = theme_.font(typography::bodyStrong);
  painter.setFont(font.font);
  painter.setPen(theme_.color(theme::mutedInk82));
  const double x = layout::kLiveSpacer + layout::kLiveDotZoneWidth + layout::kLiveTextPadding;
  painter.drawText(QRectF(x, 0, std::max(0.0, width() - x), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   historyLiveRecordingText());
}

}  // namespace orlune
