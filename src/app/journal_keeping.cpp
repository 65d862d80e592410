#include "app/journal_keeping.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "base/clock.h"
#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/orlune_database.h"
#include "model/day/recording_save_status.h"
#include "services/notifications/local_notification_center.h"

namespace orlune {
namespace {

constexpr const char* kApostrophe = "\xE2\x80\x99";

std::string withApostrophes(std::string text) {
  for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 3)) {
    text.replace(at, 1, kApostrophe);
  }
  return text;
}

}  // namespace

std::optional<JournalNotice> recordingNotSavedNotice(const CaptureSavingState& state) {
  if (!state.problem) return std::nullopt;
  switch (*state.problem) {
    case RecordingSaveProblem::journalRemoved:
    case RecordingSaveProblem::journalReplaced:
    case RecordingSaveProblem::journalDamaged:
      return std::nullopt;  // told by their own notices
    default:
      break;
  }
  const RecordingSaveStatus status{*state.problem, state.since};
  return JournalNotice{withApostrophes("Orlune can't save your recording"),
                       recordingSaveHeadline(status) + " " + recordingSaveDetail(status)};
}

JournalNotice journalLostNotice(const JournalWatch::Lost& lost) {
  if (lost.place == JournalPlace::removed) {
    return {withApostrophes("Orlune's journal was removed"),
            "Orlune stopped writing and still holds your history. Open Orlune to put the journal back or to "
            "start a new one."};
  }
  if (!lost.copyError.empty()) {
    return {
        withApostrophes("Orlune's journal was replaced"),
        withApostrophes("The file now in its place is left as it is. What Orlune recorded until now couldn't "
                        "be copied aside (") +
            lost.copyError + "); Orlune holds it until it quits."};
  }
  return {withApostrophes("Orlune's journal was replaced"),
          "The file now in its place is left as it is. What Orlune recorded until now is kept in " +
              lost.sessionCopy.string() + ". Restart Orlune to use the new file."};
}

JournalNotice journalLostQuestion(const JournalWatch::Lost& lost) {
  if (lost.place == JournalPlace::removed) {
    return {
        withApostrophes("Orlune's journal was removed"),
        "The journal at " + lost.journal.string() +
            " was removed while Orlune was running. Orlune still holds everything that was in it and has "
            "stopped writing, so nothing is recreated without you.\n\nPut it back to keep your history and "
            "go on recording, or start a new, empty journal. Until you choose, what you do is kept in memory "
            "for up to an hour."};
  }
  std::string kept = lost.copyError.empty()
                         ? "What Orlune had recorded until now is kept in " + lost.sessionCopy.string() + "."
                         : withApostrophes("What Orlune had recorded until now couldn't be copied aside (") +
                               lost.copyError + "); Orlune holds it until it quits.";
  return {
      withApostrophes("Orlune's journal was replaced"),
      "Another file was put in place of the journal at " + lost.journal.string() +
          " while Orlune was running. That file is left as it is. " + kept +
          "\n\nRestart Orlune to use the journal now in place. Until then, what you do is kept in memory for "
          "up to an hour."};
}

JournalNotice setAsideLogNotice(const SetAsideJournalLog& moved) {
  return {withApostrophes("Orlune set aside changes that weren't its journal's"),
          "Beside the journal were unsaved changes written for another file. They were not applied, so the "
          "journal stays as it was put there. They are kept in " +
              moved.log.string() + "."};
}

JournalNotice journalChoiceFailedNotice(const JournalWatch::Lost& lost, const std::string& error) {
  const std::string what = lost.place == JournalPlace::removed ? "put the journal back" : "restart";
  return {withApostrophes("Orlune couldn't " + what),
          error + ". Nothing at " + lost.journal.string() +
              " was changed, and Orlune still holds your history. Recording has stopped; choose again once "
              "the problem is solved."};
}

JournalKeeping::JournalKeeping(OrluneDatabase& database, MainExecutor& main, const Logger& logger,
                               Hooks hooks, std::shared_ptr<LocalNotificationCenter> notifications)
    : database_(database),
      main_(main),
      logger_(logger),
      hooks_(std::move(hooks)),
      notifications_(std::move(notifications)),
      work_(std::make_unique<SerialExecutor>("journal-choice")) {
  watch_ = std::make_unique<JournalWatch>(
      database_, main_, &logger_, [] { return SystemClock().nowMs(); },
      [this](const JournalWatch::Lost& lost) { journalLost(lost); });
}

