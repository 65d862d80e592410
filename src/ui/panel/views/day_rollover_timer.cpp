#include "ui/panel/views/day_rollover_timer.h"

namespace orlune {

namespace {
constexpr int kDayRolloverRetryMs = 60'000;  // when the calendar cannot tell the next midnight
}  // namespace

DayRolloverTimer::DayRolloverTimer(DayRolloverSchedule::Dependencies dependencies, std::string day,
                                   QObject* parent)
    : QObject(parent), schedule_(std::move(dependencies), std::move(day)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { check(); });
  check();
}

void DayRolloverTimer::check() {
  const auto delay = schedule_.check();
  timer_.start(delay ? static_cast<int>(*delay) : kDayRolloverRetryMs);
}

}  // namespace orlune
