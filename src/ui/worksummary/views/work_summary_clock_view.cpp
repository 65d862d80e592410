#include "ui/worksummary/views/work_summary_clock_view.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/views/summary_accessibility.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/summary_keyboard_focus.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

constexpr int kLabelHours[4] = {0, 6, 12, 18};

}  // namespace

WorkSummaryClockDial::WorkSummaryClockDial(LiveTheme& theme, const P::ClockHourLabeler& labeler, int side,
                                           QWidget* parent)
    : QWidget(parent), theme_(theme), labeler_(labeler), side_(side) {
  installSummaryAccessibility();
  setFixedSize(side, side);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < 4; ++i) {
    hourLabels_[i].setText(QString::fromStdString(labeler_.label(kLabelHours[i])));
    hourLabels_[i].setTextFormat(Qt::PlainText);
  }
  connect(&theme_, &LiveTheme::changed, this, &WorkSummaryClockDial::forgetPictures);
  setMap(WorkTimeOfDayMap(), 0);
}

void WorkSummaryClockDial::forgetPicture() {
  picture_ = QImage();
  update();
}

void WorkSummaryClockDial::forgetPictures() {
  face_ = QImage();
  forgetPicture();
}

void WorkSummaryClockDial::setMap(const WorkTimeOfDayMap& map, std::int64_t totalMs) {
  points_ = P::clockPoints(map);
  curve_ = P::clockCurve(points_);
  setAccessibleName(QString::fromStdString(P::clockAccessibilityLabel(map.hours, totalMs, labeler_)));
  forgetPicture();
}

void WorkSummaryClockDial::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintDial(painter);
  if (keyboardFocus_ && hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    const double ring = std::min(width(), height()) / 2.0 - 1;
    painter.drawEllipse(QPointF(width() / 2.0, height() / 2.0), ring, ring);
  }
}

void WorkSummaryClockDial::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = summaryFocusFromKeyboard(event->reason());
  QWidget::focusInEvent(event);
  update();
}

void WorkSummaryClockDial::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QWidget::focusOutEvent(event);
  update();
}

void WorkSummaryClockDial::paintDial(QPainter& painter) {
  // A scaled or rotated painter gets the dial drawn afresh, sharp at that
  // scale. Otherwise the kept picture; after new figures only the band is
  // painted again, under the kept face (disc, rim, ticks and labels).
  if (painter.worldTransform().type() > QTransform::TxTranslate || painter.device() == nullptr) {
    painter.save();
    paintBand(painter);
    paintFace(painter);
    painter.restore();
    return;
  }
  const qreal ratio = painter.device()->devicePixelRatio();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  const auto fresh = [&](QImage& image) {
    if (!image.isNull() && image.size() == pixels && image.devicePixelRatio() == ratio) return false;
    image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return true;
  };
  if (fresh(face_)) {
    QPainter facePainter(&face_);
    paintFace(facePainter);
  }
  if (fresh(picture_)) {
    QPainter layers(&picture_);
    paintBand(layers);
    layers.drawImage(QPointF(0, 0), face_);
  }
  painter.drawImage(QPointF(0, 0), picture_);
}

void WorkSummaryClockDial::paintBand(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const P::ClockDialGeometry dial = P::clockDialGeometry(side_, width(), height());
  const QPointF centre(dial.cx, dial.cy);
  const QColor blue = theme_.color(theme::blue);
  const bool anyTime =
      std::any_of(points_.begin(), points_.end(), [](const P::ClockPoint& p) { return p.radius > 0; });
  if (!anyTime || curve_.empty()) return;
  QPainterPath outline;
  const auto points = dial.outline(curve_);
  outline.moveTo(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) outline.lineTo(points[i].x, points[i].y);
  outline.closeSubpath();
  QPainterPath band = outline;
  band.addEllipse(centre, dial.radius, dial.radius);
  band.setFillRule(Qt::OddEvenFill);
  QColor fill = blue;
  fill.setAlphaF(fill.alphaF() * 0.2);
  painter.fillPath(band, fill);
  QPen pen(blue, 1.75);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
}

