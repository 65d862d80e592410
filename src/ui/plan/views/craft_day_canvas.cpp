#include "ui/plan/views/craft_day_canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "base/unicode_text.h"
#include "ui/components/views/qt_paths.h"
#include "ui/plan/craft_hour_marks.h"
#include "ui/plan/craft_voice_over.h"
#include "ui/plan/views/craft_block_labelling.h"
#include "ui/plan/views/craft_canvas_block_painter.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

QString craftDayText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRectF craftDayRect(const RectF& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

class CraftDayCanvasAccessible final : public QAccessibleWidget {
 public:
  explicit CraftDayCanvasAccessible(CraftDayCanvas* canvas)
      : QAccessibleWidget(canvas, QAccessible::Section), canvas_(canvas) {}

  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QStringList actionNames() const override {
    if (canvas_->labelling() == nullptr) return {};
    return canvas_->labelling()->dayActionNames(canvas_->day());
  }
  void doAction(const QString& name) override {
    if (canvas_->labelling() != nullptr) canvas_->labelling()->runDayAction(canvas_->day(), name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  CraftDayCanvas* canvas_;
};

QAccessibleInterface* craftDayCanvasAccessibleFactory(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() && className == QLatin1String("orlune::CraftDayCanvas")) {
    return new CraftDayCanvasAccessible(static_cast<CraftDayCanvas*>(object));
  }
  return nullptr;
}

}  // namespace

void installCraftDayCanvasAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(craftDayCanvasAccessibleFactory);
    return true;
  }();
  (void)installed;
}

CraftDayCanvas::CraftDayCanvas(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      blocks_(std::make_unique<CraftCanvasBlockPainter>(theme, localizer)) {
  installCraftDayCanvasAccessibility();
  setFocusPolicy(Qt::TabFocus);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
  swap_ = new QVariantAnimation(this);
  swap_->setStartValue(0.0);
  swap_->setEndValue(1.0);
  swap_->setEasingCurve(LiveTheme::easing(theme::quickAnimation));
  connect(swap_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    swapProgress_ = value.toDouble();
    update();
  });
  connect(swap_, &QVariantAnimation::finished, this, [this] {
    swapProgress_ = 1;
    outgoing_ = QPixmap();
    update();
  });
  relayout();
}

CraftDayCanvas::~CraftDayCanvas() = default;

bool CraftDayCanvas::isSwapping() const { return swap_->state() == QAbstractAnimation::Running; }

