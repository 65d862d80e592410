#include "ui/history/day/views/history_stretch_tail_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "base/localization.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/day/views/history_clock_text_painter.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr double kPadding = 22;
constexpr double kClockColumn = 110;
constexpr double kSpacing = 22;
constexpr double kCornerRadius = 17;

constexpr LocalizedString kContinuesToHere{
    "%@ continues to here", "%@ continues to here",
    "History chronology tail of a split stretch. Placeholder: stream title"};
constexpr LocalizedString kEndedAt{
    "%@ ended at %@", "%@ ended at %@",
    "History chronology tail for VoiceOver. Placeholders: stream title, end time"};

// The caption in italics.
QFont italicCaption(LiveTheme& theme) {
  QFont font = theme.font(typography::caption).font;
  font.setItalic(true);
  return font;
}

}  // namespace

QString historyStretchTailSentence(const QString& title) {
  return QString::fromStdString(Localizer{}.format(kContinuesToHere, {title.toStdString()}));
}

QString historyStretchTailSpokenLabel(const QString& title, const QString& clockText) {
  return QString::fromStdString(Localizer{}.format(kEndedAt, {title.toStdString(), clockText.toStdString()}));
}

HistoryStretchTailView::HistoryStretchTailView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void HistoryStretchTailView::setTail(const QString& title, const QString& endClockText,
                                     std::optional<WrapSide> wrapSide) {
  sentence_ = historyStretchTailSentence(title);
  clock_ = endClockText;
  wrapSide_ = wrapSide;
  setAccessibleName(historyStretchTailSpokenLabel(title, endClockText));
  updateGeometry();
  update();
}

double HistoryStretchTailView::contentHeight() const {
  return historyStretchTailHeight(theme_) - 2 * kPadding;
}

double historyStretchTailHeight(LiveTheme& theme) {
  const double clock = theme.font(typography::subheadline).lineStep();
  const double sentence = theme.font(typography::caption).lineStep();
  return std::ceil(std::max(clock, sentence)) + 2 * kPadding;
}

QSize HistoryStretchTailView::sizeHint() const {
  return QSize(400, static_cast<int>(contentHeight() + 2 * kPadding));
}

QSize HistoryStretchTailView::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void HistoryStretchTailView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintHistoryStretchTail(painter, theme_, QRectF(rect()), sentence_, clock_, wrapSide_);
}

void paintHistoryStretchTail(QPainter& painter, LiveTheme& theme, const QRectF& card, const QString& sentence,
                             const QString& clockText,
                             std::optional<HistoryStretchTailView::WrapSide> wrapSide) {
  using WrapSide = HistoryStretchTailView::WrapSide;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Both bottom corners round; the top corner on the wrap side square.
  auto outlineOf = [&](const QRectF& r, double radius) {
    SquareCorners square;
    square.topLeft = wrapSide == WrapSide::left;
    square.topRight = wrapSide == WrapSide::right;
    square.side = radius;
    return squaredContinuousRoundedRectPath(r, radius, square);
  };
  painter.fillPath(outlineOf(card, kCornerRadius), theme.color(theme::glassCardFill));
  painter.setPen(QPen(theme.color(theme::glassHairline), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outlineOf(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5));

  // The clock and the sentence share the first baseline.
  const double baseline = card.top() + kPadding + theme.font(typography::subheadline).ascent;
  paintHistoryClockText(painter, theme, QPointF(card.left() + kPadding, baseline), clockText,
                        HistoryClockStyle::rail);
  const QFont italic = italicCaption(theme);
  const double x = card.left() + kPadding +
                   std::max(kClockColumn, historyClockTextWidth(theme, clockText, HistoryClockStyle::rail)) +
                   kSpacing;
  const double available = std::max(0.0, card.right() - kPadding - x);
  painter.setFont(italic);
  painter.setPen(theme.color(theme::mutedInk));
  painter.drawText(QPointF(x, baseline),
                   QFontMetricsF(italic).elidedText(sentence, Qt::ElideRight, available));
  painter.restore();
}

}  // namespace orlune