JournalKeeping::~JournalKeeping() {
  *alive_ = false;
  watch_.reset();
  work_->shutdown();
  if (question_) question_->deleteLater();
}

void JournalKeeping::start() {
  watch_->start();
  if (const auto& moved = database_.setAsideLog()) {
    logger_.fault(
        LogCategory::History,
        "a write-ahead log beside journal.db belonged to another file; it was set aside, not applied");
    post(setAsideLogNotice(*moved));
  }
}

void JournalKeeping::savingChanged(const CaptureSavingState& state) {
  if (!state.failing()) {
    toldNotSaved_ = false;
    return;
  }
  if (toldNotSaved_) return;
  toldNotSaved_ = true;
  if (const auto notice = recordingNotSavedNotice(state)) post(*notice);
}

void JournalKeeping::post(const JournalNotice& notice) {
  if (!notifications_) return;
  std::weak_ptr<bool> alive = alive_;
  notifications_->add(
      notice.title, notice.body,
      [this, alive] {
        if (alive.expired()) return;
        if (const auto lost = watch_->lost()) ask(*lost);
      },
      [] {});
}

void JournalKeeping::journalLost(const JournalWatch::Lost& lost) {
  post(journalLostNotice(lost));
  ask(lost);
}

void JournalKeeping::ask(const JournalWatch::Lost& lost) {
  if (choosing_) return;
  if (question_) {
    question_->show();
    question_->raise();
    question_->activateWindow();
    return;
  }
  const JournalNotice words = journalLostQuestion(lost);
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(words.title),
                              QString::fromStdString(words.body), QMessageBox::NoButton,
                              hooks_.window ? hooks_.window() : nullptr);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->setObjectName(QStringLiteral("journalLostQuestion"));
  QPushButton* primary = nullptr;
  QPushButton* fresh = nullptr;
  if (lost.place == JournalPlace::removed) {
    primary = box->addButton(QStringLiteral("Put It Back"), QMessageBox::AcceptRole);
    fresh = box->addButton(QStringLiteral("Start a New Journal"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Decide Later"), QMessageBox::RejectRole);
  } else {
    primary = box->addButton(QStringLiteral("Restart Orlune"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
  }
  box->setDefaultButton(primary);
  std::weak_ptr<bool> alive = alive_;
  QObject::connect(
      box, &QMessageBox::buttonClicked, box, [this, alive, lost, primary, fresh](QAbstractButton* b) {
        if (alive.expired()) return;
        if (b == fresh) {
          logger_.info(LogCategory::History, "starting a new journal, as the user chose");
          if (hooks_.relaunch) hooks_.relaunch();
          return;
        }
        if (b != primary) return;
        const std::function<void()> finish = hooks_.captureFinisher ? hooks_.captureFinisher() : nullptr;
        if (lost.place == JournalPlace::removed) {
          runChoice([this, finish] { watch_->putBack(finish); });
        } else {
          runChoice([this, finish] { watch_->refreshSessionCopy(finish); });
        }
      });
  question_ = box;
  box->show();
  box->raise();
  box->activateWindow();
}

void JournalKeeping::runChoice(std::function<void()> work) {
  choosing_ = true;
  std::weak_ptr<bool> alive = alive_;
  work_->post([this, alive, work = std::move(work)] {
    std::string error;
    try {
      work();
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    main_.post([this, alive, error] {
      if (alive.expired()) return;
      choosing_ = false;
      const auto lost = watch_->lost();
      if (error.empty()) {
        if (hooks_.relaunch) hooks_.relaunch();
        return;
      }
      logger_.error(LogCategory::History,
                    "the user's choice for the journal could not be carried out: " + error);
      if (!lost) return;
      const JournalNotice failed = journalChoiceFailedNotice(*lost, error);
      ask(*lost);
      auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(failed.title),
                                  QString::fromStdString(failed.body), QMessageBox::Ok,
                                  hooks_.window ? hooks_.window() : nullptr);
      box->setTextFormat(Qt::PlainText);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->show();
    });
  });
}

}  // namespace orlune
