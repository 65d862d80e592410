#include "ui/you/views/you_evidence_preview.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/views/window_accessibility.h"
#include "ui/theme/typography.h"
#include "ui/you/views/you_text_block.h"

namespace orlune {

namespace {

constexpr int kInset = 16;
constexpr int kSpacing = 12;
constexpr int kRadius = 10;
constexpr int kIconSide = 14;
constexpr int kHitOutset = 7;  // the hit area reaches this far above and below the icon
constexpr int kRowOutset = 8;  // a focused row's outline lies this far outside it

}  // namespace

YouQtCloseScheduler::~YouQtCloseScheduler() {
  for (auto& [handle, timer] : timers_) delete timer;
}

YouPreviewCloseScheduler::Handle YouQtCloseScheduler::schedule(std::chrono::milliseconds delay,
                                                               std::function<void()> fn) {
  const Handle handle = ++next_;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [this, handle, fn = std::move(fn)] {
    auto found = timers_.find(handle);
    if (found == timers_.end()) return;
    found->second->deleteLater();
    timers_.erase(found);
    fn();
  });
  timers_[handle] = timer;
  timer->start(static_cast<int>(delay.count()));
  return handle;
}

void YouQtCloseScheduler::cancel(Handle handle) {
  auto found = timers_.find(handle);
  if (found == timers_.end()) return;
  found->second->stop();
  found->second->deleteLater();
  timers_.erase(found);
}

