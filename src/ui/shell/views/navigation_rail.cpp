#include "ui/shell/views/navigation_rail.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

RailButton::Look railLookOf(const std::string& label, ColorRef text, bool selected, bool badge,
                            ColorRef badgeColor, std::optional<ColorRef> background,
                            const std::string& spoken) {
  RailButton::Look look;
  look.label = QString::fromStdString(label);
  look.textColor = text;
  look.isSelected = selected;
  look.showsBadge = badge;
  look.badgeColor = badgeColor;
  look.background = background;
  look.spokenValue = QString::fromStdString(spoken);
  return look;
}

}  // namespace

NavigationRail::NavigationRail(LiveTheme& theme, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), theme_(theme), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("navigationRail"));
  setAccessibleName(QStringLiteral("Navigation"));
  for (const HistoryPrimarySection section : kHistoryPrimarySections) {
    auto* button = new RailButton(RailButton::Kind::primary, theme_, this);
    button->setObjectName(
        QString::fromLatin1(rawValue(section).data(), static_cast<int>(rawValue(section).size())));
    connect(button, &QAbstractButton::clicked, this, [this, section] {
      const std::string today = callbacks_.today ? callbacks_.today() : std::string();
      if (const auto target = railPrimaryTarget(section, input_.selection, today)) {
        if (callbacks_.onSelect) callbacks_.onSelect(*target);
      }
    });
    primary_.push_back(button);
  }
  settings_ = new RailButton(RailButton::Kind::settings, theme_, this);
  settings_->setObjectName(QStringLiteral("settings"));
  connect(settings_, &QAbstractButton::clicked, this, [this] {
    if (callbacks_.onToggleSettings) callbacks_.onToggleSettings();
  });
  for (const SettingsSection& section : railSettingsSections()) {
    auto* button = new RailButton(RailButton::Kind::section, theme_, this);
    button->setObjectName(
        QString::fromLatin1(rawValue(section.body).data(), static_cast<int>(rawValue(section.body).size())));
    // A folded row is still named for whoever lists the rail's children.
    RailButton::Look folded;
    folded.label = QString::fromStdString(section.label);
    button->setLook(folded);
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [this, section] {
      if (railSectionTapSelects(section, input_.settingsSection) && callbacks_.onSelectSettingsSection) {
        callbacks_.onSelectSettingsSection(section);
      }
    });
    connect(button, &RailButton::hoverEntered, this, [this, body = section.body] {
      hovered_ = railHoverEntered(body);
      rebuild();
    });
    connect(button, &RailButton::hoverLeft, this, [this, body = section.body] {
      hovered_ = railHoverLeft(hovered_, body);
      rebuild();
    });
    sections_.push_back(button);
  }
  unfold_.setStartValue(0.0);
  unfold_.setEndValue(1.0);
  connect(&unfold_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setUnfolded(value.toReal()); });
  connect(&unfold_, &QVariantAnimation::finished, this,
          [this] { setUnfolded(model_.isSettings ? 1.0 : 0.0); });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    layoutItems();
    update();
  });
  rebuild();
  setUnfolded(model_.isSettings ? 1.0 : 0.0);
}

void NavigationRail::setInput(const HistorySelection& selection, const SettingsSection& settingsSection,
                              bool hasUncategorized) {
  const bool wasSettings = model_.isSettings;
  input_.selection = selection;
  input_.settingsSection = settingsSection;
  input_.hasUncategorized = hasUncategorized;
  rebuild();
  if (model_.isSettings == wasSettings) return;
  const int duration = theme_.animationMs(theme::standardAnimation);
  unfold_.stop();
  if (duration <= 0) {
    setUnfolded(model_.isSettings ? 1.0 : 0.0);
    return;
  }
  unfold_.setDuration(duration);
  unfold_.setEasingCurve(LiveTheme::easing(theme::standardAnimation));
  unfold_.setStartValue(unfolded_);
  unfold_.setEndValue(model_.isSettings ? 1.0 : 0.0);
  unfold_.start();
}

void NavigationRail::rebuild() {
  input_.hoveredSection = hovered_;
  // Looked up once and kept for the life of the process.
  static const std::string badge = Localizer().text(kRailUncategorizedBadgeText);
  model_ = NavigationRailModel::make(input_, badge);
  applyModel();
}

void NavigationRail::applyModel() {
  for (std::size_t i = 0; i < primary_.size(); ++i) {
    const auto& item = model_.primaryItems[i];
    primary_[i]->setLook(railLookOf(item.label, item.textColor, item.isSelected, false, theme::selectionFill,
                                    std::nullopt, ""));
  }
  const auto& s = model_.settings;
  settings_->setLook(railLookOf(s.label, s.textColor, s.isSelected, s.showsBadge, s.badgeColor, std::nullopt,
                                s.accessibilityValue));
  // Folded rows keep their last look while they fade away.
  for (std::size_t i = 0; i < model_.sectionRows.size() && i < sections_.size(); ++i) {
    const auto& row = model_.sectionRows[i];
    sections_[i]->setLook(railLookOf(row.section.label, row.textColor, row.isSelected, row.showsBadge,
                                     row.badgeColor, row.background, row.accessibilityValue));
  }
}

void NavigationRail::setUnfolded(qreal progress) {
  unfolded_ = progress;
  const bool shown = progress > 0;
  for (RailButton* button : sections_) {
    button->setPresence(progress);
    // Folded sections leave the keyboard's and the screen reader's way.
    if (button->isVisible() != shown) button->setVisible(shown);
  }
  layoutItems();
}

QSize NavigationRail::sizeHint() const { return {NavigationRailMetrics::width, 700}; }
QSize NavigationRail::minimumSizeHint() const { return {NavigationRailMetrics::width, 0}; }

void NavigationRail::layoutItems() {
  using M = NavigationRailMetrics;
  const int x = M::horizontalPadding;
  const int w = std::max(width() - 2 * M::horizontalPadding, 0);
  int y = M::topPadding;
  for (RailButton* button : primary_) {
    const int h = button->itemHeight();
    button->setGeometry(QRect(x, y, w, h).marginsAdded(button->focusRingRoom()));
    y += h + M::primarySpacing;
  }
  // The Settings block hangs from the bottom: its sections' list, when
  // shown, pushes SETTINGS up as it unfolds and slides in from below.
  int listHeight = 0;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    listHeight += sections_[i]->itemHeight() + (i > 0 ? M::sectionSpacing : 0);
  }
  const int bottom = height() - M::bottomPadding;
  const qreal open = unfolded_;
  const int listTop = bottom - listHeight;
  const int settingsHeight = settings_->itemHeight();
  const int settingsTop =
      static_cast<int>(std::lround(bottom - settingsHeight - open * (listHeight + M::settingsSpacing)));
  settings_->setGeometry(QRect(x, settingsTop, w, settingsHeight).marginsAdded(settings_->focusRingRoom()));
  const int slide = static_cast<int>(std::lround((1 - open) * listHeight));
  int rowY = listTop + slide;
  for (RailButton* button : sections_) {
    const int h = button->itemHeight();
    button->setGeometry(QRect(x, rowY, w, h).marginsAdded(button->focusRingRoom()));
    rowY += h + M::sectionSpacing;
  }
}

void NavigationRail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutItems();
}

void NavigationRail::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), theme_.color(theme::contentFill));
}

}  // namespace orlune
