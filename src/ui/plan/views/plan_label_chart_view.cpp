#include "ui/plan/views/plan_label_chart_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "ui/components/views/qt_paths.h"
#include "ui/plan/views/craft_view_parts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

constexpr int kChartInset = 12;
constexpr int kChartSpacing = 8;
constexpr double kChartRadius = 10;
constexpr double kChartBarHeight = 8;
constexpr double kChartRowSpacing = 2;

QString chartText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class PlanLabelChartHeadingAccessible final : public QAccessibleWidget {
 public:
  PlanLabelChartHeadingAccessible(PlanLabelChartHeading* heading, const QString& collapsed,
                                  const QString& expanded)
      : QAccessibleWidget(heading, QAccessible::Button),
        heading_(heading),
        collapsed_(collapsed),
        expanded_(expanded) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value || t == QAccessible::Description)
      return heading_->isCollapsed() ? collapsed_ : expanded_;
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) heading_->click();
  }

 private:
  PlanLabelChartHeading* heading_;
  QString collapsed_;
  QString expanded_;
};

QAccessibleInterface* planLabelChartAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("orlune::PlanLabelChartHeading")) {
    auto* heading = static_cast<PlanLabelChartHeading*>(object);
    return new PlanLabelChartHeadingAccessible(heading, heading->property("spokenCollapsed").toString(),
                                               heading->property("spokenExpanded").toString());
  }
  if (className == QLatin1String("orlune::PlanLabelChartRowView")) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
  }
  return nullptr;
}

}  // namespace

void installPlanLabelChartAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(planLabelChartAccessibleFactory);
    return true;
  }();
  (void)installed;
}

PlanLabelChartHeading::PlanLabelChartHeading(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), localizer_(localizer) {
  installPlanLabelChartAccessibility();
  setProperty("spokenCollapsed",
              chartText(localizer_.text({"Collapsed", "Collapsed", "Plan label chart, VoiceOver: folded"})));
  setProperty("spokenExpanded",
              chartText(localizer_.text({"Expanded", "Expanded", "Plan label chart, VoiceOver: open"})));
  setText(chartText(localizer_.text({"By label", "By label", "Plan label chart heading"})));
  setAccessibleName(text());
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PlanLabelChartHeading::setCollapsed(bool collapsed) {
  if (collapsed == collapsed_) return;
  collapsed_ = collapsed;
  turn_ = collapsed ? 1 : 0;
  QAccessibleValueChangeEvent event(this, property(collapsed ? "spokenCollapsed" : "spokenExpanded"));
  QAccessible::updateAccessibility(&event);
  update();
}

void PlanLabelChartHeading::setChevronTurn(double turn) {
  turn = std::clamp(turn, 0.0, 1.0);
  if (turn == turn_) return;
  turn_ = turn;
  update();
}

QSize PlanLabelChartHeading::sizeHint() const {
  return {200, static_cast<int>(std::ceil(theme_.font(typography::bodyStrong).naturalLineHeight))};
}

void PlanLabelChartHeading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool contrast = theme_.appearance().increasedContrast;
  const ThemeFont& font = theme_.font(typography::bodyStrong);
  painter.setFont(font.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::primary, contrast)));
  painter.drawText(QPointF(0, (height() - font.naturalLineHeight) / 2 + font.ascent), text());
  const int side = static_cast<int>(std::lround(theme_.font(typography::caption).scaledSize));
  const QPixmap& chevron =
      theme_.qt().icon(IconGlyph::chevronDown, theme_.color(textRoleColor(TextRole::secondary, contrast)),
                       side, devicePixelRatioF());
  if (!chevron.isNull()) {
    painter.save();
    painter.translate(width() - side / 2.0, height() / 2.0);
    painter.rotate(-90 * turn_);
    painter.drawPixmap(QRectF(-side / 2.0, -side / 2.0, side, side), chevron, QRectF(chevron.rect()));
    painter.restore();
  }
  if (hasFocus()) {
    painter.setPen(QPen(theme_.color(theme::selectionFill), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(-2, -1, 1, 0), 4, 4);
  }
}

PlanLabelChartRowView::PlanLabelChartRowView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  installPlanLabelChartAccessibility();
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PlanLabelChartRowView::setRow(PlanLabelChartModel::Row row, std::int64_t scaleMs) {
  row_ = std::move(row);
  scaleMs_ = std::max<std::int64_t>(scaleMs, 1);
  // The joint is not localised.
  setAccessibleName(chartText(row_.name + ", " + row_.spokenValue));
  updateGeometry();
  update();
}

