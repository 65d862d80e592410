#include "ui/history/day/views/history_day_detail_overlay_view.h"

#include <QApplication>
#include <QBackingStore>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <cmath>
#include <utility>

#include "base/localization.h"
#include "ui/components/continuous_corners.h"
#include "ui/components/views/qt_paths.h"
#include "ui/components/views/theme_button.h"
#include "ui/components/views/window_accessibility.h"
#include "ui/history/chronology/history_detail_overlay_geometry.h"
#include "ui/history/day/views/history_gutter_text.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace overlay = history_detail_overlay;

constexpr int kOverlayMorphMs = static_cast<int>(overlay::kMorphSeconds * 1000);
constexpr int kOverlayFadeMs = static_cast<int>(overlay::kFadeSeconds * 1000);
constexpr int kOverlayHeaderPadding = 24;
constexpr int kOverlayHeaderTrailing = 88;

// The scrim's colour at `scrim` (1 at rest, 0 once faded).
QColor scrimColor(double scrim) {
  return QColor(0, 0, 0, static_cast<int>(255 * overlay::kScrimOpacity * scrim));
}

// The card's own surface: its fill, the header's band and the border.
class DetailCardSurface final : public QWidget {
 public:
  DetailCardSurface(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}
  QWidget* header = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = continuousRoundedRectPath(QRectF(rect()), overlay::kCornerRadius);
    // The glass fill is translucent: the page's own fill lies under it so
    // the dimmed page does not show through the card.
    painter.fillPath(outline, theme_.color(theme::contentFill));
    painter.fillPath(outline, theme_.color(theme::glassCardFill));
    if (header != nullptr) {
      painter.save();
      painter.setClipPath(outline);
      painter.fillRect(QRect(0, 0, width(), header->geometry().bottom() + 1),
                       theme_.color(theme::toolbarHeaderFill));
      painter.fillRect(QRect(0, header->geometry().bottom() + 1, width(), 1), theme_.color(theme::hairline));
      painter.restore();
    }
    QColor border = theme_.color(theme::mutedInk);
    border.setAlphaF(border.alphaF() * 0.55);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                               overlay::kCornerRadius - 0.5));
  }
  // Clicks on the card stay on the card.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  LiveTheme& theme_;
};

}  // namespace

HistoryDayDetailOverlayView::HistoryDayDetailOverlayView(LiveTheme& theme, ItemIconSource* icons,
                                                         HistoryDetailContentView::ClockText clockText,
                                                         QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      card_(new DetailCardSurface(theme, this)),
      title_(new QLabel(card_)),
      summary_(new QLabel(card_)),
      close_(new ThemeButton(theme, historyLocalizedText(history_detail_texts::kClose),
                             ThemeButton::Style::bordered, card_)),
      scroll_(new QScrollArea(card_)),
      content_(new HistoryDetailContentView(theme, icons, std::move(clockText))),
      animation_(new QVariantAnimation(this)) {
  // A dialog over the page, named by its title once it opens.
  setAccessibleWindowRole(this, true);
  setAccessibleName(QStringLiteral("Detail"));
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  close_->setAccessibleDescription(historyLocalizedText(history_detail_texts::kCloseHint));
  close_->setFocusPolicy(Qt::StrongFocus);

  auto* header = new QWidget(card_);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(kOverlayHeaderPadding, kOverlayHeaderPadding, kOverlayHeaderPadding,
                                kOverlayHeaderPadding);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->setContentsMargins(0, 0, kOverlayHeaderTrailing - kOverlayHeaderPadding, 0);
  texts->addWidget(title_);
  texts->addWidget(summary_);
  headerRow->addLayout(texts, 1);
  headerRow->addWidget(close_, 0, Qt::AlignTop | Qt::AlignRight);
  static_cast<DetailCardSurface*>(card_)->header = header;

  scroll_->setWidget(content_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The rows take the keyboard, not the area round them.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(0, 0, 0, 1);
  column->setSpacing(0);
  column->addWidget(header);
  column->addSpacing(1);
  column->addWidget(scroll_, 1);

  const auto restyle = [this] {
    QPalette palette = theme_.palette();
    palette.setColor(QPalette::WindowText, theme_.color(theme::foreground));
    title_->setPalette(palette);
    title_->setFont(theme_.font(typography::title).font);
    QPalette muted = palette;
    muted.setColor(QPalette::WindowText, theme_.color(theme::mutedInk));
    summary_->setPalette(muted);
    summary_->setFont(theme_.font(typography::caption).font);
    update();
  };
  restyle();
  connect(&theme_, &LiveTheme::changed, this, restyle);

  // Escape closes from anywhere in the window while the detail shows.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &HistoryDayDetailOverlayView::closeRequested);
  connect(close_, &QPushButton::clicked, this, &HistoryDayDetailOverlayView::closeRequested);

  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    updateMorph();
  });
}