YouEvidencePreviewCard::YouEvidencePreviewCard(LiveTheme& theme, const QString& title, QWidget* content,
                                               Kind kind)
    : QWidget(nullptr, kind == Kind::dialog ? Qt::Widget
                                            : Qt::Tool | Qt::FramelessWindowHint |
                                                  Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      theme_(theme),
      kind_(kind) {
  setObjectName(QStringLiteral("youEvidenceCard"));
  if (kind_ == Kind::preview) setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::NoFocus);
  // Read as a dialog named by its heading, like the app's other overlays
  // (the role before the name: naming makes the element).
  if (kind_ == Kind::dialog) setAccessibleWindowRole(this, true);
  setAccessibleName(title);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  QPalette palette = theme_.palette();
  palette.setColor(QPalette::Window, Qt::transparent);
  palette.setColor(QPalette::Base, Qt::transparent);
  scroll_->setPalette(palette);
  scroll_->viewport()->setPalette(palette);
  body_ = new QWidget;
  body_->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(kInset, kInset, kInset, kInset);
  layout->setSpacing(kSpacing);
  auto* heading = new YouTextBlock(theme, typography::captionStrong, TextRole::primary, body_);
  heading->setObjectName(QStringLiteral("youEvidenceCardTitle"));
  heading->setText(title);
  heading->setHeading(true);
  layout->addWidget(heading);
  content->setParent(body_);
  layout->addWidget(content);
  body_->setFixedWidth(kWidth);
  body_->setFixedHeight(layout->heightForWidth(kWidth));
  scroll_->setWidget(body_);
  for (QWidget* widget : body_->findChildren<QWidget*>()) {
    if (widget->property("youCardRow").toBool()) rows_ << widget;
  }
  if (kind_ == Kind::preview) {
    setAccessibleDescription(spokenContent());
    return;
  }
  // The rows take the keyboard (the card itself when it has none).
  for (QWidget* row : rows_) {
    row->setFocusPolicy(Qt::StrongFocus);
    row->installEventFilter(this);
  }
  if (rows_.isEmpty()) setFocusPolicy(Qt::StrongFocus);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QWidget* YouEvidencePreviewCard::focusedRow() const {
  QWidget* focus = QApplication::focusWidget();
  return rows_.contains(focus) ? focus : nullptr;
}

void YouEvidencePreviewCard::focusRow(int index) {
  if (rows_.isEmpty()) return;
  rows_[std::clamp(index, 0, static_cast<int>(rows_.size()) - 1)]->setFocus(Qt::OtherFocusReason);
}

bool YouEvidencePreviewCard::focusNextPrevChild(bool next) {
  // Tab goes round the rows and never leaves the dialog while it shows.
  if (kind_ != Kind::dialog || !isVisible()) return QWidget::focusNextPrevChild(next);
  if (rows_.isEmpty()) return true;
  const int count = static_cast<int>(rows_.size());
  const int at = static_cast<int>(rows_.indexOf(focusedRow()));
  const int to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
  rows_[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool YouEvidencePreviewCard::eventFilter(QObject* watched, QEvent* event) {
  auto* row = qobject_cast<QWidget*>(watched);
  const int index = static_cast<int>(rows_.indexOf(row));
  if (index < 0) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      scroll_->ensureWidgetVisible(row, 0, kInset);
      update();
      break;
    case QEvent::FocusOut:
      update();
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & ~(Qt::KeypadModifier)) break;
      switch (key->key()) {
        case Qt::Key_Up:
          focusRow(index - 1);
          return true;
        case Qt::Key_Down:
          focusRow(index + 1);
          return true;
        case Qt::Key_Home:
          focusRow(0);
          return true;
        case Qt::Key_End:
          focusRow(static_cast<int>(rows_.size()) - 1);
          return true;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void YouEvidencePreviewCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Q_EMIT dismissRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void YouEvidencePreviewCard::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  Q_EMIT dismissRequested();
}

QString YouEvidencePreviewCard::spokenContent() const {
  QStringList parts;
  for (auto* block : body_->findChildren<YouTextBlock*>()) {
    if (block->objectName() == QLatin1String("youEvidenceCardTitle")) continue;
    if (!block->isDecorative()) parts << block->spokenText();
  }
  for (const auto* widget : body_->findChildren<QWidget*>()) {
    if (widget->property("youSpokenFigure").toBool()) parts << widget->accessibleName();
  }
  return parts.join(QStringLiteral(" "));
}

int YouEvidencePreviewCard::cardHeight() const { return std::min(body_->height(), kMaxHeight); }

void YouEvidencePreviewCard::showFor(const QWidget* trigger) {
  // A preview is a window of its own inside the screen; a dialog lies over
  // the trigger's window, inside it.
  QWidget* host = kind_ == Kind::dialog ? trigger->window() : nullptr;
  if (host != nullptr && parentWidget() != host) setParent(host);
  const auto place = [&](QPoint at) {
    return host != nullptr ? trigger->mapTo(host, at) : trigger->mapToGlobal(at);
  };
  const QPoint bottom = place(QPoint(trigger->width() / 2, trigger->height() - kHitOutset));
  const QPoint top = place(QPoint(trigger->width() / 2, kHitOutset));
  const QScreen* screen = trigger->screen();
  QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
  if (host != nullptr) available = host->rect();
  const int height = cardHeight() + kArrow;
  arrowOnTop_ = bottom.y() + height <= available.bottom() || top.y() - height < available.top();
  int x = std::clamp(bottom.x() - kWidth / 2, available.left(),
                     std::max(available.left(), available.right() - kWidth));
  int y = arrowOnTop_ ? bottom.y() : top.y() - height;
  y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() - height));
  arrowX_ = std::clamp(bottom.x() - x, kRadius + kArrow, kWidth - kRadius - kArrow);
  setFixedSize(kWidth, height);
  scroll_->setGeometry(0, arrowOnTop_ ? kArrow : 0, kWidth, cardHeight());
  move(x, y);
  applyShape();
  show();
  QAccessibleEvent shown(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&shown);
  if (kind_ != Kind::dialog) return;
  raise();
  // The keyboard moves straight onto the first row.
  if (rows_.isEmpty()) {
    setFocus(Qt::OtherFocusReason);
  } else {
    rows_.front()->setFocus(Qt::OtherFocusReason);
  }
}

void YouEvidencePreviewCard::applyShape() {
  QPainterPath path;
  const QRectF card(0, arrowOnTop_ ? kArrow : 0, kWidth, cardHeight());
  path.addRoundedRect(card, kRadius, kRadius);
  QPolygonF arrow;
  if (arrowOnTop_) {
    arrow << QPointF(arrowX_ - kArrow, kArrow + 1) << QPointF(arrowX_, 0)
          << QPointF(arrowX_ + kArrow, kArrow + 1);
  } else {
    const double b = card.bottom();
    arrow << QPointF(arrowX_ - kArrow, b - 1) << QPointF(arrowX_, b + kArrow)
          << QPointF(arrowX_ + kArrow, b - 1);
  }
  QPainterPath tip;
  tip.addPolygon(arrow);
  path = path.united(tip);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void YouEvidencePreviewCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyShape();
}

void YouEvidencePreviewCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF card(0.5, (arrowOnTop_ ? kArrow : 0) + 0.5, kWidth - 1, cardHeight() - 1);
  path.addRoundedRect(card, kRadius, kRadius);
  QPolygonF arrow;
  if (arrowOnTop_) {
    arrow << QPointF(arrowX_ - kArrow, card.top() + 1) << QPointF(arrowX_, 0.5)
          << QPointF(arrowX_ + kArrow, card.top() + 1);
  } else {
    arrow << QPointF(arrowX_ - kArrow, card.bottom() - 1) << QPointF(arrowX_, card.bottom() + kArrow - 0.5)
          << QPointF(arrowX_ + kArrow, card.bottom() - 1);
  }
  QPainterPath tip;
  tip.addPolygon(arrow);
  tip.closeSubpath();
  path = path.united(tip);
  painter.fillPath(path, theme_.color(ColorRef{ThemeColor::contentFill, 1.0}));
  painter.fillPath(path, theme_.color(ColorRef{ThemeColor::glassCardFill, 1.0}));
  painter.setPen(QPen(theme_.color(ColorRef{ThemeColor::hairline, 1.0}), 1));
  painter.drawPath(path);
  if (QWidget* row = focusedRow()) {
    // The focused row's outline, for the keyboard, inside the visible part
    // of the card.
    const QRect at(row->mapTo(this, QPoint(0, 0)), row->size());
    painter.setClipRect(scroll_->geometry());
    painter.setPen(QPen(theme_.color(ColorRef{ThemeColor::selectionFill, 1.0}), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at).adjusted(-kRowOutset, -kRowOutset / 2.0, kRowOutset, kRowOutset / 2.0),
                            6, 6);
  }
}

