#include "ui/settings/views/settings_confirmation_dialog.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/views/theme_button.h"
#include "ui/theme/typography.h"

namespace orlune {

SettingsConfirmationDialog::SettingsConfirmationDialog(LiveTheme& theme, const QString& title,
                                                       const QString& message, const QString& destructive,
                                                       const QString& cancel, QWidget* parent)
    : QDialog(parent), title_(title) {
  setObjectName(QStringLiteral("settingsConfirmation"));
  setWindowTitle(title);
  setAccessibleName(title);
  setModal(true);
  setPalette(theme.palette());
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 16);
  column->setSpacing(8);
  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("confirmationTitle"));
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setFont(theme.font(typography::headline).font);
  column->addWidget(heading);
  if (!message.isEmpty()) {
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("confirmationMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(theme.font(typography::body).font);
    column->addWidget(text);
    setAccessibleDescription(message);
  }
  column->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  destructive_ = new ThemeButton(theme, destructive, ThemeButton::Style::destructive, this);
  destructive_->setObjectName(QStringLiteral("confirmationDestructive"));
  cancel_ = new ThemeButton(theme, cancel, ThemeButton::Style::bordered, this);
  cancel_->setObjectName(QStringLiteral("confirmationCancel"));
  cancel_->setDefault(true);
  buttons->addWidget(destructive_);
  buttons->addWidget(cancel_);
  column->addLayout(buttons);
  connect(destructive_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(360);
  cancel_->setFocus();
}

}  // namespace orlune
