#pragma once

#include <QObject>
#include <QTimer>

#include "stores/day_rollover_schedule.h"

namespace orlune {

// Runs a DayRolloverSchedule on a Qt timer: armed for the next local
// midnight (an hour at most), and checked again at once when the time zone
// changes. Main thread; stops with its owner.
class DayRolloverTimer : public QObject {
  Q_OBJECT

 public:
  DayRolloverTimer(DayRolloverSchedule::Dependencies dependencies, std::string day,
                   QObject* parent = nullptr);

  // Checks now and arms the timer again; the application calls it when the
  // zone changes.
  void timeZoneChanged() { check(); }
  const DayRolloverSchedule& schedule() const { return schedule_; }
  int remainingMs() const { return timer_.remainingTime(); }

 private:
  void check();

  DayRolloverSchedule schedule_;
  QTimer timer_;
};

}  // namespace orlune
