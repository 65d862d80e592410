#include "model/streams/block_span_rows.h"

namespace orlune {

void forEachBlockSpan(Connection& db, std::string_view sql, const SqlArguments& arguments,
                      const std::function<void(const BlockSpanRow&)>& visit) {
  db.forEach(sql, arguments, [&](const Row& row) {
    bool wrongType = false;
    const auto thing = row.int64IfInteger(0, wrongType);
    const auto start = row.int64IfInteger(1, wrongType);
    const auto end = row.int64IfInteger(2, wrongType);
    const auto day = row.textViewIfText(3, wrongType);
    if (!thing || !start || !end || !day) return;
    visit(BlockSpanRow{*thing, *start, *end, *day});
  });
}

}  // namespace orlune
