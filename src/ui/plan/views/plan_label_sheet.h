#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/plan/plan_labelling.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace orlune {

class LiveTheme;

// The label sheet, window-modal over the page: the chooser of one block's
// label, and the form that makes or changes a label. Every name in it is
// data, shown as plain text. Save is the default button (Return) and Cancel
// closes (Escape); a refused save keeps every field and shows why.
class PlanLabelSheet : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    // Stores the label; `done` learns the refusal, if any (none: stored).
    std::function<void(PlanLabelSheetRequest, std::string name, PlanLabelMatch,
                       std::optional<std::string> calendarID,
                       std::function<void(std::optional<PlanLabelFailureCase>)> done)>
        save;
    std::function<void(std::int64_t labelID)> remove;
    std::function<void(std::string blockKey, std::optional<std::int64_t> labelID)> assign;
  };

  PlanLabelSheet(LiveTheme& theme, const Localizer& localizer, PlanLabelSheetRequest request,
                 std::vector<PlanLabel> labels, std::vector<CraftCalendarOption> calendars,
                 std::vector<PlanLabelStreamOption> streams, Actions actions, QWidget* parent = nullptr);

  const PlanLabelSheetRequest& request() const { return request_; }
  bool showsChooser() const;
  const PlanLabelForm& form() const { return form_; }
  const std::optional<PlanLabelFailureCase>& failure() const { return failure_; }

  // The chooser's buttons: one per label, then "No Label", "New Label…".
  const std::vector<QPushButton*>& chooserButtons() const { return chooserButtons_; }
  QPushButton* newLabelButton() const { return newLabel_; }
  QLineEdit* nameField() const { return name_; }
  QComboBox* workTypePicker() const { return workType_; }
  QComboBox* categoryPicker() const { return category_; }
  QComboBox* streamPicker() const { return stream_; }
  QComboBox* calendarPicker() const { return calendar_; }
  QLabel* failureLabel() const { return failureLabel_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* deleteButton() const { return delete_; }
  QLabel* heading() const { return formHeading_; }

  // Presses Save (what Return does in the form).
  void saveNow();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildChooser();
  QWidget* buildForm();
  void fillStreams();
  void fillCalendars();
  void showForm();
  void refresh();

  LiveTheme& theme_;
  const Localizer& localizer_;
  PlanLabelSheetRequest request_;
  std::vector<PlanLabel> labels_;
  std::vector<CraftCalendarOption> calendars_;
  std::vector<PlanLabelStreamOption> streams_;
  Actions actions_;
  PlanLabelForm form_;
  std::optional<PlanLabelFailureCase> failure_;
  bool saving_ = false;
  bool filling_ = false;

  QStackedWidget* faces_ = nullptr;
  std::vector<QPushButton*> chooserButtons_;
  QPushButton* newLabel_ = nullptr;
  QLabel* formHeading_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* workType_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* stream_ = nullptr;
  QComboBox* calendar_ = nullptr;
  QLabel* failureLabel_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
};

// A data text as a button, menu entry or window title shows it: every "&"
// doubled, so that none becomes a keyboard accelerator.
QString planLabelMenuText(const std::string& text);

}  // namespace orlune
