#include "app/claim_history_refresh.h"

#include <exception>
#include <string>

#include "base/calendar.h"
#include "base/logger.h"
#include "database/days/day_key.h"
#include "profile/daily_facts/you_profile_claim_history_record.h"
#include "profile/engine/you_profile_claim_history_reconcile.h"

namespace orlune {

void refreshClaimHistoryAtLaunch(DatabaseQueue& database, const Logger& logger) {
  try {
    const Calendar calendar = Calendar::current();
    YouProfileClaimHistoryRecord::refresh(currentDayKey(), calendar, reconcileYouProfileClaimHistory,
                                          database);
  } catch (const std::exception& error) {
    logger.error(LogCategory::Model,
                 std::string("Claim history refresh failed (") + error.what() + "); retrying next launch");
  }
}

}  // namespace orlune
