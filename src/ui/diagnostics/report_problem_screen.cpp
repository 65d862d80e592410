#include "ui/diagnostics/report_problem_screen.h"

#include "ui/diagnostics/report_problem_style.h"
#include "ui/diagnostics/report_problem_texts.h"

namespace orlune {

namespace texts = report_problem_texts;

ReportProblemScreen reportProblemScreen(const ReportProblemModel& model, const Localizer& localizer,
                                        const CrashDateText& crashDate) {
  using Kind = ReportProblemModel::Phase::Kind;
  const ReportProblemModel::Phase& phase = model.phase();
  ReportProblemScreen screen;
  switch (phase.kind) {
    case Kind::editing:
      screen.kind = ReportProblemScreen::Kind::form;
      screen.spacing = ReportProblemStyle::formSpacing;
      screen.title = localizer.text(texts::kFormTitle);
      screen.subtitle =
          localizer.text(model.sendsReports() ? texts::kFormSubtitle : texts::kFormSubtitleNoService);
      screen.contactMessageShown = model.contactLooksInvalid();
      if (model.offeredCrash()) {
        screen.crashOffer =
            crashOfferLabel(crashDate(model.offeredCrash()->crashedAtMs), localizer, model.sendsReports());
      }
      screen.includeCrash = model.includeCrash();
      screen.secondaryTitle = localizer.text(texts::kCancel);
      screen.primaryTitle = localizer.text(texts::kReviewReport);
      screen.primaryEnabled = model.reviewEnabled();
      return screen;
    case Kind::reviewing:
    case Kind::sending:
    case Kind::failed:
      screen.kind = ReportProblemScreen::Kind::review;
      screen.spacing = ReportProblemStyle::reviewSpacing;
      screen.title = localizer.text(texts::kReviewTitle);
      screen.subtitle =
          localizer.text(model.sendsReports() ? texts::kReviewSubtitle : texts::kReviewSubtitleNoService);
      screen.reportText = phase.report ? phase.report->reviewText() : std::string();
      screen.secondaryTitle = localizer.text(texts::kEdit);
      if (!model.sendsReports()) {
        // Nothing is sent, so no send runs and none fails: whatever phase
        // the model was put in, the review offers copying and saving, never
        // a retry that cannot succeed.
        screen.noticeText = localizer.text(texts::kNoService);
        screen.primaryTitle = localizer.text(texts::kCopyReport);
        screen.saveTitle = localizer.text(texts::kSaveReport);
        return screen;
      }
      if (phase.kind == Kind::failed && phase.failure) {
        screen.failureText = reportFailureText(*phase.failure, localizer);
      }
      screen.sending = phase.kind == Kind::sending;
      screen.secondaryEnabled = !screen.sending;
      screen.primaryTitle =
          localizer.text(phase.kind == Kind::failed ? texts::kTryAgain : texts::kSendReport);
      screen.primaryEnabled = !screen.sending;
      return screen;
    case Kind::sent:
      break;
  }
  screen.kind = ReportProblemScreen::Kind::sent;
  screen.spacing = ReportProblemStyle::formSpacing;
  screen.title = localizer.text(texts::kSentTitle);
  screen.subtitle = localizer.text(texts::kSentSubtitle);
  screen.primaryTitle = localizer.text(texts::kDone);
  return screen;
}

ReportProblemAction primaryAction(const ReportProblemScreen& screen) {
  if (!screen.primaryEnabled) return ReportProblemAction::none;
  switch (screen.kind) {
    case ReportProblemScreen::Kind::form:
      return ReportProblemAction::review;
    case ReportProblemScreen::Kind::review:
      return screen.saveTitle ? ReportProblemAction::copyReport : ReportProblemAction::send;
    case ReportProblemScreen::Kind::sent:
      break;
  }
  return ReportProblemAction::closeWindow;
}

ReportProblemAction secondaryAction(const ReportProblemScreen& screen) {
  if (!screen.secondaryTitle || !screen.secondaryEnabled) return ReportProblemAction::none;
  return screen.kind == ReportProblemScreen::Kind::form ? ReportProblemAction::closeWindow
                                                        : ReportProblemAction::edit;
}

ReportProblemAction saveAction(const ReportProblemScreen& screen) {
  return screen.saveTitle ? ReportProblemAction::saveReport : ReportProblemAction::none;
}

ReportProblemAction actionForKey(const ReportProblemScreen& screen, ReportProblemKey key) {
  return key == ReportProblemKey::returnKey ? primaryAction(screen) : secondaryAction(screen);
}

void performReportProblemAction(ReportProblemModel& model, ReportProblemAction action) {
  switch (action) {
    case ReportProblemAction::review:
      model.review();
      return;
    case ReportProblemAction::edit:
      model.setPhase(ReportProblemModel::Phase::editing());
      return;
    case ReportProblemAction::send:
      model.send();
      return;
    case ReportProblemAction::none:
    case ReportProblemAction::closeWindow:
    case ReportProblemAction::copyReport:
    case ReportProblemAction::saveReport:
      return;
  }
}

}  // namespace orlune