int PlanLabelChartRowView::heightForWidth(int width) const {
  const ThemeFont& name = theme_.font(typography::captionStrong);
  const ThemeFont& value = theme_.font(typography::caption);
  const QFontMetricsF valueMetrics(value.font);
  const double nameWidth = std::max(width - valueMetrics.horizontalAdvance(chartText(row_.value)) - 8, 1.0);
  const QFontMetricsF nameMetrics(name.font);
  const QRectF bounds = nameMetrics.boundingRect(
      QRectF(0, 0, nameWidth, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, chartText(row_.name));
  const double lines = std::clamp(std::ceil(bounds.height() / nameMetrics.lineSpacing()), 1.0, 2.0);
  return static_cast<int>(std::ceil(lines * name.naturalLineHeight + kChartRowSpacing + kChartBarHeight));
}

QSize PlanLabelChartRowView::sizeHint() const { return {276, heightForWidth(276)}; }

void PlanLabelChartRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool contrast = theme_.appearance().increasedContrast;
  const ThemeFont& name = theme_.font(typography::captionStrong);
  const ThemeFont& value = theme_.font(typography::caption);
  const QString valueText = chartText(row_.value);
  QFont valueFont = value.font;
  valueFont.setStyleHint(valueFont.styleHint());
  const QFontMetricsF valueMetrics(valueFont);
  const double valueWidth = valueMetrics.horizontalAdvance(valueText);
  const double barTop = height() - kChartBarHeight;
  painter.setFont(valueFont);
  painter.setPen(theme_.color(textRoleColor(TextRole::secondary, contrast)));
  painter.drawText(QPointF(width() - valueWidth, name.ascent), valueText);
  // The name: at most two lines, plain text.
  painter.setFont(name.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::primary, contrast)));
  const double nameWidth = std::max(width() - valueWidth - 8, 1.0);
  const QFontMetricsF nameMetrics(name.font);
  const QRectF nameBox(0, 0, nameWidth, std::max(barTop - kChartRowSpacing, name.naturalLineHeight));
  const QString elided = nameMetrics.elidedText(chartText(row_.name), Qt::ElideRight, nameWidth * 2 - 4);
  painter.drawText(nameBox, Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, elided);

  const double w = width();
  const double radius = kChartBarHeight / 2;
  auto capsule = [&](double width, const QColor& colour) {
    if (width <= 0) return;
    painter.fillPath(
        continuousRoundedRectPath(QRectF(0, barTop, width, kChartBarHeight), std::min(radius, width / 2)),
        colour);
  };
  capsule(w, theme_.color(ColorRef{theme::foreground.color, 0.08}));
  const double planned = w * static_cast<double>(row_.plannedMs) / static_cast<double>(scaleMs_);
  capsule(planned, theme_.color(ColorRef{theme::selectionFill.color, 0.35}));
  const double done = row_.plannedMs < 1
                          ? 0
                          : planned * static_cast<double>(row_.doneMs) / static_cast<double>(row_.plannedMs);
  capsule(std::clamp(done, 0.0, planned), theme_.color(theme::selectionFill));
}

