#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "base/localization.h"
#include "diagnostics/report_problem_model.h"
#include "ui/diagnostics/report_problem_screen.h"
#include "ui/theme/views/live_theme.h"

class QCheckBox;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace orlune {

class ReportCallout;
class ReportLineField;
class ReportPushButton;
class ReportSpinner;
class ReportTextArea;
class ReportTextLabel;

// The whole content of the report window, 520 × 580: the form, the review
// of the exact report (also while sending and after a failed attempt) and
// the sent screen, picked by the model's phase. It keeps nothing of its
// own: the inputs write the model and show what it holds, so a reopened
// window shows what was left in it. Return triggers the enabled primary
// button and Escape the secondary one (the text areas keep Return for new
// lines). Main thread only; the model outlives the view.
class ReportProblemView : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    Localizer localizer;
    CrashDateText crashDate;      // default: the user's locale and zone
    std::function<void()> close;  // closes the window
    // The inputs and the report drawn still, as pictures of the window
    // show them: the model's texts in the same boxes and sizes, nothing
    // editable or scrolling, what does not fit cut off.
    bool staticGallery = false;
    // Where Save to File writes the report: a path chosen by the user, or
    // none when they cancel. Default: the desktop's save dialog.
    std::function<std::optional<QString>(const QString& suggestedName)> chooseSaveFile;
  };

  ReportProblemView(ReportProblemModel& model, LiveTheme& theme, Options options, QWidget* parent = nullptr);
  ~ReportProblemView() override;

  const ReportProblemScreen& screen() const { return screen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Header {
    ReportTextLabel* title = nullptr;
    ReportTextLabel* subtitle = nullptr;
  };
  QWidget* buildForm();
  QWidget* buildReview();
  QWidget* buildSent();
  Header addHeader(QVBoxLayout* layout);
  QWidget* fieldLabelRow(ReportTextLabel*& label, ReportTextLabel** hint);
  void refresh();
  void fitContent();
  void applyTheme();
  void perform(ReportProblemAction action);
  void copyReport();
  void saveReport();
  // After Copy or Save on one review: what became of it, shown in the
  // notice until the screen changes.
  std::optional<std::string> outcomeNotice_;
  void moveFocusFor(const ReportProblemScreen& previous);

  ReportProblemModel& model_;
  LiveTheme& theme_;
  Options options_;
  ReportProblemModel::ObserverId observer_ = 0;
  ReportProblemScreen screen_;
  bool shownOnce_ = false;

  QStackedLayout* screens_ = nullptr;
  // The form.
  QWidget* form_ = nullptr;
  Header formHeader_;
  ReportTextLabel* whatLabel_ = nullptr;
  ReportTextLabel* expectedLabel_ = nullptr;
  ReportTextLabel* expectedHint_ = nullptr;
  ReportTextLabel* contactLabel_ = nullptr;
  ReportTextLabel* contactHint_ = nullptr;
  ReportTextArea* whatHappened_ = nullptr;
  ReportTextArea* expected_ = nullptr;
  ReportLineField* contactField_ = nullptr;
  QLineEdit* contact_ = nullptr;
  ReportTextLabel* contactMessage_ = nullptr;
  QCheckBox* crashCheck_ = nullptr;
  ReportTextLabel* crashLabel_ = nullptr;
  ReportPushButton* cancel_ = nullptr;
  ReportPushButton* reviewButton_ = nullptr;
  // The review.
  QWidget* review_ = nullptr;
  Header reviewHeader_;
  ReportTextArea* reportBox_ = nullptr;
  ReportCallout* callout_ = nullptr;
  ReportPushButton* edit_ = nullptr;
  ReportPushButton* save_ = nullptr;
  ReportSpinner* spinner_ = nullptr;
  ReportPushButton* sendButton_ = nullptr;
  // Sent.
  QWidget* sent_ = nullptr;
  Header sentHeader_;
  ReportPushButton* done_ = nullptr;
};

}  // namespace orlune
