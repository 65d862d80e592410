#include "stores/stream_day_totals_cache.h"

#include <utility>
#include <vector>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

StreamSummary::Totals StreamDayTotalsCache::rangeTotals(
    Connection& db, std::string_view fromDay, std::string_view toDay, std::string_view day,
    const StreamSummary::Totals& dayTotals, const std::shared_ptr<const StreamOwnershipSnapshot>& ownership) {
  if (!ownership) return StreamSummary::totalsOf(db, fromDay, toDay, StreamOwnershipSnapshot());
  const StreamOwnershipSnapshot& owners = *ownership;
  const auto readWhole = [&] {
    {
      std::lock_guard lock(mutex_);
      daysReadByLast_ = static_cast<std::size_t>(-1);
    }
    return StreamSummary::totalsOf(db, fromDay, toDay, owners);
  };
  if (db.inWriteTransaction() || day < fromDay || day > toDay) return readWhole();

  // Every day that holds blocks has a revision row; a day without one holds
  // none and adds nothing.
  std::vector<std::pair<std::string, std::int64_t>> revisions;
  bool unreadable = false;
  db.forEach("SELECT day, revision FROM block_focus_revisions WHERE day >= ? AND day <= ? ORDER BY day",
             sqlArguments(fromDay, toDay), [&](const Row& row) {
               bool wrongType = false;
               const auto rowDay = row.textViewIfText(0, wrongType);
               const auto revision = row.int64IfInteger(1, wrongType);
               if (!rowDay || !revision) {
                 unreadable = true;
                 return;
               }
               revisions.emplace_back(std::string(*rowDay), *revision);
             });
  if (unreadable) return readWhole();

  std::lock_guard lock(mutex_);
  if (ownership_ != ownership) {
    days_.clear();
    ownership_ = ownership;
  }
  // Only the range's days stay kept: the next read is most likely of the
  // same range again.
  std::map<std::string, Day, std::less<>> kept;
  StreamSummary::Totals out = dayTotals;
  daysReadByLast_ = 0;
  for (auto& [other, revision] : revisions) {
    if (other == day) continue;
    auto found = days_.find(other);
    if (found == days_.end() || found->second.revision != revision) {
      Day read{revision, StreamSummary::totalsOf(db, other, other, owners)};
      ++daysReadByLast_;
      found = days_.insert_or_assign(other, std::move(read)).first;
    }
    out.add(found->second.totals);
    kept.insert(days_.extract(found));
  }
  days_ = std::move(kept);
  if (!out.additive) {
    // Blocks shorter than 0 ms, or sums at their limit: added up as one read
    // of the range adds them.
    daysReadByLast_ = static_cast<std::size_t>(-1);
    return StreamSummary::totalsOf(db, fromDay, toDay, owners);
  }
  return out;
}

void StreamDayTotalsCache::clear() {
  std::lock_guard lock(mutex_);
  days_.clear();
  ownership_.reset();
}

std::size_t StreamDayTotalsCache::daysReadByLast() const {
  std::lock_guard lock(mutex_);
  return daysReadByLast_;
}

}  // namespace orlune