HistoryDayDetailOverlayView::~HistoryDayDetailOverlayView() { animation_->stop(); }

QRect HistoryDayDetailOverlayView::destinationFrame() const {
  const RectF frame = historyDetailDestinationFrame(width(), height());
  return QRectF(frame.x, frame.y, frame.width, frame.height).toAlignedRect();
}

void HistoryDayDetailOverlayView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  card_->setGeometry(destinationFrame());
  setAttribute(Qt::WA_OpaquePaintEvent, backdropCovers());
  pictureDrawn_ = QRect();
  update();
}

bool HistoryDayDetailOverlayView::backdropCovers() const {
  if (backdrop_.isNull()) return false;
  const QSizeF size = backdrop_.deviceIndependentSize();
  return size.width() >= width() && size.height() >= height();
}

QPixmap HistoryDayDetailOverlayView::pictureOf(QWidget& page) {
  // What the window last showed of the page, when the window has it in its
  // backing store: a copy of those pixels instead of painting the whole page
  // again. The page's pending repaints are painted first.
  QWidget* window = page.window();
  QWindow* handle = window->windowHandle();
  QBackingStore* store = window->backingStore();
  if (page.isVisible() && handle != nullptr && handle->isExposed() && store != nullptr) {
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    QPaintDevice* device = store->paintDevice();
    if (device != nullptr && device->devType() == QInternal::Image) {
      const auto& image = *static_cast<QImage*>(device);
      const qreal ratio = image.devicePixelRatio();
      const QRect area(page.mapTo(window, QPoint(0, 0)), page.size());
      const QRect pixels =
          QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
      if (image.rect().contains(pixels)) {
        QImage copy = image.copy(pixels);
        copy.setDevicePixelRatio(ratio);
        // An opaque window's pixels are opaque: the copy says so, rather
        // than being searched for transparent pixels and converted.
        if (!window->testAttribute(Qt::WA_TranslucentBackground) &&
            copy.format() == QImage::Format_ARGB32_Premultiplied)
          copy.reinterpretAsFormat(QImage::Format_RGB32);
        return QPixmap::fromImage(std::move(copy));
      }
    }
  }
  return page.grab();
}

void HistoryDayDetailOverlayView::setBackdrop(const QPixmap& backdrop) {
  backdrop_ = backdrop;
  // An opaque overlay: the page is not painted under it at each frame.
  setAttribute(Qt::WA_OpaquePaintEvent, backdropCovers());
  update();
}

QPixmap HistoryDayDetailOverlayView::blankCardPicture() {
  card_->setGeometry(destinationFrame());
  if (QLayout* layout = card_->layout()) layout->activate();
  QPixmap picture(card_->size() * devicePixelRatioF());
  picture.setDevicePixelRatio(devicePixelRatioF());
  picture.fill(Qt::transparent);
  return picture;
}

void HistoryDayDetailOverlayView::renderCardPart(QPixmap& picture, const QRect& area) {
  card_->render(&picture, area.topLeft(), QRegion(area), QWidget::DrawChildren);
}

QPixmap HistoryDayDetailOverlayView::renderCard() {
  QPixmap picture = blankCardPicture();
  renderCardPart(picture, card_->rect());
  return picture;
}

