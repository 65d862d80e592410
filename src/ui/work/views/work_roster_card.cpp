#include "ui/work/views/work_roster_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/work_type_visuals.h"
#include "ui/work/stream_participation_calendar.h"
#include "ui/work/views/work_roster_card_background.h"
#include "ui/work/views/wrapped_text_lines.h"
#include "ui/work/work_roster_list_model.h"
#include "ui/work/work_stream_facts_texts.h"

namespace orlune {

namespace {

constexpr double kInset = 22;
constexpr double kColumnGap = 32;
constexpr double kStripHeight = 8;

double baselineOffset(const ThemeFont& font) { return font.lineSpacing / 2 + font.ascent; }

QColor roleColor(LiveTheme& theme, TextRole role) {
  return theme.color(textRoleColor(role, theme.appearance().increasedContrast));
}

}  // namespace

struct WorkRosterCard::Layout {
  double width = 0;
  double height = 0;
  double left = kInset;
  double inner = 0;
  double nameBaseline = 0;
  QString name;
  QStringList summary;
  double summaryBaseline = 0;
  double mergeBaseline = -1;
  QString merge;
  double labelBaseline = 0;
  double valueBaseline = 0;
  double secondColumn = 0;
  QStringList fact;
  double calendarTop = -1;
  QSizeF calendarSize;
  QStringList sentence;
  double sentenceBaseline = 0;
  double stripTop = -1;
  double legendBaseline = 0;
};

WorkRosterCard::WorkRosterCard(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer) {
  installWorkRosterCardAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  PointingHandCursor::install(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    measuredWidth_ = -1;
    forgetLayout();
    calendarPicture_ = QPixmap();
    updateGeometry();
    update();
  });
}

void WorkRosterCard::setContent(Content content) {
  if (content.stream == content_.stream && content.facts == content_.facts &&
      content.mergedNames == content_.mergedNames && !content_.stream.anchorKey.empty()) {
    return;
  }
  const bool sameDays = content.facts.allObservationDays == content_.facts.allObservationDays &&
                        content.facts.observationDays == content_.facts.observationDays &&
                        workStreamIsStopped(content.stream) == workStreamIsStopped(content_.stream);
  content_ = std::move(content);
  const bool stopped = workStreamIsStopped(content_.stream);
  if (!sameDays || calendar_.isEmpty()) {
    calendar_ = StreamParticipationCalendarPainter(content_.facts.allObservationDays,
                                                   content_.facts.observationDays, stopped);
  }
  mergeText_ = QString::fromStdString(workStreamMergeLineText(content_.mergedNames, localizer_).value_or(""));
  sentence_ = QString::fromStdString(
      streamRecurrenceSentence(content_.facts.allObservationDays, stopped, localizer_).value_or(""));
  factText_ = QString::fromStdString(workStreamActivityFactText(content_.facts, localizer_));
  tracked_ = QString::fromStdString(workStreamTrackedText(content_.facts, localizer_));
  if (hovered_) hovered_.reset();
  measuredWidth_ = -1;
  forgetLayout();
  calendarPicture_ = QPixmap();
  refreshAccessibility();
  updateGeometry();
  update();
}

QString WorkRosterCard::factsLine() const {
  QStringList parts;
  if (content_.stream.summaryOverride && !content_.stream.summaryOverride->empty()) {
    parts << QString::fromStdString(*content_.stream.summaryOverride);
  }
  if (!mergeText_.isEmpty()) parts << mergeText_;
  parts << QString::fromStdString(workStreamFactsAccessibilityLabel(content_.facts, localizer_));
  if (!sentence_.isEmpty()) parts << sentence_;
  if (!content_.facts.activities.empty()) {
    parts << QString::fromStdString(workStreamLegendAccessibilityLabel(content_.facts, localizer_));
  }
  return parts.join(QStringLiteral(". "));
}

void WorkRosterCard::refreshAccessibility() {
  setAccessibleName(QString::fromStdString(content_.stream.name));
  setAccessibleDescription(factsLine());
  if (QAccessible::isActive()) {
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
  }
}

