#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/journal_watch.h"
#include "capture/engine/capture_saving_state.h"

class QMessageBox;
class QWidget;

namespace orlune {

class LocalNotificationCenter;
class Logger;
class MainExecutor;
class OrluneDatabase;
class SerialExecutor;
struct SetAsideJournalLog;

// The words of the notices; Qt-free, so they can be read in tests.
struct JournalNotice {
  std::string title;
  std::string body;
  bool operator==(const JournalNotice&) const = default;
};
// The desktop notification when what is recorded cannot be saved; none for
// a problem another notice tells (a journal removed, replaced or damaged).
std::optional<JournalNotice> recordingNotSavedNotice(const CaptureSavingState& state);
// The notification and the window's question when the journal left its path.
JournalNotice journalLostNotice(const JournalWatch::Lost& lost);
JournalNotice journalLostQuestion(const JournalWatch::Lost& lost);
// Told once at launch when the open set aside a log that was not the
// journal's.
JournalNotice setAsideLogNotice(const SetAsideJournalLog& moved);
// When a choice could not be carried out.
JournalNotice journalChoiceFailedNotice(const JournalWatch::Lost& lost, const std::string& error);

// What the app tells and offers while the journal cannot take what is
// recorded: one desktop notification when saving starts failing, and when
// the journal leaves its path a notification and a question in a window:
// put back what the app still holds or start a new journal (removed), or
// restart on the file put in its place (replaced). Nothing is recreated or
// deleted without that choice. Main thread only.
class JournalKeeping {
 public:
  struct Hooks {
    // The window the question belongs to, when one is open.
    std::function<QWidget*()> window;
    // Asked on the main thread when a choice is made: the work, run off the
    // main thread, that writes what capture holds and stops it with "quit".
    std::function<std::function<void()>()> captureFinisher;
    // Ends the app and starts it again on the journal at its path.
    std::function<void()> relaunch;
  };

  JournalKeeping(OrluneDatabase& database, MainExecutor& main, const Logger& logger, Hooks hooks,
                 std::shared_ptr<LocalNotificationCenter> notifications);
  ~JournalKeeping();
  JournalKeeping(const JournalKeeping&) = delete;
  JournalKeeping& operator=(const JournalKeeping&) = delete;

  // Starts the watch, and says what the open set aside, if anything.
  void start();
  // Capture's saving state, as the live feed publishes it.
  void savingChanged(const CaptureSavingState& state);

  JournalWatch& watch() { return *watch_; }
  // The question on screen, if any (for tests).
  QMessageBox* question() const { return question_; }

 private:
  void journalLost(const JournalWatch::Lost& lost);
  void ask(const JournalWatch::Lost& lost);
  void post(const JournalNotice& notice);
  void runChoice(std::function<void()> work);

  OrluneDatabase& database_;
  MainExecutor& main_;
  const Logger& logger_;
  Hooks hooks_;
  std::shared_ptr<LocalNotificationCenter> notifications_;
  std::unique_ptr<JournalWatch> watch_;
  std::unique_ptr<SerialExecutor> work_;
  QPointer<QMessageBox> question_;
  bool toldNotSaved_ = false;
  bool choosing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orlune
