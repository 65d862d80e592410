#pragma once

#include <QDialog>
#include <QString>

#include "ui/theme/views/live_theme.h"

class QPushButton;

namespace orlune {

// The confirmation before a destructive Settings action: a visible title,
// an optional message, the destructive button first and "Cancel" second.
// Cancel is the default, so Return and Escape never destroy anything;
// closing it in any way rejects it. Accepted only through the destructive
// button. A screen reader hears it as an alert dialog named by its title.
class SettingsConfirmationDialog : public QDialog {
  Q_OBJECT

 public:
  SettingsConfirmationDialog(LiveTheme& theme, const QString& title, const QString& message,
                             const QString& destructive, const QString& cancel, QWidget* parent = nullptr);

  QString title() const { return title_; }
  QPushButton* destructiveButton() const { return destructive_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QString title_;
  QPushButton* destructive_;
  QPushButton* cancel_;
};

}  // namespace orlune