PlanLabelChartView::PlanLabelChartView(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer) {
  setObjectName(QStringLiteral("planLabelChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kChartInset, kChartInset, kChartInset, kChartInset);
  column->setSpacing(kChartSpacing);
  heading_ = new PlanLabelChartHeading(theme_, localizer_, this);
  connect(heading_, &QAbstractButton::clicked, this, [this] { toggleCollapsed(); });
  column->addWidget(heading_);
  fold_ = new QVariantAnimation(this);
  fold_->setEasingCurve(LiveTheme::easing(theme::quickAnimation));
  connect(fold_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { showOpenness(value.toDouble()); });
  connect(fold_, &QVariantAnimation::finished, this, [this] { showOpenness(shownCollapsed_ ? 0 : 1); });
  content_ = new QWidget(this);
  contentLayout_ = new QVBoxLayout(content_);
  contentLayout_->setContentsMargins(0, 0, 0, 0);
  contentLayout_->setSpacing(kChartSpacing);
  caption_ = craftLabel(theme_, typography::caption, content_);
  contentLayout_->addWidget(caption_);
  column->addWidget(content_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto paintTexts = [this] {
    craftSetLabelColor(
        caption_, theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast)));
    update();
  };
  paintTexts();
  connect(&theme_, &LiveTheme::changed, this, paintTexts);
  rebuild();
}

bool PlanLabelChartView::isCollapsed() const {
  return folding_.isBound() ? folding_.collapsed() : localCollapsed_;
}

void PlanLabelChartView::setFolding(PlanLabelChartFolding folding) {
  folding_ = std::move(folding);
  refreshFolding();
}

void PlanLabelChartView::refreshFolding() {
  const bool collapsed = isCollapsed();
  heading_->setCollapsed(collapsed);
  if (collapsed == shownCollapsed_ &&
      (fold_->state() == QAbstractAnimation::Running || !content_->isHidden() != collapsed)) {
    return;  // already there or on its way
  }
  const bool wasCollapsed = shownCollapsed_;
  shownCollapsed_ = collapsed;
  const int duration = theme_.animationMs(theme::quickAnimation);
  // A card the user cannot see, or one asked to keep still, changes at once.
  if (duration <= 0 || !isVisible() || wasCollapsed == collapsed) {
    fold_->stop();
    showOpenness(collapsed ? 0 : 1);
    return;
  }
  // From where a running fold has got to, so a second click turns it back.
  const double from = fold_->state() == QAbstractAnimation::Running ? fold_->currentValue().toDouble()
                                                                    : (collapsed ? 1.0 : 0.0);
  fold_->stop();
  fold_->setDuration(
      std::max(1, static_cast<int>(std::lround(duration * std::abs((collapsed ? 0.0 : 1.0) - from)))));
  fold_->setStartValue(from);
  fold_->setEndValue(collapsed ? 0.0 : 1.0);
  showOpenness(from);
  fold_->start();
}

bool PlanLabelChartView::isFolding() const { return fold_->state() == QAbstractAnimation::Running; }

void PlanLabelChartView::showOpenness(double openness) {
  openness = std::clamp(openness, 0.0, 1.0);
  heading_->setChevronTurn(1 - openness);
  if (openness > 0 && openness < 1) {
    // The content keeps its layout and fades; the card takes its new height
    // when the fade ends.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(content_->graphicsEffect());
    if (fade == nullptr) {
      fade = new QGraphicsOpacityEffect(content_);
      content_->setGraphicsEffect(fade);
    }
    fade->setOpacity(openness);
    content_->setVisible(true);
    return;
  }
  if (content_->graphicsEffect() != nullptr) content_->setGraphicsEffect(nullptr);
  content_->setVisible(openness >= 1);
  updateGeometry();
}

void PlanLabelChartView::toggleCollapsed() {
  if (folding_.isBound()) {
    folding_.setCollapsed(!folding_.collapsed());
  } else {
    localCollapsed_ = !localCollapsed_;
  }
  refreshFolding();
}

void PlanLabelChartView::setModel(PlanLabelChartModel model) {
  if (model == model_ && !rows_.empty()) return;
  model_ = std::move(model);
  rebuild();
}

void PlanLabelChartView::rebuild() {
  for (PlanLabelChartRowView* row : rows_) delete row;
  rows_.clear();
  if (model_.rows.empty()) {
    caption_->setText(chartText(localizer_.text(
        {"Nothing on this week has a label yet. Right-click a block on the calendar to give it one.",
         "Nothing on this week has a label yet. Right-click a block on the calendar to give it one.",
         "Plan label chart, empty"})));
  } else {
    caption_->setText(chartText(planLabelChartCaption(model_.tense, localizer_)));
    std::int64_t scale = 1;
    for (const auto& row : model_.rows) scale = std::max(scale, row.plannedMs);
    for (const auto& row : model_.rows) {
      auto* view = new PlanLabelChartRowView(theme_, content_);
      view->setRow(row, scale);
      contentLayout_->addWidget(view);
      rows_.push_back(view);
    }
  }
  refreshFolding();
}

void PlanLabelChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF card(rect());
  painter.fillPath(continuousRoundedRectPath(card, kChartRadius), theme_.color(theme::glassCardFill));
  painter.setPen(QPen(theme_.color(theme::glassHairline), 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRectPath(card.adjusted(0.25, 0.25, -0.25, -0.25), kChartRadius - 0.25));
}

}  // namespace orlune