WorkRosterCard::Layout WorkRosterCard::layoutFor(int width) const {
  Layout l;
  l.width = width;
  l.inner = std::max(1.0, width - 2 * kInset);
  double y = kInset;
  const ThemeFont& title = theme_.font(typography::title2);
  l.name = QFontMetricsF(title.font)
               .elidedText(QString::fromStdString(content_.stream.name), Qt::ElideRight, l.inner);
  l.nameBaseline = y + baselineOffset(title);
  y += title.lineStep();
  const ThemeFont& body = theme_.font(typography::body);
  if (content_.stream.summaryOverride && !content_.stream.summaryOverride->empty()) {
    l.summary =
        wrappedTextLines(QString::fromStdString(*content_.stream.summaryOverride), body.font, l.inner, 2);
    y += 2;
    l.summaryBaseline = y + baselineOffset(body);
    y += body.lineStep() * static_cast<double>(l.summary.size());
  }
  const ThemeFont& caption = theme_.font(typography::caption);
  if (!mergeText_.isEmpty()) {
    l.merge = QFontMetricsF(caption.font).elidedText(mergeText_, Qt::ElideRight, l.inner);
    y += 2;
    l.mergeBaseline = y + baselineOffset(caption);
    y += caption.lineStep();
  }
  y += 16;
  // The facts table.
  const ThemeFont& label = theme_.font(typography::label);
  const ThemeFont& figure = theme_.font(typography::display);
  const ThemeFont& value = theme_.font(typography::subheadline);
  const QString trackedLabel = QString::fromStdString(workStreamTrackedLabel(localizer_));
  const double firstColumn = std::max(QFontMetricsF(label.font).horizontalAdvance(trackedLabel),
                                      QFontMetricsF(figure.font).horizontalAdvance(tracked_));
  l.secondColumn = kInset + firstColumn + kColumnGap;
  l.labelBaseline = y + baselineOffset(label);
  y += label.lineStep() + 2;
  const double baseline = std::max(baselineOffset(figure), baselineOffset(value));
  l.valueBaseline = y + baseline;
  l.fact = wrappedTextLines(factText_, value.font, std::max(1.0, width - kInset - l.secondColumn), 0);
  const double valueBottom =
      baseline - baselineOffset(value) + value.lineStep() * std::max<double>(1, l.fact.size());
  y += std::max(figure.lineStep(), valueBottom);
  if (!calendar_.isEmpty()) {
    y += 12;
    l.calendarTop = y;
    l.calendarSize = calendar_.size(theme_, l.inner);
    y += l.calendarSize.height();
  }
  if (!sentence_.isEmpty()) {
    y += 12;
    l.sentence = wrappedTextLines(sentence_, caption.font, l.inner, 0);
    l.sentenceBaseline = y + baselineOffset(caption);
    y += caption.lineStep() * static_cast<double>(l.sentence.size());
  }
  if (!content_.facts.activities.empty()) {
    y += 12;
    l.stripTop = y;
    y += kStripHeight + 4;
    l.legendBaseline = y + baselineOffset(caption);
    y += caption.lineStep();
  }
  l.height = std::ceil(y + kInset);
  return l;
}

struct WorkRosterCard::PaintedText {
  QStaticText text;
  QPointF topLeft;
  QFont font;
  QColor color;
};

WorkRosterCard::~WorkRosterCard() = default;

const WorkRosterCard::Layout& WorkRosterCard::layoutAt(int width) const {
  if (!layout_ || static_cast<int>(layout_->width) != width) {
    layout_ = std::make_unique<Layout>(layoutFor(width));
    paintedWidth_ = -1;
  }
  return *layout_;
}

void WorkRosterCard::forgetLayout() {
  layout_.reset();
  painted_.clear();
  paintedLegend_.clear();
  paintedWidth_ = -1;
}