void HistoryDayDetailOverlayView::open(const HistoryDayDetailAnchor& anchor,
                                       const HistoryDayPresentation& presentation, const std::string& today,
                                       std::optional<QRectF> sourceFrame) {
  identity_ = anchor.detail();
  content_->setContent(presentation, identity_, today);
  title_->setText(QString::fromStdString(content_->content().title));
  summary_->setText(QString::fromStdString(content_->content().summary));
  card_->setAccessibleName(title_->text());
  setAccessibleName(title_->text());
  source_ = sourceFrame;
  closing_ = false;
  scrimOpacity_ = 1;
  card_->setGeometry(destinationFrame());

  const bool reduceMotion = theme_.reduceMotion();
  if (!reduceMotion && !source_) {
    finishOpening();
    return;
  }
  // The scrim first; the card's picture is rendered over the next two
  // turns, its top half and then the rest, and on the second it starts to
  // grow from its source (or to fade in): the page's picture and the card's
  // together, or the whole card's at once, would hold up a turn.
  picture_ = QPixmap();
  partPicture_ = QPixmap();
  pictureDrawn_ = QRect();
  morphing_ = !reduceMotion;
  fading_ = reduceMotion;
  progress_ = 0;
  card_->hide();
  update();
  QTimer::singleShot(0, this, [this] {
    if (closing_ || (!morphing_ && !fading_)) return;
    partPicture_ = blankCardPicture();
    renderCardPart(partPicture_, QRect(0, 0, card_->width(), card_->height() / 2));
    QTimer::singleShot(0, this, [this] {
      if (closing_ || (!morphing_ && !fading_) || partPicture_.isNull()) return;
      const int half = card_->height() / 2;
      renderCardPart(partPicture_, QRect(0, half, card_->width(), card_->height() - half));
      picture_ = std::exchange(partPicture_, QPixmap());
      animate(1, std::nullopt);
    });
  });
}

void HistoryDayDetailOverlayView::finishOpening() {
  morphing_ = false;
  fading_ = false;
  progress_ = 1;
  picture_ = QPixmap();
  partPicture_ = QPixmap();
  card_->show();
  close_->setFocus(Qt::OtherFocusReason);
  // The card shows where its picture was; the rest of the overlay is as it
  // was (all of it when nothing grew).
  update(pictureDrawn_.isNull() ? rect() : pictureDrawn_);
  pictureDrawn_ = QRect();
}

HistoryDetailMorph HistoryDayDetailOverlayView::currentMorph() const {
  const QRect destination = destinationFrame();
  const RectF to{static_cast<double>(destination.x()), static_cast<double>(destination.y()),
                 static_cast<double>(destination.width()), static_cast<double>(destination.height())};
  RectF from = to;
  if (morphing_ && source_) from = {source_->x(), source_->y(), source_->width(), source_->height()};
  return historyDetailMorph(from, to, morphing_ ? progress_ : 1);
}

QRect HistoryDayDetailOverlayView::pictureArea() const {
  if ((!morphing_ && !fading_) || picture_.isNull()) return {};
  const HistoryDetailMorph morph = currentMorph();
  return QRectF(morph.frame.x, morph.frame.y, morph.frame.width, morph.frame.height)
      .toAlignedRect()
      .adjusted(-1, -1, 1, 1);
}

void HistoryDayDetailOverlayView::updateMorph() {
  const QRect now = pictureArea();
  // While closing the scrim fades everywhere; opening, it stays as it is
  // and only the picture's place changes.
  if (closing_ || (pictureDrawn_.isNull() && now.isNull())) {
    update();
  } else {
    update(QRegion(pictureDrawn_) | now);
  }
  pictureDrawn_ = now;
}

