#include "ui/settings/views/appearance_section_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/components/views/window_accessibility.h"
#include "ui/settings/appearance_page_model.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/theme_palettes.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

HighlightSwatch::HighlightSwatch(LiveTheme& theme, HighlightColor color, QWidget* parent)
    : QRadioButton(parent), theme_(theme), color_(color) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(28, 28);
  setAccessibleName(settingsText(highlightColorName(color)));
  setToolTip(settingsText(highlightColorName(color)));
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

bool HighlightSwatch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void HighlightSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const HighlightPalette palette = highlightPalette(color_);
  const QRectF frame(0, 0, 28, 28);
  if (isChecked()) {
    painter.setPen(QPen(QtTheme::toQColor(palette.ink), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(frame.adjusted(1, 1, -1, -1));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QtTheme::toQColor(palette.accent));
  painter.drawEllipse(QRectF(4, 4, 20, 20));
  if (hasFocus()) {
    QPen focus(theme_.tint(), 1, Qt::DotLine);
    painter.setPen(focus);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

AppearanceSectionView::AppearanceSectionView(LiveTheme& theme, const Localizer& localizer,
                                             AppearanceStore& store, MetaStore meta, SettingsWrite write,
                                             QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      store_(store),
      meta_(meta),
      write_(std::move(write)) {
  using namespace appearance_texts;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(theme_, this);
  layout->addWidget(card);

  // The segmented theme control: three exclusive buttons in one group.
  auto* segments = new QWidget(card);
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(0, 0, 0, 0);
  segmentRow->setSpacing(0);
  auto* themeGroup = new QButtonGroup(segments);
  themeGroup->setExclusive(true);
  for (const auto choice : kAllAppearanceThemes) {
    auto* button = new QPushButton(settingsText(appearanceThemeLabel(choice)), segments);
    button->setCheckable(true);
    button->setAccessibleName(settingsText(appearanceThemeLabel(choice)));
    setAccessibleRadioRole(button);
    themeGroup->addButton(button);
    segmentRow->addWidget(button);
    themes_[static_cast<int>(choice)] = button;
    connect(button, &QPushButton::clicked, this, [this, choice] {
      chooseAppearanceTheme(store_, meta_, write_, choice);
      follow();  // the segment moves only once the store holds the theme
    });
  }
  card->addRow(
      new SettingsField(theme_, QString::fromStdString(localizer_.text(kTheme)), {}, segments, card));
  card->addDivider();

  auto* swatches = new QWidget(card);
  auto* swatchRow = new QHBoxLayout(swatches);
  swatchRow->setContentsMargins(0, 0, 0, 0);
  swatchRow->setSpacing(8);
  for (const auto colour : kAllHighlightColors) {
    auto* swatch = new HighlightSwatch(theme_, colour, swatches);
    swatchRow->addWidget(swatch);
    swatches_[static_cast<int>(colour)] = swatch;
    connect(swatch, &HighlightSwatch::clicked, this, [this, colour] {
      chooseHighlightColor(store_, meta_, write_, colour);
      follow();
    });
  }
  card->addRow(new SettingsField(theme_, QString::fromStdString(localizer_.text(kHighlightColor)),
                                 QString::fromStdString(localizer_.text(kHighlightDescription)), swatches,
                                 card));
  observer_ = store_.addObserver([this] { follow(); });
  // The chosen segment wears the highlight colour.
  auto applyTheme = [this, segments] {
    setPalette(theme_.palette());
    const QPalette palette = theme_.palette();
    segments->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; padding: 3px 14px; background: %2; color: %3; }"
                       "QPushButton:checked { background: %4; border-color: %4; color: white; }"
                       "QPushButton:focus { border: 2px solid %4; }"
                       "QPushButton:checked:focus { border: 2px solid %3; }")
            .arg(theme_.color({ThemeColor::hairline}).name(QColor::HexArgb),
                 palette.color(QPalette::Base).name(), palette.color(QPalette::ButtonText).name(),
                 theme_.tint().name()));
  };
  connect(&theme_, &LiveTheme::changed, this, applyTheme);
  applyTheme();
  follow();
}

AppearanceSectionView::~AppearanceSectionView() { store_.removeObserver(observer_); }

void AppearanceSectionView::follow() {
  for (const auto choice : kAllAppearanceThemes) {
    QPushButton* button = themes_[static_cast<int>(choice)];
    const QSignalBlocker block(button);
    button->setChecked(store_.theme() == choice);
  }
  const QString selected = QString::fromStdString(localizer_.text(appearance_texts::kSelected));
  for (const auto colour : kAllHighlightColors) {
    HighlightSwatch* swatch = swatches_[static_cast<int>(colour)];
    const bool chosen = store_.highlightColor() == colour;
    swatch->setAutoExclusive(false);
    swatch->setChecked(chosen);
    swatch->setAutoExclusive(true);
    swatch->setAccessibleDescription(chosen ? selected : QString());
    swatch->update();
  }
}

}  // namespace orlune
