#include "ui/components/views/control_pill.h"

#include <QAccessible>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <string>
#include <vector>

#include "ui/components/control_pill_layout.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

using ControlPillViewLayout = ControlPillLayout;

constexpr int kControlPillChevronSide = 12;

// Qt reads "&" in a menu text as a shortcut marker.
QString controlPillMenuText(const QString& label) {
  QString text = label;
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

}  // namespace

ControlPill::ControlPill(LiveTheme& theme, QStringList labels, int selected, QWidget* parent)
    : QToolButton(parent), theme_(theme), labels_(std::move(labels)), menu_(new QMenu(this)) {
  selected_ = (selected >= 0 && selected < labels_.size()) ? selected : 0;
  setPopupMode(QToolButton::InstantPopup);
  setMenu(menu_);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
  PointingHandCursor::install(this);
  rebuildMenu();
  refreshAccessibleName();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void ControlPill::setTitle(const QString& title) {
  title_ = title;
  refreshAccessibleName();
  updateGeometry();
  update();
}

void ControlPill::setIcon(std::optional<IconGlyph> icon) {
  icon_ = icon;
  refreshAccessibleName();
  updateGeometry();
  update();
}

void ControlPill::setSelected(int index) {
  if (index < 0 || index >= labels_.size() || index == selected_) return;
  selected_ = index;
  unlisted_.clear();
  rebuildMenu();
  refreshAccessibleName();
  update();
}

void ControlPill::showUnlisted(const QString& label) {
  selected_ = -1;
  unlisted_ = label;
  rebuildMenu();
  refreshAccessibleName();
  updateGeometry();
  update();
}

QString ControlPill::currentLabel() const {
  if (selected_ < 0) return unlisted_;
  return labels_.isEmpty() ? QString() : labels_.at(selected_);
}

void ControlPill::rebuildMenu() {
  menu_->clear();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(labels_.size()));
  for (const QString& label : labels_) names.push_back(label.toStdString());
  auto* group = new QActionGroup(menu_);
  group->setExclusive(true);
  const auto items =
      controlPillMenuItems(names, selected_ < 0 ? names.size() : static_cast<std::size_t>(selected_));
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* action = menu_->addAction(controlPillMenuText(labels_.at(static_cast<int>(i))));
    action->setCheckable(true);
    action->setChecked(items[i].checked);
    group->addAction(action);
    const int index = static_cast<int>(i);
    connect(action, &QAction::triggered, this, [this, index] {
      if (index == selected_ && !reportsRepeatedChoice_) return;
      setSelected(index);
      Q_EMIT chosen(index);
    });
  }
}

void ControlPill::refreshAccessibleName() {
  const QString value = currentLabel();
  setAccessibleName(!icon_ && !title_.isEmpty() ? title_ + QLatin1Char(' ') + value : value);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

int ControlPill::valueWidth() const {
  const QFontMetricsF metrics(theme_.font(typography::caption).font);
  std::vector<std::string> alternatives;
  for (const QString& label : labels_) alternatives.push_back(label.toStdString());
  if (selected_ < 0) alternatives.push_back(unlisted_.toStdString());
  const double width = steadyTextWidth(
      currentLabel().toStdString(), alternatives,
      [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); });
  return static_cast<int>(std::ceil(width));
}

QSize ControlPill::sizeHint() const {
  const ThemeFont& font = theme_.font(typography::caption);
  const QFontMetricsF metrics(font.font);
  double width = ControlPillViewLayout::kSidePadding * 2 + valueWidth() + ControlPillViewLayout::kSpacing +
                 kControlPillChevronSide;
  switch (controlPillLead(icon_.has_value(), !title_.isEmpty())) {
    case ControlPillLead::icon:
      width += ControlPillViewLayout::kIconSide + ControlPillViewLayout::kSpacing;
      break;
    case ControlPillLead::title:
      width += std::ceil(metrics.horizontalAdvance(title_)) + ControlPillViewLayout::kSpacing;
      break;
    case ControlPillLead::none:
      break;
  }
  const double line =
      std::max({font.lineStep(), ControlPillViewLayout::kIconSide, double(kControlPillChevronSide)});
  return {static_cast<int>(std::ceil(width)),
          static_cast<int>(std::ceil(line + ControlPillViewLayout::kVerticalPadding * 2))};
}

void ControlPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect());
  const bool increased = theme_.appearance().increasedContrast;
  QPainterPath capsule;
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  painter.fillPath(capsule, theme_.color(isDown() || underMouse() ? theme::foreground8 : theme::foreground5));
  if (hasFocus()) {
    QPen ring(controlFocusRing(theme_), 2);
    painter.setPen(ring);
    painter.drawPath(capsule);
  }

  const ThemeFont& font = theme_.font(typography::caption);
  const QFontMetricsF metrics(font.font);
  const QColor primary = theme_.color(textRoleColor(TextRole::primary, increased));
  const QColor tertiary = theme_.color(textRoleColor(TextRole::tertiary, increased));
  const double centerY = bounds.height() / 2;
  const double baseline = centerY + (metrics.ascent() - metrics.descent()) / 2;
  double x = ControlPillViewLayout::kSidePadding;
  painter.setFont(font.font);
  const double ratio = devicePixelRatioF();
  switch (controlPillLead(icon_.has_value(), !title_.isEmpty())) {
    case ControlPillLead::icon: {
      const QPixmap& picture =
          theme_.qt().icon(*icon_, primary, static_cast<int>(ControlPillViewLayout::kIconSide), ratio);
      painter.drawPixmap(QRectF(x, centerY - ControlPillViewLayout::kIconSide / 2,
                                ControlPillViewLayout::kIconSide, ControlPillViewLayout::kIconSide),
                         picture, QRectF(picture.rect()));
      x += ControlPillViewLayout::kIconSide + ControlPillViewLayout::kSpacing;
      break;
    }
    case ControlPillLead::title:
      painter.setPen(tertiary);
      painter.drawText(QPointF(x, baseline), title_);
      x += std::ceil(metrics.horizontalAdvance(title_)) + ControlPillViewLayout::kSpacing;
      break;
    case ControlPillLead::none:
      break;
  }
  painter.setPen(primary);
  painter.drawText(QPointF(x, baseline), currentLabel());
  x += valueWidth() + ControlPillViewLayout::kSpacing;
  const QPixmap& chevron = theme_.qt().icon(IconGlyph::chevronDown, tertiary, kControlPillChevronSide, ratio);
  painter.drawPixmap(
      QRectF(x, centerY - kControlPillChevronSide / 2.0, kControlPillChevronSide, kControlPillChevronSide),
      chevron, QRectF(chevron.rect()));
}

bool ControlPill::event(QEvent* event) {
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  return QToolButton::event(event);
}

void ControlPill::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                     (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
  if (opens) {
    showMenu();
    return;
  }
  QToolButton::keyPressEvent(event);
}

}  // namespace orlune