void HistoryDayDetailOverlayView::beginClose(const HistoryDetailCloseTransition& transition,
                                             std::optional<QRectF> sourceFrame) {
  closing_ = true;
  const bool reduceMotion = theme_.reduceMotion();
  if (!reduceMotion && !sourceFrame) {
    Q_EMIT closeTransitionComplete(transition);
    return;
  }
  source_ = sourceFrame;
  if (!morphing_ && !fading_) {
    // The resting card stays as it is while its picture is made, its top
    // half on this turn and the rest on the next; then it starts to shrink
    // (or to fade).
    progress_ = 1;
    partPicture_ = blankCardPicture();
    renderCardPart(partPicture_, QRect(0, 0, card_->width(), card_->height() / 2));
    QTimer::singleShot(0, this, [this, transition] {
      if (partPicture_.isNull()) return;
      const int half = card_->height() / 2;
      renderCardPart(partPicture_, QRect(0, half, card_->width(), card_->height() - half));
      picture_ = std::exchange(partPicture_, QPixmap());
      startClosing(transition);
    });
    return;
  }
  // Closed while it opened: before the opening drew the card, at once.
  if (picture_.isNull()) picture_ = renderCard();
  partPicture_ = QPixmap();
  startClosing(transition);
}

void HistoryDayDetailOverlayView::startClosing(const HistoryDetailCloseTransition& transition) {
  const bool reduceMotion = theme_.reduceMotion();
  morphing_ = !reduceMotion;
  fading_ = reduceMotion;
  card_->hide();
  animate(0, transition);
}

void HistoryDayDetailOverlayView::animate(double to, std::optional<HistoryDetailCloseTransition> closing) {
  animation_->stop();
  disconnect(animation_, &QVariantAnimation::finished, this, nullptr);
  animation_->setStartValue(progress_);
  animation_->setEndValue(to);
  animation_->setDuration(fading_ ? kOverlayFadeMs : kOverlayMorphMs);
  animation_->setEasingCurve(fading_ ? QEasingCurve::OutCubic : QEasingCurve::InOutCubic);
  connect(animation_, &QVariantAnimation::finished, this, [this, closing] {
    if (closing) {
      Q_EMIT closeTransitionComplete(*closing);
    } else {
      finishOpening();
    }
  });
  animation_->start();
}

void HistoryDayDetailOverlayView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The shown card's surface is opaque inside its corners' reach: what lies
  // under it there is painted over whole, and is not painted first.
  if (card_->isVisible() && theme_.color(theme::contentFill).alpha() == 255) {
    const int corner = static_cast<int>(std::ceil(overlay::kCornerRadius * kContinuousCornerReach)) + 2;
    const QRegion around = event->region() - card_->geometry().adjusted(corner, corner, -corner, -corner);
    if (around.isEmpty()) return;
    painter.setClipRegion(around);
  }
  // The scrim fades with a close.
  const double scrim = closing_ ? std::clamp(progress_, 0.0, 1.0) : scrimOpacity_;
  if (!backdrop_.isNull()) painter.drawPixmap(0, 0, backdrop_);
  painter.fillRect(rect(), scrimColor(scrim));
  if ((!morphing_ && !fading_) || picture_.isNull()) return;
  const HistoryDetailMorph morph = currentMorph();
  painter.setOpacity(historyDetailPictureOpacity(progress_, closing_, fading_));
  painter.drawPixmap(QRectF(morph.frame.x, morph.frame.y, morph.frame.width, morph.frame.height), picture_,
                     QRectF(picture_.rect()));
}

bool HistoryDayDetailOverlayView::focusNextPrevChild(bool next) {
  if (closing_) return QWidget::focusNextPrevChild(next);
  // A key pressed while the card still grows ends the growing: the card's
  // controls are hidden until it rests, and Tab would find none of them.
  if (morphing_ || fading_) {
    animation_->stop();
    disconnect(animation_, &QVariantAnimation::finished, this, nullptr);
    finishOpening();
  }
  // The detail is a dialog: Tab and Shift+Tab go round its own controls and
  // never out to the page or the window round it.
  QList<QWidget*> stops;
  for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
    if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() &&
        (widget->focusPolicy() & Qt::TabFocus) != 0)
      stops.append(widget);
  }
  if (stops.isEmpty()) return QWidget::focusNextPrevChild(next);
  const int count = static_cast<int>(stops.size());
  const int at = static_cast<int>(stops.indexOf(QApplication::focusWidget()));
  const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void HistoryDayDetailOverlayView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The card takes its own clicks; a click anywhere else is on the scrim.
  if (!card_->geometry().contains(event->position().toPoint()) || !card_->isVisible())
    Q_EMIT closeRequested();
}

}  // namespace orlune
