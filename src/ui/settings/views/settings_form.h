#pragma once

#include <QString>
#include <QWidget>

#include "ui/components/views/surface_card.h"
#include "ui/theme/views/live_theme.h"

class QVBoxLayout;

namespace orlune {

class ClampedText;

// One Settings row: the label (two lines at most) and its description on
// the left, the control on the right, padded 16 across and 8 down. The
// label and description become the control's accessible name and
// description. Without a label the row is its control alone.
class SettingsField : public QWidget {
  Q_OBJECT

 public:
  SettingsField(LiveTheme& theme, const QString& label, const QString& description, QWidget* control,
                QWidget* parent = nullptr);
  QWidget* control() const { return control_; }
  ClampedText* labelText() const { return label_; }
  ClampedText* descriptionText() const { return description_; }
  // Replaces the description (the schedule's line follows the store).
  void setDescription(const QString& description);

 private:
  QWidget* control_;
  ClampedText* label_ = nullptr;
  ClampedText* description_ = nullptr;
};

// The hairline between two rows, starting where the row texts start.
class SettingsDivider : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsDivider(LiveTheme& theme, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
};

// A page's card: its rows stacked without spacing. Rows and dividers are
// placed by the page.
class SettingsFieldSet : public SurfaceCard {
  Q_OBJECT

 public:
  explicit SettingsFieldSet(LiveTheme& theme, QWidget* parent = nullptr);
  void addRow(QWidget* row);
  void addDivider();
  QVBoxLayout* rows() const { return rows_; }

 private:
  LiveTheme& theme_;
  QVBoxLayout* rows_;
};

}  // namespace orlune