void WorkSummaryClockDial::paintFace(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const P::ClockDialGeometry dial = P::clockDialGeometry(side_, width(), height());
  const QPointF centre(dial.cx, dial.cy);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_.color(theme::glassCardFill));
  painter.drawEllipse(centre, dial.radius, dial.radius);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(
      QPen(theme_.color(ColorRef{ThemeColor::foreground, summaryContrastIncreased(theme_) ? 0.7 : 0.45}), 2));
  painter.drawEllipse(centre, dial.radius, dial.radius);
  painter.setPen(QPen(theme_.color(theme::hairline), 1));
  for (const P::ClockDialGeometry::Tick& tick : dial.ticks()) {
    painter.drawLine(QPointF(tick.from.x, tick.from.y), QPointF(tick.to.x, tick.to.y));
  }
  const ThemeFont& font = theme_.font(typography::label);
  painter.setFont(font.font);
  painter.setPen(summarySecondaryInk(theme_));
  for (int i = 0; i < 4; ++i) {
    const P::ClockDialGeometry::Point at = dial.labelCentre(kLabelHours[i]);
    hourLabels_[i].prepare(painter.transform(), font.font);
    const QSizeF size = hourLabels_[i].size();
    painter.drawStaticText(QPointF(at.x - size.width() / 2, at.y - size.height() / 2), hourLabels_[i]);
  }
}

WorkSummaryClockView::WorkSummaryClockView(LiveTheme& theme, int side, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      labeler_(std::make_unique<P::ClockHourLabeler>()),
      dial_(new WorkSummaryClockDial(theme, *labeler_, side, this)),
      caption_(new QLabel(this)),
      footnote_(new QLabel(this)),
      side_(side) {
  const auto restyle = [this] {
    const ThemeFont& font = theme_.font(typography::label);
    styleSummaryLabel(*caption_, font.font, summarySecondaryInk(theme_));
    styleSummaryLabel(*footnote_, font.font, summarySecondaryInk(theme_));
  };
  restyle();
  connect(&theme_, &LiveTheme::changed, this, restyle);
  caption_->setText(QString::fromStdString(P::clockNothingRecordedText()));
  footnote_->setWordWrap(true);
  footnote_->setAlignment(Qt::AlignHCenter);
  footnote_->hide();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMaximumWidth(static_cast<int>(1.6 * side));
}

QString WorkSummaryClockView::caption() const { return caption_->isVisible() ? caption_->text() : QString(); }

QString WorkSummaryClockView::footnote() const {
  return footnote_->isVisibleTo(this) ? footnote_->text() : QString();
}

QSize WorkSummaryClockView::sizeHint() const {
  const int width = static_cast<int>(1.6 * side_);
  return QSize(width, heightForWidth(width));
}

QSize WorkSummaryClockView::minimumSizeHint() const { return QSize(side_, heightForWidth(side_)); }

void WorkSummaryClockView::resizeEvent(QResizeEvent*) {
  // Dial, caption and footnote stacked and centred, 4 apart; placed here
  // so that the view's height for a width is its own.
  int y = 0;
  dial_->move((width() - side_) / 2, y);
  y += side_;
  if (!caption_->isHidden()) {
    const QSize hint = caption_->sizeHint();
    caption_->setGeometry((width() - hint.width()) / 2, y + 4, hint.width(), hint.height());
    y += 4 + hint.height();
  }
  if (!footnote_->isHidden()) footnote_->setGeometry(0, y + 4, width(), footnote_->heightForWidth(width()));
}

int WorkSummaryClockView::heightForWidth(int width) const {
  int height = side_;
  if (!caption_->isHidden()) height += 4 + caption_->sizeHint().height();
  if (!footnote_->isHidden()) height += 4 + footnote_->heightForWidth(width);
  return height;
}

WorkSummaryClockView::~WorkSummaryClockView() {
  // The dial refers to the labeler: it goes first.
  delete dial_;
}

void WorkSummaryClockView::setMap(const WorkTimeOfDayMap& map, std::int64_t totalMs) {
  dial_->setMap(map, totalMs);
  caption_->setVisible(P::busiestHours(map.hours).empty());
  const std::optional<std::string> note = P::clockRetainedHistoryNote(map.unmappedRecordedMs);
  footnote_->setVisible(note.has_value());
  if (note) footnote_->setText(QString::fromStdString(*note));
  updateGeometry();
  resizeEvent(nullptr);
}

}  // namespace orlune
