#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/localization.h"
#include "diagnostics/report_problem_model.h"

namespace orlune {

// What the report window shows for the model's state: one of three
// screens with its texts and the state of its controls. Built afresh on
// every change of the model; the widgets only show it.
struct ReportProblemScreen {
  enum class Kind { form, review, sent };

  Kind kind = Kind::form;
  double spacing = 20;  // between the screen's items
  std::string title;
  std::string subtitle;

  // The form.
  bool contactMessageShown = false;
  std::optional<std::string> crashOffer;  // the checkbox's label, while a crash is offered
  bool includeCrash = true;

  // The review: the report's review text, shown verbatim; the callout's
  // text after a failed attempt; whether a send is running.
  std::string reportText;
  std::optional<std::string> failureText;
  bool sending = false;
  // A build without a report service: the notice that says so, and the
  // Save button beside Copy Report (the primary one).
  std::optional<std::string> noticeText;
  std::optional<std::string> saveTitle;

  // The buttons at the trailing edge: the secondary one (Cancel, Edit; none
  // on the sent screen) and the primary one (Review Report, Send Report or
  // Try Again, Done), which Escape and Return trigger while enabled.
  std::optional<std::string> secondaryTitle;
  bool secondaryEnabled = true;
  std::string primaryTitle;
  bool primaryEnabled = true;

  bool operator==(const ReportProblemScreen&) const = default;
};

// The date text of an offered crash, from its instant (epoch ms).
using CrashDateText = std::function<std::string(double crashedAtMs)>;

ReportProblemScreen reportProblemScreen(const ReportProblemModel& model, const Localizer& localizer,
                                        const CrashDateText& crashDate);

// What a button or key does on a screen.
// copyReport and saveReport, like closeWindow, are the window's to do.
enum class ReportProblemAction { none, closeWindow, review, edit, send, copyReport, saveReport };

ReportProblemAction primaryAction(const ReportProblemScreen& screen);
ReportProblemAction secondaryAction(const ReportProblemScreen& screen);
// The Save button's: saveReport while it is shown.
ReportProblemAction saveAction(const ReportProblemScreen& screen);

// Return triggers the primary button and Escape the secondary one, each
// only while enabled; while a send runs neither does anything.
enum class ReportProblemKey { returnKey, escapeKey };
ReportProblemAction actionForKey(const ReportProblemScreen& screen, ReportProblemKey key);

// Carries an action out on the model; closeWindow is the window's to do.
void performReportProblemAction(ReportProblemModel& model, ReportProblemAction action);

}  // namespace orlune
