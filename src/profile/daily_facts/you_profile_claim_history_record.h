#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/coded_error.h"
#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/engine/you_profile_engine_input.h"

namespace orlune {

class Calendar;
class Connection;
class DatabaseQueue;
class Row;

enum class YouProfileClaimHistoryError {
  templateValuesNotEncodable,  // a template key or value is not UTF-8 text
};

class YouProfileClaimHistoryFailure : public CodedError<YouProfileClaimHistoryError> {
 public:
  explicit YouProfileClaimHistoryFailure(YouProfileClaimHistoryError error)
      : CodedError(error, "claim template values are not UTF-8 text") {}
};

// What the refresh asks of the profile: analyse the input and reconcile the
// stored history (as loaded, in table order) with the analysis' observations
// and latest completed week, in the input's calendar. Returns the rows to
// keep, in order. Pure; throws on an analysis failure.
using YouProfileClaimHistoryReconcile = std::function<std::vector<YouProfileClaimHistoryRow>(
    const YouProfileEngineInput& input, const std::vector<YouProfileClaimHistoryRow>& stored)>;

// One row of you_profile_claim_history as stored: the section and state as
// their texts, the template as its key and its values' JSON object (sorted
// keys, no white space).
struct YouProfileClaimHistoryRecord {
  std::string claimID;
  std::int64_t familyVersion = 1;
  std::string family;
  std::string section;
  std::string state;
  std::string heldSince;
  std::string heldThrough;
  std::string firstWeek;
  std::string lastWeek;
  std::int64_t weeksHeld = 1;
  std::string templateKey;
  std::string templateValues;
  bool operator==(const YouProfileClaimHistoryRecord&) const = default;

  // Throws YouProfileClaimHistoryFailure when a template key or value is not
  // UTF-8 text.
  static YouProfileClaimHistoryRecord fromRow(const YouProfileClaimHistoryRow& row);
  // The row of a record; nullopt when its section or state is not one of
  // the stored texts or its values are not a JSON object of texts.
  std::optional<YouProfileClaimHistoryRow> row() const;
  static YouProfileClaimHistoryRecord decode(const Row& row);

  // Updates every column of the row with the same claim and family version,
  // or inserts the record when there is none. Inside the caller's write.
  void save(Connection& connection) const;

  // What the refresh's read gathers.
  struct RefreshRead {
    YouProfileEngineInput input;
    std::vector<YouProfileClaimHistoryRow> stored;
    std::int64_t eraseEpoch = 0;
  };
  // The analysis input from the stored working schedule and the day facts
  // before today (no chapter facts, tools, streams or plan labels), the
  // stored history and the erase epoch; inside the caller's read.
  static RefreshRead loadForRefresh(std::string_view today, const Calendar& calendar, Connection& connection);
  // Inside the caller's write: nothing when the erase epoch moved since the
  // read (0); otherwise saves each row in order and returns how many.
  static std::int64_t saveChanged(const std::vector<YouProfileClaimHistoryRow>& changed,
                                  std::int64_t eraseEpochRead, Connection& connection);

  // The launch's refresh of the stored claim history: one read, the
  // reconciliation, and one write only when some reconciled row differs
  // from every stored row. Returns the number of rows saved (0 when nothing
  // changed or the data was erased in between). Never deletes. Throws the
  // database or analysis failure.
  static std::int64_t refresh(std::string_view today, const Calendar& calendar,
                              const YouProfileClaimHistoryReconcile& reconcile, DatabaseQueue& database);
};

// Every stored claim-history row that maps back to a row, in the table's
// order; empty when the table does not exist. Throws on a query failure.
std::vector<YouProfileClaimHistoryRow> loadYouProfileClaimHistory(Connection& connection);

}  // namespace orlune
