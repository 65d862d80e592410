#pragma once

#include <QWidget>

#include "base/localization.h"

class QLineEdit;
class QToolButton;

namespace orlune {

class LiveTheme;

// The roster's search box: a magnifier, a plain text field with the
// placeholder "Search projects", and while it holds any character a clear
// button; on a rounded tint, at most 280 pixels wide.
class WorkRosterSearchField : public QWidget {
  Q_OBJECT

 public:
  WorkRosterSearchField(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QToolButton* clearButton() const { return clear_; }
  QString text() const;
  void setText(const QString& text);
  QSize sizeHint() const override;

 Q_SIGNALS:
  void textChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void restyle();

  LiveTheme& theme_;
  QLineEdit* field_;
  QToolButton* clear_;
};

}  // namespace orlune
