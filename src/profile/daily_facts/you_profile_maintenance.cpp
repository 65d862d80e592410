#include "profile/daily_facts/you_profile_maintenance.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "database/days/day_key.h"

namespace orlune {

YouProfileMaintenance::YouProfileMaintenance(DatabaseQueue& database, Calendar calendar, const Clock& clock,
                                             YouProfileMaintenanceDays& days, std::string appBuild,
                                             const Logger* logger, YouProfileMaintenanceHooks hooks,
                                             std::int64_t transactionBudgetMs)
    : database_(&database),
      calendar_(std::move(calendar)),
      clock_(&clock),
      days_(&days),
      appBuild_(std::move(appBuild)),
      logger_(logger),
      hooks_(std::move(hooks)),
      transactionBudgetMs_(transactionBudgetMs) {}

std::optional<std::string> YouProfileMaintenance::repairCutoffDay(std::int64_t ms) const {
  const double earlier = calendar_.addingDays(static_cast<double>(ms), -2);
  if (!std::isfinite(earlier)) return std::nullopt;
  return dayKeyOfDate(earlier, calendar_);
}

std::optional<std::string> YouProfileMaintenance::nextDay(std::string_view day) const {
  const auto start = dayStartMs(day, calendar_);
  if (!start) return std::nullopt;
  const double next = calendar_.addingDays(static_cast<double>(*start), 1);
  if (!std::isfinite(next)) return std::nullopt;
  return dayKeyOfDate(next, calendar_);
}

void YouProfileMaintenance::noteTransactionDays(std::size_t days) {
  largestTransactionDays_ = std::max(largestTransactionDays_, days);
}

std::string youProfileMaintenanceErrorName(const std::exception_ptr& error) {
  const std::type_info* type = nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    type = &typeid(e);
  } catch (...) {
    return "unknown error";
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type->name();
  std::free(demangled);
  return name;
}

}  // namespace orlune
