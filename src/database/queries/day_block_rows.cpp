#include "database/queries/day_block_rows.h"

#include <array>

#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {
namespace {

struct DayBlockColumn {
  std::string_view name;
  bool text = false;
  bool required = false;
};

// The columns BlockRow::decode reads, in the order DayBlockRows keeps them,
// then the site's display name.
constexpr std::array<DayBlockColumn, 28> kDayBlockColumns = {{
    {"id", false, false},
    {"start_ts", false, true},
    {"end_ts", false, true},
    {"app_name", true, true},
    {"bundle_id", true, true},
    {"window_title", true, false},
    {"url", true, false},
    {"app_path", true, false},
    {"document_path", true, false},
    {"entity", true, false},
    {"category", true, true},
    {"activity_type", true, true},
    {"day", true, true},
    {"thing_id", false, false},
    {"site_domain", true, false},
    {"work_type", true, false},
    {"typing_seconds", false, true},
    {"active_seconds", false, true},
    {"media_seconds", false, true},
    {"video_seconds", false, true},
    {"ended_pulled", false, true},
    {"engagement_signal_version", false, false},
    {"first_typing_offset_ms", false, false},
    {"brief_departure_count", false, false},
    {"brief_departure_duration_ms", false, false},
    {"terminal_tool", true, false},
    {"terminal_program", true, false},
    {"orlune_site_name", true, false},
}};
constexpr std::size_t kDayBlockEndedPulledColumn = 20;
constexpr std::size_t kDayBlockSiteNameColumn = 27;
using DayBlockPositions = std::array<int, kDayBlockColumns.size()>;

// Where each column sits in the statement's rows (the first of a name, as
// Row finds it); -1 for a column the file's `blocks` lacks, as an older file
// does during its migration.
DayBlockPositions dayBlockPositions(const Row& row) {
  DayBlockPositions positions;
  positions.fill(-1);
  const int count = row.columnCount();
  for (int index = 0; index < count; ++index) {
    const std::string name = row.columnName(index);
    for (std::size_t i = 0; i < kDayBlockColumns.size(); ++i) {
      if (positions[i] < 0 && kDayBlockColumns[i].name == name) {
        positions[i] = index;
        break;
      }
    }
  }
  return positions;
}

}  // namespace

DayBlockRows DayBlockRows::fetch(Connection& connection, std::string_view day) {
  DayBlockRows rows;
  std::optional<DayBlockPositions> positions;
  connection.forEach(
      "SELECT blocks.*, site_identity.name AS orlune_site_name FROM blocks "
      "LEFT JOIN site_identity ON site_identity.domain = blocks.site_domain "
      "WHERE blocks.day = ? ORDER BY blocks.start_ts, blocks.end_ts, blocks.id",
      sqlArguments(day), [&](const Row& row) {
        if (!positions) positions = dayBlockPositions(row);
        const std::size_t first = rows.cells_.size();
        bool odd = false;  // a value of another storage class, or a required one absent
        for (std::size_t i = 0; i < kDayBlockColumns.size(); ++i) {
          const int position = (*positions)[i];
          Cell cell;
          if (!kDayBlockColumns[i].text) {
            if (const auto value = row.int64IfInteger(position, odd)) {
              cell.value = *value;
              cell.present = true;
            }
          } else if (const auto text = row.textViewIfText(position, odd)) {
            cell.value = static_cast<std::int64_t>(rows.texts_.size());
            cell.size = static_cast<std::uint32_t>(text->size());
            cell.present = true;
            rows.texts_.append(*text);
          }
          if (kDayBlockColumns[i].required && !cell.present) odd = true;
          rows.cells_.push_back(cell);
        }
        const Cell& endedPulled = rows.cells_[first + kDayBlockEndedPulledColumn];
        if (endedPulled.value != 0 && endedPulled.value != 1) odd = true;
        if (odd) {
          // Decoding by name reports the fault as every reader of blocks does.
          auto decoded = BlockRow::decode(row);
          auto siteName = row.optionalText("orlune_site_name");
          rows.decodedByName_.emplace(rows.rowCount_, std::pair(std::move(decoded), std::move(siteName)));
        }
        ++rows.rowCount_;
      });
  return rows;
}

std::vector<Block> DayBlockRows::blocks() const {
  std::vector<Block> out;
  out.reserve(rowCount_);
  for (std::size_t row = 0; row < rowCount_; ++row) {
    std::optional<std::string> siteName;
    BlockRow decoded = rowAt(row, siteName);
    if (auto block = Block::fromRow(std::move(decoded), siteName)) out.push_back(std::move(*block));
  }
  return out;
}

std::optional<std::string> DayBlockRows::textAt(const Cell& cell) const {
  if (!cell.present) return std::nullopt;
  return texts_.substr(static_cast<std::size_t>(cell.value), cell.size);
}

BlockRow DayBlockRows::rowAt(std::size_t row, std::optional<std::string>& siteName) const {
  if (const auto byName = decodedByName_.find(row); byName != decodedByName_.end()) {
    siteName = byName->second.second;
    return byName->second.first;
  }
  const Cell* cells = &cells_[row * kDayBlockColumns.size()];
  const auto integer = [&](std::size_t column) -> std::optional<std::int64_t> {
    if (!cells[column].present) return std::nullopt;
    return cells[column].value;
  };
  const auto text = [&](std::size_t column) { return textAt(cells[column]); };
  BlockRow r;
  r.id = integer(0);
  r.start = cells[1].value;
  r.end = cells[2].value;
  r.appName = *text(3);
  r.bundleID = *text(4);
  r.windowTitle = text(5);
  r.url = text(6);
  r.appPath = text(7);
  r.documentPath = text(8);
  r.entity = text(9);
  r.category = *text(10);
  r.activityType = *text(11);
  r.day = *text(12);
  r.thingID = integer(13);
  r.siteDomain = text(14);
  r.workType = text(15);
  r.typingSeconds = cells[16].value;
  r.activeSeconds = cells[17].value;
  r.mediaSeconds = cells[18].value;
  r.videoSeconds = cells[19].value;
  r.endedPulled = cells[kDayBlockEndedPulledColumn].value == 1;
  r.engagementSignalVersion = integer(21);
  r.firstTypingOffsetMs = integer(22);
  r.briefDepartureCount = integer(23);
  r.briefDepartureDurationMs = integer(24);
  r.terminalTool = text(25);
  r.terminalProgram = text(26);
  siteName = text(kDayBlockSiteNameColumn);
  return r;
}

}  // namespace orlune
