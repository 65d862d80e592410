#include "database/repairs/link_text_repairs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/repairs/bracket_closing.h"
#include "database/sql/connection.h"
#include "things/url_sanitizer.h"

namespace orlune {
namespace {

using OptionalText = std::optional<std::string>;
using TextTransform = OptionalText (*)(const OptionalText&);

// One table's pass: the table and the two text columns it rewrites. Names are
// constants of this file, spliced into the statements; all data is bound.
struct TextPass {
  const char* table;
  const char* firstColumn;
  const char* secondColumn;
};

constexpr TextPass kBlocksPass{"blocks", "window_title", "entity"};
constexpr TextPass kThingsPass{"things", "identity_key", "label"};
constexpr TextPass kCopyEdgesPass{"copy_edges", "from_key", "to_key"};

// The row conditions of one repair, per pass.
struct StoredTextRepair {
  std::string blocksCondition;
  std::string thingsCondition;
  std::string copyEdgesCondition;
  TextTransform transform;
};

struct TextPairRow {
  std::int64_t id = 0;
  OptionalText first;
  OptionalText second;
};

// Rows are read in pages of ascending id. A pass changes only the row at hand
// (or deletes it) and never an id, so paging by id meets exactly the rows one
// read before the pass would have, in the same order, without holding a whole
// table's texts in memory.
constexpr std::int64_t kPageSize = 1000;

void forEachCandidate(Connection& connection, const TextPass& pass, const std::string& condition,
                      const std::function<void(const TextPairRow&)>& handle) {
  const std::string sql = std::string("SELECT id, ") + pass.firstColumn + ", " + pass.secondColumn +
                          " FROM " + pass.table + " WHERE id > ? AND (" + condition +
                          ")\nORDER BY id LIMIT ?";
  std::int64_t after = INT64_MIN;
  while (true) {
    std::vector<TextPairRow> page;
    connection.forEach(sql, sqlArguments(after, kPageSize), [&](const Row& row) {
      page.push_back(TextPairRow{row.int64("id"), row.optionalText(pass.firstColumn),
                                 row.optionalText(pass.secondColumn)});
    });
    for (const auto& row : page) handle(row);
    if (static_cast<std::int64_t>(page.size()) < kPageSize) return;
    after = page.back().id;
  }
}

void repairBlocks(Connection& connection, const StoredTextRepair& repair) {
  forEachCandidate(connection, kBlocksPass, repair.blocksCondition, [&](const TextPairRow& row) {
    auto title = repair.transform(row.first);
    auto entity = repair.transform(row.second);
    if (title == row.first && entity == row.second) return;
    connection.run("UPDATE blocks SET window_title = ?, entity = ? WHERE id = ?",
                   sqlArguments(title, entity, row.id));
  });
}

// Moves the thing's blocks and memberships to the survivor and deletes it.
// Memberships of streams that already hold the survivor are dropped.
void mergeThing(Connection& connection, std::int64_t merged, std::int64_t survivor) {
  connection.run("UPDATE blocks SET thing_id = ? WHERE thing_id = ?", sqlArguments(survivor, merged));
  connection.run("UPDATE OR IGNORE stream_membership SET thing_id = ? WHERE thing_id = ?",
                 sqlArguments(survivor, merged));
  connection.run("DELETE FROM stream_membership WHERE thing_id = ?", sqlArguments(merged));
  connection.run("DELETE FROM things WHERE id = ?", sqlArguments(merged));
}

void repairThings(Connection& connection, const StoredTextRepair& repair) {
  forEachCandidate(connection, kThingsPass, repair.thingsCondition, [&](const TextPairRow& row) {
    auto key = repair.transform(row.first);
    auto label = repair.transform(row.second);
    if (key == row.first && label == row.second) return;
    const auto holder =
        connection.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments(key));
    if (holder && *holder != row.id) {
      mergeThing(connection, row.id, *holder);
    } else {
      connection.run("UPDATE things SET identity_key = ?, label = ? WHERE id = ?",
                     sqlArguments(key, label, row.id));
    }
  });
}

void repairCopyEdges(Connection& connection, const StoredTextRepair& repair) {
  forEachCandidate(connection, kCopyEdgesPass, repair.copyEdgesCondition, [&](const TextPairRow& row) {
    auto from = repair.transform(row.first);
    auto to = repair.transform(row.second);
    if (from == row.first && to == row.second) return;
    connection.run("UPDATE copy_edges SET from_key = ?, to_key = ? WHERE id = ?",
                   sqlArguments(from, to, row.id));
  });
}

void runStoredTextRepair(Connection& connection, const StoredTextRepair& repair) {
  repairBlocks(connection, repair);
  repairThings(connection, repair);
  repairCopyEdges(connection, repair);
}

OptionalText sanitizeLinks(const OptionalText& text) {
  if (!text) return std::nullopt;
  return sanitizeURLsInText(*text, 0);
}

OptionalText closeBrackets(const OptionalText& text) { return closeUnbalancedBrackets(text); }

const StoredTextRepair& urlScrub() {
  static const StoredTextRepair repair{
      "(window_title LIKE '%://%' OR window_title LIKE '%?%' OR window_title LIKE '%#%'\n"
      " OR entity LIKE '%://%' OR entity LIKE '%?%' OR entity LIKE '%#%')",
      "identity_key LIKE '%://%' OR identity_key LIKE '%?%'\n"
      "   OR identity_key LIKE '%#%' OR label LIKE '%://%'\n"
      "   OR label LIKE '%?%' OR label LIKE '%#%'",
      "from_key LIKE '%://%' OR from_key LIKE '%?%' OR from_key LIKE '%#%'\n"
      "   OR to_key LIKE '%://%' OR to_key LIKE '%?%' OR to_key LIKE '%#%'",
      &sanitizeLinks,
  };
  return repair;
}

const StoredTextRepair& bracketClosing() {
  static const StoredTextRepair repair{
      likeBracketPredicate(kBlocksPass.firstColumn) + " OR " + likeBracketPredicate(kBlocksPass.secondColumn),
      likeBracketPredicate(kThingsPass.firstColumn) + " OR " + likeBracketPredicate(kThingsPass.secondColumn),
      likeBracketPredicate(kCopyEdgesPass.firstColumn) + " OR " +
          likeBracketPredicate(kCopyEdgesPass.secondColumn),
      &closeBrackets,
  };
  return repair;
}

}  // namespace

void sanitizeStoredURLs(Connection& connection) { runStoredTextRepair(connection, urlScrub()); }

void closeStoredBrackets(Connection& connection) { runStoredTextRepair(connection, bracketClosing()); }

}  // namespace orlune