void YouEvidencePreviewCard::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Q_EMIT hoverChanged(true);
}

void YouEvidencePreviewCard::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Q_EMIT hoverChanged(false);
}

YouEvidencePreview::YouEvidencePreview(LiveTheme& theme, QString title, QString accessibilityLabel,
                                       QString hint, QString visibleValue, QString hiddenValue,
                                       ContentFactory content,
                                       std::shared_ptr<YouPreviewCloseScheduler> scheduler, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      title_(std::move(title)),
      hint_(std::move(hint)),
      visibleValue_(std::move(visibleValue)),
      hiddenValue_(std::move(hiddenValue)),
      content_(std::move(content)),
      interaction_(YouEvidencePreviewInteraction::make(std::move(scheduler))) {
  installYouAccessibility();
  setObjectName(QStringLiteral("youEvidenceTrigger"));
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedSize(28, kIconSide + 2 * kHitOutset);
  setProperty("youAccessibleRole", static_cast<int>(QAccessible::Button));
  setAccessibleName(accessibilityLabel.isEmpty() ? title_ : accessibilityLabel);
  setAccessibleDescription(hint_);
  setProperty("youAccessibleValue", hiddenValue_);
  interaction_->setOnChange([this] { stateChanged(); });
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

YouEvidencePreview::~YouEvidencePreview() {
  interaction_->setOnChange({});
  if (filtering_) qApp->removeEventFilter(this);
  if (card_) card_->deleteLater();
}

void YouEvidencePreview::setCoordinator(std::shared_ptr<YouEvidencePreviewCoordinator> coordinator) {
  coordinator_ = std::move(coordinator);
  if (isVisible()) interaction_->attach(coordinator_);
}

void YouEvidencePreview::setCapHeight(double capHeight) {
  capHeight_ = capHeight;
  update();
}

double YouEvidencePreview::firstBaseline() const {
  return kHitOutset + iconCapHeightBaseline(capHeight_, kIconSide);
}

bool YouEvidencePreview::isActive() const {
  const auto& s = interaction_->state();
  return s.isTargetHovered || s.isFocused || s.isPresented;
}

void YouEvidencePreview::report(bool opened) {
  if (opened && onPresent_) onPresent_();
}

void YouEvidencePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint =
      theme_.color(ColorRef{isActive() ? ThemeColor::selectionFill : ThemeColor::mutedInk, 1.0});
  painter.drawPixmap(QPointF(0, kHitOutset),
                     theme_.qt().icon(IconGlyph::receiptText, tint, kIconSide, devicePixelRatioF()));
  if (hasFocus()) {
    painter.setPen(QPen(theme_.color(ColorRef{ThemeColor::selectionFill, 1.0}), 1.5));
    painter.drawRoundedRect(QRectF(0.75, kHitOutset + 0.75, width() - 1.5, kIconSide - 1.5), 4, 4);
  }
}

void YouEvidencePreview::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  report(interaction_->targetHoverChanged(true));
}