void CraftDayCanvas::setDay(CraftCanvasDayModel day, double minimumTimedHeight) {
  if (day == day_ && minimumTimedHeight == minimumTimedHeight_) return;
  const int duration = theme_.animationMs(theme::quickAnimation);
  if (day.day != day_.day && !day_.day.empty() && !day.day.empty() && duration > 0 && isVisible() &&
      width() > 0 && height() > 0) {
    // The card as it stands (mid-swap included) fades out under the new day.
    swap_->stop();
    outgoing_ = grab();
    swapProgress_ = 0;
    swap_->setDuration(duration);
    swap_->start();
  }
  day_ = std::move(day);
  minimumTimedHeight_ = minimumTimedHeight;
  const QString summary = craftDayText(craftVoiceOverDaySummary(day_, localizer_));
  if (accessibleName() != summary) {
    setAccessibleName(summary);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  relayout();
  updateGeometry();
  update();
}

void CraftDayCanvas::relayout() {
  layoutWidth_ = width();
  layout_ = CraftDayCanvasLayout::make(day_, layoutWidth_, minimumTimedHeight_);
}

int CraftDayCanvas::heightForWidth(int) const {
  // The height depends on the day only: the width moves tiles sideways.
  return static_cast<int>(std::ceil(layout_.height));
}

QSize CraftDayCanvas::sizeHint() const { return {480, heightForWidth(480)}; }
QSize CraftDayCanvas::minimumSizeHint() const { return {0, heightForWidth(0)}; }

void CraftDayCanvas::resizeEvent(QResizeEvent*) { relayout(); }

const CraftCanvasBlockModel* CraftDayCanvas::blockAt(const QPointF& point) const {
  for (auto tile = layout_.timed.rbegin(); tile != layout_.timed.rend(); ++tile) {
    const QRectF frame = craftDayRect(tile->frame).intersected(craftDayRect(layout_.blockArea));
    if (frame.contains(point)) return tile->block;
  }
  for (const CraftDayCanvasTile& tile : layout_.allDay) {
    if (craftDayRect(tile.frame).contains(point)) return tile.block;
  }
  return nullptr;
}

void CraftDayCanvas::contextMenuEvent(QContextMenuEvent* event) {
  if (labelling_ == nullptr) return;
  QMenu menu(this);
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // From the keyboard no tile is under a pointer: the card offers the
    // day's labelling actions, one per block that can carry a label.
    for (const QString& name : labelling_->dayActionNames(day_)) {
      QAction* action = menu.addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
      connect(action, &QAction::triggered, this, [this, name] { labelling_->runDayAction(day_, name); });
    }
  } else {
    const CraftCanvasBlockModel* block = blockAt(event->pos());
    if (block == nullptr || !block->blockKey) return;
    labelling_->fillBlockMenu(menu, *block->blockKey, *block);
  }
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void CraftDayCanvas::paintEvent(QPaintEvent*) {
  if (layoutWidth_ != width()) relayout();
  QPainter painter(this);
  if (swapProgress_ < 1 && !outgoing_.isNull()) {
    constexpr double kSwapSlide = 8;
    painter.setOpacity(1 - swapProgress_);
    painter.drawPixmap(QPointF(0, 0), outgoing_);
    painter.setOpacity(swapProgress_);
    painter.translate(kSwapSlide * (1 - swapProgress_), 0);
  }
  paintDay(painter);
}

void CraftDayCanvas::paintDay(QPainter& painter) {
  const ColorAppearance appearance = theme_.appearance();
  const bool contrast = appearance.increasedContrast;
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double radius = CraftDayCanvasLayout::kCornerRadius;
  const QRectF card(0, 0, width(), layout_.height);
  painter.fillPath(continuousRoundedRectPath(card, radius), theme_.color(theme::glassCardFill));

  // The heading.
  const ThemeFont& small = theme_.font(typography::label);
  const ThemeFont& date = theme_.font(typography::headline);
  const QRectF heading = craftDayRect(layout_.heading);
  painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, contrast)));
  painter.setFont(small.font);
  const QFontMetricsF smallMetrics(small.font);
  painter.drawText(
      QPointF(heading.left(), heading.top() + small.ascent),
      smallMetrics.elidedText(craftDayText(toUppercase(day_.weekday)), Qt::ElideRight, heading.width()));
  painter.setPen(theme_.color(textRoleColor(TextRole::primary, contrast)));
  painter.setFont(date.font);
  const QFontMetricsF dateMetrics(date.font);
  painter.drawText(QPointF(heading.left(), heading.top() + small.naturalLineHeight + 1 + date.ascent),
                   dateMetrics.elidedText(craftDayText(day_.date), Qt::ElideRight, heading.width()));

  for (const CraftDayCanvasTile& tile : layout_.allDay) {
    blocks_->paint(painter, craftDayRect(tile.frame), *tile.block, false, false, appearance);
  }

  // The time rail and the hour grid.
  const QRectF rail = craftDayRect(layout_.rail);
  const QRectF area = craftDayRect(layout_.blockArea);
  const ThemeFont& hours = theme_.font(typography::caption);
  const QFontMetricsF hourMetrics(hours.font);
  painter.setFont(hours.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, contrast)));
  const QColor hairline = theme_.color(theme::hairline);
  for (const CraftHourMark& mark : craftHourMarks(layout_.timeline, area.height())) {
    painter.fillRect(
        QRectF(area.left(), area.top() + mark.lineY, area.width(), CraftHourMark::kLineThickness), hairline);
    const QString text = craftDayText(mark.label);
    const double textWidth = hourMetrics.horizontalAdvance(text);
    painter.drawText(QRectF(rail.left() + CraftHourMark::kLabelCentreX - textWidth / 2,
                            rail.top() + mark.labelCentreY - hours.naturalLineHeight / 2, textWidth,
                            hours.naturalLineHeight),
                     Qt::AlignCenter | Qt::TextDontClip, text);
  }

  painter.save();
  painter.setClipRect(area);
  for (const CraftDayCanvasTile& tile : layout_.timed) {
    blocks_->paint(painter, craftDayRect(tile.frame), *tile.block, tile.condensed, tile.markerOnly,
                   appearance);
  }
  painter.restore();

  const double border = 0.5;
  painter.setPen(QPen(theme_.color(theme::glassHairline), border));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card, radius));
  if (hasFocus()) {
    painter.setPen(QPen(theme_.color(theme::selectionFill), 2));
    painter.drawPath(continuousRoundedRectPath(card.adjusted(1, 1, -1, -1), radius - 1));
  }
}

}  // namespace orlune
