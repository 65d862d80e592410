#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "base/localization.h"
#include "settings/settings_store.h"
#include "settings/working_schedule_texts.h"
#include "ui/settings/working_schedule_editor_model.h"
#include "ui/theme/views/live_theme.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace orlune {

class SettingsField;

// The normal working schedule in the Recording page: its summary with
// "Edit schedule", and while editing a row per weekday (checkbox, start,
// "to", end), the validation message in yellow, a failed save's message in
// red, Save and Cancel (made when editing first starts). Follows the
// settings store; saves through `save`.
class WorkingScheduleEditorView : public QWidget {
  Q_OBJECT

 public:
  WorkingScheduleEditorView(LiveTheme& theme, const Localizer& localizer, const WorkingScheduleTexts& texts,
                            SettingsStore& store, WorkingScheduleEditorModel::Save save,
                            QWidget* parent = nullptr);
  ~WorkingScheduleEditorView() override;

  WorkingScheduleEditorModel& model() { return model_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  QCheckBox* dayBox(ISOWeekday day) const { return rows_[isoWeekdayNumber(day) - 1].box; }
  QComboBox* startPicker(ISOWeekday day) const { return rows_[isoWeekdayNumber(day) - 1].start; }
  QComboBox* endPicker(ISOWeekday day) const { return rows_[isoWeekdayNumber(day) - 1].end; }
  QLabel* validationLabel() const { return validation_; }
  QLabel* errorLabel() const { return error_; }

 private:
  struct DayRow {
    QCheckBox* box = nullptr;
    QComboBox* start = nullptr;
    QComboBox* end = nullptr;
  };
  void refresh();
  void applyTheme();
  void buildEditArea();

  LiveTheme& theme_;
  const Localizer& localizer_;
  const WorkingScheduleTexts& texts_;
  SettingsStore& store_;
  WorkingScheduleEditorModel::Save saveSchedule_;
  WorkingScheduleEditorModel model_;
  SettingsField* field_;
  QPushButton* edit_;
  QWidget* editArea_ = nullptr;
  std::array<DayRow, 7> rows_;
  QLabel* validation_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  SettingsStore::ObserverId observer_ = 0;
};

}  // namespace orlune