void YouEvidencePreview::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  report(interaction_->targetHoverChanged(false));
}

void YouEvidencePreview::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus given back by its own card's dialog, or by a popup such as a
  // menu, is no new arrival: it opens nothing.
  if (event->reason() != Qt::PopupFocusReason) report(interaction_->focusChanged(true));
  update();
}

void YouEvidencePreview::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The card never takes focus; a focus change to another window (such as
  // a menu) is no reason to close it either.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    update();
    return;
  }
  report(interaction_->focusChanged(false));
  update();
}

void YouEvidencePreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  report(interaction_->activate());
}

void YouEvidencePreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (!event->isAutoRepeat()) enterCard();
      return;
    case Qt::Key_Escape:
      if (interaction_->state().isPresented) {
        event->accept();
        dismiss();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

void YouEvidencePreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  interaction_->attach(coordinator_);
}

void YouEvidencePreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) interaction_->reset();
}

void YouEvidencePreview::dismiss() { interaction_->setPresented(false); }

void YouEvidencePreview::enterCard() {
  entering_ = true;
  // Opening makes the card a dialog at once; a preview already shown is
  // made a dialog in its place.
  const bool opened = interaction_->activate();
  if (card_ && card_->kind() != YouEvidencePreviewCard::Kind::dialog) {
    closeCard();
    openCard();
  }
  entering_ = false;
  report(opened);
}

void YouEvidencePreview::openCard() {
  card_ = new YouEvidencePreviewCard(
      theme_, title_, content_(),
      entering_ ? YouEvidencePreviewCard::Kind::dialog : YouEvidencePreviewCard::Kind::preview);
  connect(card_, &YouEvidencePreviewCard::hoverChanged, this,
          [this](bool hovered) { interaction_->cardHoverChanged(hovered); });
  connect(card_, &YouEvidencePreviewCard::dismissRequested, this, &YouEvidencePreview::dismiss);
  card_->showFor(this);
  filteredWindow_ = window();
  if (!filtering_) qApp->installEventFilter(this);
  filtering_ = true;
}

void YouEvidencePreview::closeCard() {
  QPointer<YouEvidencePreviewCard> card = card_;
  card_ = nullptr;
  if (filtering_) qApp->removeEventFilter(this);
  filtering_ = false;
  if (!card) return;
  // The card's own close asks for nothing more.
  disconnect(card, nullptr, this, nullptr);
  // The keyboard goes from the dialog straight back to the trigger, and
  // only then does the dialog go: hiding the focused dialog first would
  // send focus along the window's chain. Coming back is no new arrival of
  // the focus (see focusInEvent).
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && card->isAncestorOf(focus) && isVisible() && isEnabled())
    setFocus(Qt::PopupFocusReason);
  card->close();  // deletes itself
}

void YouEvidencePreview::stateChanged() {
  const bool presented = interaction_->state().isPresented;
  setProperty("youAccessibleValue", presented ? visibleValue_ : hiddenValue_);
  update();
  if (presented && !card_) {
    openCard();
  } else if (!presented && card_) {
    closeCard();
  }
  QAccessibleValueChangeEvent changed(this, property("youAccessibleValue"));
  QAccessible::updateAccessibility(&changed);
}

bool YouEvidencePreview::eventFilter(QObject* watched, QEvent* event) {
  if (!card_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget == nullptr || widget->window() == card_ || widget == card_ || card_->isAncestorOf(widget))
        break;
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (rect().contains(mapFromGlobal(global))) break;  // the trigger's own click pins
      dismiss();
      break;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->window() == filteredWindow_.data()) {
        dismiss();
        return true;
      }
      break;
    case QEvent::WindowActivate:
      // Should a window manager activate the card after all, the keys stay
      // with the page.
      if (watched == card_.data() && filteredWindow_) filteredWindow_->activateWindow();
      break;
    case QEvent::WindowDeactivate:
      // Decided once activation settles: the card taking it is no leaving.
      if (watched == filteredWindow_.data()) {
        QTimer::singleShot(0, this, [this] {
          QWidget* active = QApplication::activeWindow();
          if (card_ && active != filteredWindow_.data() && active != card_.data()) dismiss();
        });
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace orlune