void WorkRosterCard::preparePainted(const Layout& l) const {
  painted_.clear();
  paintedLegend_.clear();
  paintedWidth_ = static_cast<int>(l.width);
  const auto laid = [](const QString& text, const QFont& font, const QColor& color, double x,
                       double baseline) {
    PaintedText painted;
    painted.text.setText(text);
    painted.text.setTextFormat(Qt::PlainText);
    painted.text.prepare(QTransform(), font);
    painted.topLeft = QPointF(x, baseline - QFontMetricsF(font).ascent());
    painted.font = font;
    painted.color = color;
    return painted;
  };
  const auto add = [&](const TypographyVariant& variant, TextRole role, double x, double baseline,
                       const QString& text) {
    if (text.isEmpty()) return;
    painted_.push_back(laid(text, theme_.font(variant).font, roleColor(theme_, role), x, baseline));
  };
  add(typography::title2, TextRole::primary, l.left, l.nameBaseline, l.name);
  double baseline = l.summaryBaseline;
  for (const QString& line : l.summary) {
    add(typography::body, TextRole::secondary, l.left, baseline, line);
    baseline += theme_.font(typography::body).lineStep();
  }
  if (l.mergeBaseline >= 0) add(typography::caption, TextRole::tertiary, l.left, l.mergeBaseline, l.merge);
  add(typography::label, TextRole::secondary, l.left, l.labelBaseline,
      QString::fromStdString(workStreamTrackedLabel(localizer_)));
  add(typography::label, TextRole::secondary, l.secondColumn, l.labelBaseline,
      QString::fromStdString(workStreamActivityLabel(localizer_)));
  add(typography::display, TextRole::primary, l.left, l.valueBaseline, tracked_);
  baseline = l.valueBaseline;
  for (const QString& line : l.fact) {
    add(typography::subheadline, TextRole::primary, l.secondColumn, baseline, line);
    baseline += theme_.font(typography::subheadline).lineStep();
  }
  baseline = l.sentenceBaseline;
  for (const QString& line : l.sentence) {
    add(typography::caption, TextRole::secondary, l.left, baseline, line);
    baseline += theme_.font(typography::caption).lineStep();
  }
  if (l.stripTop < 0) return;
  // The legend as it stands while no activity is hovered.
  const QColor legendColor = theme_.color(theme_.appearance().dark ? theme::tertiaryLabel : theme::mutedInk);
  const QFont& regular = theme_.font(typography::caption).font;
  const QFont& strong = theme_.font(typography::captionStrong).font;
  const QString separator = QString::fromUtf8(kWorkStreamLegendSeparator.data(),
                                              static_cast<qsizetype>(kWorkStreamLegendSeparator.size()));
  double x = l.left;
  const auto legend = workStreamLegend(content_.facts, std::nullopt, localizer_);
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (i > 0) {
      paintedLegend_.push_back(laid(separator, regular, legendColor, x, l.legendBaseline));
      x += QFontMetricsF(regular).horizontalAdvance(separator);
    }
    const QString text = QString::fromStdString(legend[i].text);
    paintedLegend_.push_back(
        laid(text, legend[i].emphasised ? strong : regular, legendColor, x, l.legendBaseline));
    x += QFontMetricsF(strong).horizontalAdvance(text);
  }
}

int WorkRosterCard::heightForWidth(int width) const {
  // Layouts ask again and again for the same width.
  if (width != measuredWidth_) {
    measuredWidth_ = width;
    // A card is painted at the width it was measured at: a measure's layout
    // is kept for the paint, unless the one kept is that of the card's
    // present width (a size hint asked at another width keeps it).
    if (!layout_ ||
        (static_cast<int>(layout_->width) != width && static_cast<int>(layout_->width) != this->width())) {
      layout_ = std::make_unique<Layout>(layoutFor(width));
      paintedWidth_ = -1;
    }
    measuredHeight_ = static_cast<int>(layout_->width == width ? layout_->height : layoutFor(width).height);
  }
  return measuredHeight_;
}

QSize WorkRosterCard::sizeHint() const { return {480, heightForWidth(480)}; }

// The height follows the width (heightForWidth); a narrow width must not set the
// list's minimum height.
QSize WorkRosterCard::minimumSizeHint() const { return {200, 0}; }

QRect WorkRosterCard::calendarRect() const {
  const Layout& l = layoutAt(width());
  if (l.calendarTop < 0) return {};
  return QRectF(QPointF(l.left, l.calendarTop), l.calendarSize).toAlignedRect();
}

