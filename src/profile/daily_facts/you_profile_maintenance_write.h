#pragma once

// The maintenance's own write: one write transaction on its queue, timed on
// the monotonic clock. Included only by the maintenance's sources.

#include "base/clock.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_maintenance.h"

namespace orlune {

template <class F>
auto YouProfileMaintenance::timedWrite(F&& body) {
  const std::int64_t began = clock_->monotonicMs();
  struct Timer {
    YouProfileMaintenance* self;
    std::int64_t began;
    ~Timer() {
      self->longestTransactionMs_ =
          std::max(self->longestTransactionMs_, self->clock_->monotonicMs() - began);
    }
  } timer{this, began};
  return database_->write(std::forward<F>(body));
}

}  // namespace orlune
