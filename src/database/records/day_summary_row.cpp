#include "database/records/day_summary_row.h"

#include "database/sql/row.h"

namespace orlune {

DaySummaryRow DaySummaryRow::decode(const Row& row) {
  return DaySummaryRow{
      row.text("day"),      row.text("tense"),     row.text("source"),     row.optionalText("blocked"),
      row.text("segments"), row.text("signature"), row.int64("updated_at")};
}

RecordColumns DaySummaryRow::encode() const {
  RecordColumns c;
  c.add("day", day)
      .add("tense", tense)
      .add("source", source)
      .add("blocked", blocked)
      .add("segments", segments)
      .add("signature", signature)
      .add("updated_at", updatedAt);
  return c;
}

}  // namespace orlune