WorkRosterCardBackground::Look WorkRosterCard::backgroundLook() const {
  WorkRosterCardBackground::Look look;
  look.fill = theme_.color(theme::glassCardFill);
  if (pointerInside_) look.wash = theme_.color(theme::foreground3);
  look.hairline = theme_.color(theme::hairline);
  if (hasFocus()) look.ring = theme_.tint();
  return look;
}

void WorkRosterCard::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const Layout& l = layoutAt(width());
  background_.paint(painter, rect(), backgroundLook(), devicePixelRatioF());

  if (paintedWidth_ != static_cast<int>(l.width)) preparePainted(l);
  const auto drawAll = [&](const std::vector<PaintedText>& texts) {
    for (const PaintedText& text : texts) {
      painter.setFont(text.font);
      painter.setPen(text.color);
      painter.drawStaticText(text.topLeft, text.text);
    }
  };
  drawAll(painted_);
  const QSize size = l.calendarSize.toSize().expandedTo(QSize(1, 1));
  // (A card the view's edge cuts may not show its calendar at all.)
  if (l.calendarTop >= 0 &&
      event->region().intersects(QRectF(QPointF(l.left, l.calendarTop), QSizeF(size)).toAlignedRect())) {
    // The calendar's hundreds of day numbers are painted once per width
    // and appearance, then reused.
    const qreal ratio = devicePixelRatioF();
    if (calendarPicture_.isNull() || calendarPicture_.size() != size * ratio) {
      calendarPicture_ = QPixmap(size * ratio);
      calendarPicture_.setDevicePixelRatio(ratio);
      calendarPicture_.fill(Qt::transparent);
      QPainter picture(&calendarPicture_);
      picture.setRenderHint(QPainter::Antialiasing);
      picture.setRenderHint(QPainter::TextAntialiasing);
      calendar_.paint(picture, theme_, QPointF(0, 0), l.inner);
    }
    painter.drawPixmap(QPointF(l.left, l.calendarTop), calendarPicture_);
  }
  if (l.stripTop < 0) return;

  // The activity strip: segments from the leading edge, the rest empty.
  painter.save();
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF(l.left, l.stripTop, l.inner, kStripHeight), kStripHeight / 2,
                         kStripHeight / 2);
  painter.setClipPath(capsule);
  double x = l.left;
  for (const HistoryActivityShare& activity : content_.facts.activities) {
    const double w = l.inner * activity.percentage / 100.0;
    painter.fillRect(QRectF(x, l.stripTop, w, kStripHeight),
                     theme_.color(workTypeColors(activity.label).fill));
    x += w;
  }
  painter.restore();

  // The legend, each entry as wide as its emphasised form.
  if (!hovered_) {
    painter.save();
    painter.setClipRect(QRectF(l.left, l.stripTop, l.inner, height()));
    drawAll(paintedLegend_);
    painter.restore();
    return;
  }
  const bool dark = theme_.appearance().dark;
  const QColor legendColor = theme_.color(dark ? theme::tertiaryLabel : theme::mutedInk);
  const ThemeFont& regular = theme_.font(typography::caption);
  const ThemeFont& strong = theme_.font(typography::captionStrong);
  painter.save();
  painter.setClipRect(QRectF(l.left, l.stripTop, l.inner, height()));
  painter.setPen(legendColor);
  x = l.left;
  const auto legend = workStreamLegend(content_.facts, hovered_, localizer_);
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (i > 0) {
      const QString separator = QString::fromUtf8(kWorkStreamLegendSeparator.data(),
                                                  static_cast<qsizetype>(kWorkStreamLegendSeparator.size()));
      painter.setFont(regular.font);
      painter.drawText(QPointF(x, l.legendBaseline), separator);
      x += QFontMetricsF(regular.font).horizontalAdvance(separator);
    }
    const QString text = QString::fromStdString(legend[i].text);
    painter.setFont(legend[i].emphasised ? strong.font : regular.font);
    painter.drawText(QPointF(x, l.legendBaseline), text);
    x += QFontMetricsF(strong.font).horizontalAdvance(text);
  }
  painter.restore();
}

