#include "test_database.h"

#include "database/sql/connection.h"

namespace orlune::testing {

int sweepInjectedFailures(TestDatabase& db, const std::vector<std::string>& tables,
                          const std::function<void()>& write) {
  return sweepMigratedFailures(
      db.queue(), [&] { return db.dump(tables); }, write);
}

std::optional<std::string> StrippingLinkCleaner::sanitizedURL(std::string_view url) const {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme + 3 >= url.size() || url[scheme + 3] == '/')
    return std::nullopt;
  return sanitizeURLsInText(url);
}

std::string StrippingLinkCleaner::sanitizeURLsInText(std::string_view text) const {
  std::string out(text);
  std::size_t from = 0;
  while ((from = out.find("://", from)) != std::string::npos) {
    from += 3;
    auto end = out.find_first_of(" /", from);
    auto at = out.find('@', from);
    if (at != std::string::npos && (end == std::string::npos || at < end)) out.erase(from, at + 1 - from);
  }
  return out;
}

bool RecordingDerivedDayWriters::writeRollup(Connection& connection, const std::string& day,
                                             const std::vector<Block>& blocks, std::int64_t nowMs,
                                             const Calendar&) {
  calls.push_back("writeRollup " + day + " blocks=" + std::to_string(blocks.size()) +
                  " now=" + std::to_string(nowMs));
  // A write of its own, so that an injected failure can land in it too.
  connection.run("UPDATE day_rollups SET finalized_ts = ? WHERE day = ?", sqlArguments(nowMs, day));
  return changedRollupDays.count(day) > 0;
}

void RecordingDerivedDayWriters::invalidateDerivedDays(Connection&, const std::vector<std::string>& days,
                                                       std::int64_t, const Calendar&) {
  std::string call = "invalidate";
  for (const auto& d : days) call += " " + d;
  calls.push_back(call);
}

void RecordingDerivedDayWriters::refreshDerivedDays(Connection&, const std::set<std::string>& days,
                                                    std::int64_t, const Calendar&) {
  std::string call = "refresh";
  for (const auto& d : days) call += " " + d;
  calls.push_back(call);
}

void RecordingDerivedDayWriters::rederiveOverlappingYouProfileDays(
    Connection&, const std::vector<MillisecondInterval>& intervals, std::int64_t, const Calendar&) {
  std::string call = "rederive";
  for (const auto& i : intervals) {
    call.append(" ").append(std::to_string(i.start)).append("-").append(std::to_string(i.end));
  }
  calls.push_back(call);
}

std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::int64_t>(Calendar::utc().instantOf(year, month, day, hour, minute, second));
}

}  // namespace orlune::testing
