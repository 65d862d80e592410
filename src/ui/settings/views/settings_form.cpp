#include "ui/settings/views/settings_form.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/views/clamped_text.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

constexpr int kRowInsetX = 16;
constexpr int kRowInsetY = 8;
constexpr int kLabelSpacing = 12;
constexpr int kDescriptionLines = 1000;

}  // namespace

SettingsField::SettingsField(LiveTheme& theme, const QString& label, const QString& description,
                             QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kRowInsetX, kRowInsetY, kRowInsetX, kRowInsetY);
  row->setSpacing(kLabelSpacing);
  if (!label.isEmpty()) {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    label_ = new ClampedText(theme, typography::bodyStrong, TextRole::primary, 2, this);
    label_->setText(label);
    column->addWidget(label_);
    if (!description.isEmpty()) {
      description_ = new ClampedText(theme, typography::body, TextRole::secondary, kDescriptionLines, this);
      description_->setText(description);
      column->addWidget(description_);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
  } else {
    row->addStretch(1);
  }
  if (control_ != nullptr) {
    control_->setParent(this);
    // A one-line label sits level with its control; a described row keeps
    // the control at the top.
    row->addWidget(control_, 0, description_ != nullptr ? Qt::AlignTop : Qt::AlignVCenter);
    // A button that says what it does ("Reset ID", "Show") is read by its
    // own words, with the row's label and description after them; any
    // other control is read by the row's label.
    auto* button = qobject_cast<QAbstractButton*>(control_);
    if (button != nullptr && !button->text().isEmpty() && !label.isEmpty()) {
      control_->setAccessibleDescription(description.isEmpty() ? label
                                                               : label + QStringLiteral(". ") + description);
    } else {
      if (!label.isEmpty()) control_->setAccessibleName(label);
      if (!description.isEmpty() && !label.isEmpty()) control_->setAccessibleDescription(description);
    }
  }
}

void SettingsField::setDescription(const QString& description) {
  if (description_ != nullptr) description_->setText(description);
  if (control_ != nullptr) control_->setAccessibleDescription(description);
}

SettingsDivider::SettingsDivider(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void SettingsDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(kRowInsetX, 0, width() - kRowInsetX, 1), theme_.color({ThemeColor::glassHairline}));
}

SettingsFieldSet::SettingsFieldSet(LiveTheme& theme, QWidget* parent)
    : SurfaceCard(theme, parent), theme_(theme), rows_(new QVBoxLayout(this)) {
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
}

void SettingsFieldSet::addRow(QWidget* row) { rows_->addWidget(row); }

void SettingsFieldSet::addDivider() { rows_->addWidget(new SettingsDivider(theme_, this)); }

}  // namespace orlune