void WorkRosterCard::mouseMoveEvent(QMouseEvent* event) {
  const Layout& l = layoutAt(width());
  std::optional<std::string> hovered = hovered_;
  const QPointF p = event->position();
  std::optional<std::string> under;
  if (l.stripTop >= 0 && p.y() >= l.stripTop && p.y() < l.stripTop + kStripHeight) {
    double x = l.left;
    for (const HistoryActivityShare& activity : content_.facts.activities) {
      const double w = l.inner * activity.percentage / 100.0;
      if (w > 0 && p.x() >= x && p.x() < x + w) {
        under = activity.label;
        break;
      }
      x += w;
    }
  }
  if (under != hovered_) {
    if (hovered_) hovered = workStreamHoverAfterLeave(hovered, *hovered_);
    if (under) hovered = workStreamHoverAfterEnter(*under);
    setHovered(hovered);
  }
  QWidget::mouseMoveEvent(event);
}

void WorkRosterCard::setHovered(std::optional<std::string> hovered) {
  if (hovered == hovered_) return;
  hovered_ = std::move(hovered);
  update();
}

void WorkRosterCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Q_EMIT opened();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void WorkRosterCard::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    Q_EMIT opened();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WorkRosterCard::enterEvent(QEnterEvent* event) {
  pointerInside_ = true;
  update();
  QWidget::enterEvent(event);
}

void WorkRosterCard::leaveEvent(QEvent* event) {
  pointerInside_ = false;
  setHovered(std::nullopt);
  update();
  QWidget::leaveEvent(event);
}

void WorkRosterCard::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void WorkRosterCard::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

// ---- Screen readers: the card is a button; its calendar one element.

namespace {

class WorkCalendarAccessible;

class WorkRosterCardAccessible final : public QAccessibleWidget {
 public:
  explicit WorkRosterCardAccessible(WorkRosterCard* card);
  ~WorkRosterCardAccessible() override;

  int childCount() const override { return card()->calendar().isEmpty() ? 0 : 1; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Help) return QString::fromStdString(workRosterCardHint());
    return QAccessibleWidget::text(t);
  }

  // An assistive tool's activate opens the stream, as a click does.
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      // As Return does: from the card, so the page it opens takes the
      // keyboard from it.
      card()->setFocus(Qt::OtherFocusReason);
      Q_EMIT card()->opened();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

  WorkRosterCard* card() const { return static_cast<WorkRosterCard*>(widget()); }

 private:
  mutable QAccessible::Id calendarId_ = 0;
};

class WorkCalendarAccessible final : public QAccessibleInterface {
 public:
  explicit WorkCalendarAccessible(WorkRosterCard* card) : card_(card) {}
  bool isValid() const override { return !card_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return card_ ? card_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return card_ ? QAccessible::queryAccessibleInterface(card_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!card_ || t != QAccessible::Name) return {};
    return QString::fromStdString(card_->calendar().accessibilityLabel());
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!card_) return {};
    const QRect local = card_->calendarRect();
    return QRect(card_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    if (!card_ || !card_->isVisible()) state.invisible = true;
    return state;
  }

 private:
  QPointer<WorkRosterCard> card_;
};

WorkRosterCardAccessible::WorkRosterCardAccessible(WorkRosterCard* card)
    : QAccessibleWidget(card, QAccessible::Button) {
  addControllingSignal(QStringLiteral("opened()"));
}

WorkRosterCardAccessible::~WorkRosterCardAccessible() {
  if (calendarId_ != 0) QAccessible::deleteAccessibleInterface(calendarId_);
}

QAccessibleInterface* WorkRosterCardAccessible::child(int index) const {
  if (index != 0 || card()->calendar().isEmpty()) return nullptr;
  if (calendarId_ == 0) {
    auto* calendar = new WorkCalendarAccessible(card());
    calendarId_ = QAccessible::registerAccessibleInterface(calendar);
  }
  return QAccessible::accessibleInterface(calendarId_);
}

int WorkRosterCardAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child != nullptr && calendarId_ != 0 && child == QAccessible::accessibleInterface(calendarId_))
    return 0;
  return -1;
}

QAccessibleInterface* workRosterCardFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::WorkRosterCard") && object != nullptr && object->isWidgetType()) {
    return new WorkRosterCardAccessible(static_cast<WorkRosterCard*>(object));
  }
  return nullptr;
}

}  // namespace

void installWorkRosterCardAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(workRosterCardFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
